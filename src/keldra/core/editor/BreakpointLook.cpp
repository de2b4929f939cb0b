/*
 * Maps a breakpoint to its margin symbol and tip text. A disabled breakpoint always shows
 * Disabled, whatever its condition; otherwise a condition or a positive hit count makes it
 * Conditional.
 */
#include "editor/BreakpointLook.h"

namespace {

bool HasCondition(const Breakpoint& bp) {
    return !bp.condition.empty() || bp.hitCount > 0;
}

} // namespace

BreakpointSymbol SymbolOf(const Breakpoint& bp) {
    if (!bp.enabled)
        return BreakpointSymbol::Disabled;
    return HasCondition(bp) ? BreakpointSymbol::Conditional : BreakpointSymbol::Plain;
}

std::string BreakpointTip(const Breakpoint& bp, const std::string& conditionLabel,
                          const std::string& hitCountLabel) {
    std::string tip;
    if (!bp.condition.empty())
        tip += conditionLabel + " " + bp.condition;
    if (bp.hitCount > 0)
        tip += (tip.empty() ? "" : "\n") + hitCountLabel + " " + std::to_string(bp.hitCount);
    return tip;
}
