/*
 * Checks that a unit's bytecode can run without reading outside its code, frames or tables.
 * VerifyUnit first checks the tables (frames, array sizes, SUB entries), splits the code into
 * regions, one for main code and one per SUB, and marks every instruction start. It then checks
 * each relocation's position and symbol, and each line and label entry. Finally it walks every
 * region from its first instruction along jumps and fall-through, checking each operand against
 * its kind and tracking the evaluation stack height. The first violation returns false.
 */
#include "Verifier.h"

#include <algorithm>
#include <vector>

#include "Bytecode.h"
#include "tvbasic/AxisParams.h"

namespace tvbasic {

namespace {

// A half-open code range [begin, end) and the frame size that its slot operands are checked
// against.
struct Region {
    int begin, end, frame;
};

// The three built-ins whose FN instruction pops two arguments; all others pop one.
bool IsTwoArgFn(int32_t id) {
    return id == FN_ATAN2 || id == FN_MIN || id == FN_MAX;
}

} // namespace

// Pop count of instructions whose table entry gives a negative pop. It is read from the
// instruction's own operand words: a MOVE whose words c[2] and c[3] are 2 and 3 pops 5.
int VariablePop(const int32_t* c) {
    switch (c[0]) {
    case OP_CALL:
        return c[2];
    case OP_FN:
        return IsTwoArgFn(c[1]) ? 2 : 1;
    case OP_MOVE:
        return c[2] + c[3];
    case OP_CANCEL:
    case OP_WAITIDLE:
        return c[1];
    case OP_RUNFILE:
        return c[2];
    default:
        return 0;
    }
}

bool VerifyUnit(const Unit& u) {
    const int n = static_cast<int>(u.code.size());
    // Frames are limited to 65536 slots, for main code here and for each SUB below.
    if (u.mainFrame < 0 || u.mainFrame > 1 << 16) {
        return false;
    }
    for (const auto* arrays : {&u.fileArrays, &u.globalArrays}) {
        for (const auto& a : *arrays) {
            if (a.second < 1 || a.second > kMaxArrayElements) {
                return false;
            }
        }
    }
    // Regions: main code, then each SUB up to the next.
    std::vector<Region> regions;
    std::vector<int> entries;
    for (const auto& s : u.subs) {
        // A SUB's parameters occupy part of its frame, so frameSize must be at least nparams, and
        // every local scalar slot and local array must fit inside the frame.
        if (s.entry < 0 || s.entry >= n || s.frameSize < s.nparams || s.frameSize > 1 << 16 ||
            s.nparams < 0 || s.localNames.size() != s.localSlots.size()) {
            return false;
        }
        for (int sl : s.localSlots) {
            if (sl < 0 || sl >= s.frameSize) {
                return false;
            }
        }
        for (const auto& a : s.localArrays) {
            if (a.slot < 0 || a.size < 1 || a.slot + a.size > s.frameSize) {
                return false;
            }
        }
        entries.push_back(s.entry);
    }
    // Entries must be in ascending code order because each SUB's region ends where the next one
    // begins.
    if (!std::is_sorted(entries.begin(), entries.end())) {
        return false;
    }
    int start = 0;
    int frame = u.mainFrame;
    for (size_t i = 0; i <= u.subs.size(); ++i) {
        // Example: with 100 words and entries 40 and 70, the regions are [0,40) for main code,
        // [40,70) for the first SUB and [70,100) for the second. Equal entries, or a first entry
        // of 0, make an empty region and are refused. Only a unit with no code and no SUBs yields
        // the one empty region allowed.
        int end = i < u.subs.size() ? u.subs[i].entry : n;
        if (end <= start && !(i == u.subs.size() && start == n)) {
            return false;
        }
        regions.push_back(Region{start, end, frame});
        if (i < u.subs.size()) {
            start = end;
            frame = u.subs[i].frameSize;
        }
    }
    // Instruction boundaries.
    std::vector<char> isStart(n + 1, 0);
    // Decoding from 0 by instruction length defines where instructions start. An opcode out of
    // range, or one usable only as a condition, refuses the unit, and the last instruction must
    // end within the code.
    for (int pc = 0; pc < n;) {
        int32_t op = u.code[pc];
        if (op < 0 || op >= OP_COUNT || ConditionOnly(op)) {
            return false;
        }
        isStart[pc] = 1;
        pc += InstrLength(op);
        if (pc > n) {
            return false;
        }
    }
    // The relocation's kind at each code word (the last one given there), kNoReloc where none.
    constexpr int32_t kNoReloc = -1;
    std::vector<int32_t> relocAt(n, kNoReloc);
    for (const auto& r : u.relocs) {
        // A relocation patches an operand word, so its position must lie inside the code but never
        // on an opcode word; position 0 is always an opcode.
        if (r.pos <= 0 || r.pos >= n || isStart[r.pos]) {
            return false;
        }
        relocAt[r.pos] = static_cast<int32_t>(r.kind);
        int limit = 0;
        switch (r.kind) {
        case RelocKind::FileVar:
            limit = static_cast<int>(u.fileVars.size());
            break;
        case RelocKind::FileArray:
            limit = static_cast<int>(u.fileArrays.size());
            break;
        case RelocKind::String:
            limit = static_cast<int>(u.strings.size());
            break;
        // A code address must name an instruction start; there is no table to check it against.
        case RelocKind::CodeAddr:
            if (r.sym < 0 || r.sym >= n || !isStart[r.sym]) {
                return false;
            }
            continue;
        // GlobalVar, GlobalArray, Sub and File symbols all index the names table.
        default:
            limit = static_cast<int>(u.names.size());
        }
        if (r.sym < 0 || r.sym >= limit) {
            return false;
        }
    }
    // True when the word at pos carries a relocation of one of the given kinds. Operands that name
    // variables, arrays, SUBs or files are accepted only this way.
    auto hasReloc = [&](int pos, std::initializer_list<RelocKind> kinds) {
        if (pos < 0 || pos >= n || relocAt[pos] == kNoReloc) {
            return false;
        }
        return std::find(kinds.begin(), kinds.end(), static_cast<RelocKind>(relocAt[pos])) !=
               kinds.end();
    };
    for (const auto& l : u.lines) {
        // Breakpoints patch the statement start a line entry names.
        if (l.pc < 0 || l.pc >= n || !isStart[l.pc] || u.code[l.pc] != OP_STMT || l.line < 0) {
            return false;
        }
    }
    // A label's pc of -1 is accepted, as is any instruction start.
    for (const auto& l : u.labels) {
        if (l.pc < -1 || l.pc >= n || (l.pc >= 0 && !isStart[l.pc])) {
            return false;
        }
    }
    // Per region: operands and stack heights. One table of heights serves every region: a
    // region writes only its own part.
    std::vector<int> height(n, -1);
    std::vector<int> work; // instructions whose height is known and whose successors are not
    for (const Region& rg : regions) {
        if (rg.begin == rg.end) {
            continue;
        }
        work.assign(1, rg.begin);
        // Every region starts with an empty evaluation stack.
        height[rg.begin] = 0;
        while (!work.empty()) {
            int pc = work.back();
            work.pop_back();
            int h = height[pc];
            const int32_t* c = &u.code[pc];
            int32_t op = c[0];
            int len = InstrLength(op);
            int next = pc + len;
            const OpInfo& info = kOpInfo[op];
            auto slotOk = [&](int32_t s, int32_t size = 1) {
                return s >= 0 && size >= 1 && s + size <= rg.frame;
            };
            auto varOk = [&](int at) {
                return hasReloc(at, {RelocKind::FileVar, RelocKind::GlobalVar});
            };
            auto arrayOk = [&](int at) {
                return hasReloc(at, {RelocKind::FileArray, RelocKind::GlobalArray});
            };
            auto inRange = [](int32_t v, int32_t low, int32_t high) {
                return v >= low && v <= high;
            };
            const int strings = static_cast<int>(u.strings.size());
            int jump = -1;
            bool hasJump = false;
            int w = 1;
            // w counts operand words from 1 and advances by each operand's width, so a two-word
            // kind moves the next operand two words on.
            for (const char* kind = info.operands; *kind; w += OperandWords(*kind), ++kind) {
                int32_t v = c[w];
                bool ok = true;
                switch (static_cast<OperandKind>(*kind)) {
                case OperandKind::Constant:
                case OperandKind::Size:
                case OperandKind::TaskCommand:
                    break;
                case OperandKind::Slot:
                    ok = slotOk(v);
                    break;
                // The range's size is in the following word, and the whole range must fit the
                // region's frame.
                case OperandKind::SlotRange:
                    ok = slotOk(v, c[w + 1]);
                    break;
                case OperandKind::Variable:
                    ok = varOk(pc + w);
                    break;
                case OperandKind::Array:
                    ok = arrayOk(pc + w);
                    break;
                case OperandKind::Jump:
                    hasJump = true;
                    // Jumps are relative to the next instruction: at pc 10 with length 3, an
                    // offset of -5 targets 8.
                    jump = next + v;
                    break;
                case OperandKind::ArgCount:
                    ok = inRange(v, 0, 255);
                    break;
                case OperandKind::Builtin:
                    ok = inRange(v, FN_ABS, FN_SGN);
                    break;
                case OperandKind::String:
                    ok = inRange(v, 0, strings - 1);
                    break;
                case OperandKind::AxisParam:
                    ok = inRange(v, 0, kAxisParamCount - 1);
                    break;
                case OperandKind::Register:
                    ok = inRange(v, 0, 9);
                    break;
                case OperandKind::Sub:
                    ok = hasReloc(pc + w, {RelocKind::Sub});
                    break;
                case OperandKind::File:
                    ok = hasReloc(pc + w, {RelocKind::File});
                    break;
                case OperandKind::Flag:
                    ok = inRange(v, 0, 1);
                    break;
                case OperandKind::MoveKind:
                    ok = inRange(v, 0, 2);
                    break;
                case OperandKind::MoveArgs:
                    ok = inRange(v, 1, 64);
                    break;
                case OperandKind::Comparison:
                    ok = inRange(v, CMP_EQ, CMP_GE);
                    break;
                // The first word selects the target kind: 1 needs a Sub relocation on the next
                // word and 0 needs a CodeAddr one; any other value is refused.
                case OperandKind::Label:
                    ok = v == 1 ? hasReloc(pc + w + 1, {RelocKind::Sub})
                                : v == 0 && hasReloc(pc + w + 1, {RelocKind::CodeAddr});
                    break;
                }
                if (!ok)
                    return false;
            }
            int pop = info.pop >= 0 ? info.pop : VariablePop(c);
            int push = info.push;
            bool falls = info.falls;
            // An instruction that pops more than the stack holds on this path refuses the unit,
            // and the resulting height may not exceed kMaxEvalStack.
            if (h < pop) {
                return false;
            }
            int nh = h - pop + push;
            if (nh > kMaxEvalStack) {
                return false;
            }
            // A target outside this region, or between instruction boundaries, is refused. The
            // first path to reach an instruction fixes its height and queues it once, and any
            // later path must arrive with the same height. Each instruction therefore has one
            // stack height however it is reached, and the walk ends after at most one visit per
            // instruction.
            auto visit = [&](int target) {
                if (target < rg.begin || target >= rg.end || !isStart[target]) {
                    return false;
                }
                if (height[target] == -1) {
                    height[target] = nh;
                    work.push_back(target);
                    return true;
                }
                return height[target] == nh;
            };
            if (hasJump && !visit(jump)) {
                return false;
            }
            // An instruction that neither falls through nor jumps ends its path here.
            if (falls && !visit(next)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tvbasic
