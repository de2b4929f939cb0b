#include "ConditionCode.h"

#include "Bytecode.h"

namespace tvbasic {

namespace {

// Code that reads and computes but can never stop with a run-time error:
// leaving it out is seen by no one.
bool CannotFail(const std::vector<int32_t>& code) {
    for (size_t pc = 0; pc < code.size(); pc += static_cast<size_t>(InstrLength(code[pc]))) {
        switch (code[pc]) {
        case OP_PUSHK:
        case OP_PUSHL:
        case OP_PUSHG:
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
        case OP_POW:
        case OP_NEG:
        case OP_NOT:
        case OP_EQ:
        case OP_NE:
        case OP_LT:
        case OP_GT:
        case OP_LE:
        case OP_GE:
        case OP_AND:
        case OP_OR:
        case OP_XOR:
        case OP_FN:
        case OP_ADDK:
        case OP_SUBK:
        case OP_MULK:
        case OP_DIVK: // the constant is never 0
        case OP_EQK:
        case OP_NEK:
        case OP_LTK:
        case OP_GTK:
        case OP_LEK:
        case OP_GEK:
        case OP_ADDVG:
        case OP_SUBVG:
        case OP_MULVG:
        case OP_ADDVL:
        case OP_SUBVL:
        case OP_MULVL:
            break;
        default:
            return false;
        }
    }
    return true;
}

int32_t ComparisonWithConstant(int32_t op) {
    switch (op) {
    case OP_EQK:
        return CMP_EQ;
    case OP_NEK:
        return CMP_NE;
    case OP_LTK:
        return CMP_LT;
    case OP_GTK:
        return CMP_GT;
    case OP_LEK:
        return CMP_LE;
    case OP_GEK:
        return CMP_GE;
    default:
        return -1;
    }
}

void Append(std::vector<int32_t>& out, const std::vector<int32_t>& code) {
    out.insert(out.end(), code.begin(), code.end());
}

// A comparison that ends the condition when it fails (AND: as false) or when
// it holds (OR: as true): a variable against a constant in one instruction,
// anything else by its value.
void AppendGuard(std::vector<int32_t>& out, const std::vector<int32_t>& c, Joined joined) {
    const bool isAnd = joined == Joined::And;
    if (c.size() == 5 && (c[0] == OP_PUSHG || c[0] == OP_PUSHL)) {
        if (int32_t comparison = ComparisonWithConstant(c[2]); comparison >= 0) {
            int32_t op = c[0] == OP_PUSHG ? (isAnd ? OP_CONDGK : OP_CONDTGK)
                                          : (isAnd ? OP_CONDLK : OP_CONDTLK);
            out.insert(out.end(), {op, c[1], comparison, c[3], c[4]});
            return;
        }
    }
    Append(out, c);
    out.push_back(isAnd ? OP_CONDZ : OP_CONDNZ);
}

} // namespace

std::vector<int32_t> GuardedCondition(const std::vector<std::vector<int32_t>>& comparisons,
                                      Joined joined) {
    const bool isAnd = joined == Joined::And;
    std::vector<int32_t> out;
    const int n = static_cast<int>(comparisons.size());
    int lastMayFail = -1;
    for (int i = 0; i < n; ++i) {
        if (!CannotFail(comparisons[i])) {
            lastMayFail = i;
        }
    }
    // Up to the last comparison that may fail, every one is read, as the
    // expression reads them: a failure stops at the breakpoint as before.
    for (int i = 0; i <= lastMayFail; ++i) {
        Append(out, comparisons[i]);
        if (i > 0) {
            out.push_back(isAnd ? OP_AND : OP_OR);
        }
    }
    if (lastMayFail == n - 1) {
        out.push_back(OP_CONDEND);
        return out;
    }
    if (lastMayFail >= 0) {
        out.push_back(isAnd ? OP_CONDZ : OP_CONDNZ);
    }
    // OR: the last comparison decides alone once the others did not hold, so it is a guard
    // as an AND's are, and a condition that never holds ends there.
    for (int i = lastMayFail + 1; i < n; ++i) {
        AppendGuard(out, comparisons[i], i == n - 1 ? Joined::And : joined);
    }
    // Every guard let it through: it holds.
    out.insert(out.end(), {OP_PUSHK, 0, 0, OP_CONDEND});
    PutDouble(&out[out.size() - 3], -1.0);
    return out;
}

} // namespace tvbasic
