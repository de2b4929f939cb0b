// How a breakpoint shows in the editor's margin: its symbol, and the tip over it that says when
// it stops.
#pragma once

#include "project/ProjectFile.h"

#include <string>

// Plain stops every time; Conditional has a condition or a hit count; Disabled does not stop.
enum class BreakpointSymbol { Plain, Conditional, Disabled };

BreakpointSymbol SymbolOf(const Breakpoint& bp);

// The tip over the symbol: the condition and the hit count, each on a line of its own after
// its label ("Condition:", "Hit count:" in the interface language); empty for a plain one.
std::string BreakpointTip(const Breakpoint& bp, const std::string& conditionLabel,
                          const std::string& hitCountLabel);
