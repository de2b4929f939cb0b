#include "Verifier.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Bytecode.h"
#include "tvbasic/AxisParams.h"

namespace tvbasic {

int InstrLength(int32_t op) {
    switch (op) {
    case OP_PUSHK:
        return 3;
    case OP_PUSHL:
    case OP_PUSHG:
    case OP_STOREL:
    case OP_STOREG:
    case OP_JMP:
    case OP_JZ:
    case OP_JNZ:
    case OP_GOSUB:
    case OP_FN:
    case OP_PRINTS:
    case OP_AXREAD:
    case OP_AXREADB:
    case OP_AXWRITE:
    case OP_AXWRITEB:
    case OP_REGREAD:
    case OP_REGWRITE:
    case OP_CANCEL:
    case OP_WAITZ:
    case OP_WAITIDLE:
    case OP_TASKCMD:
    case OP_UNDECLARED:
    case OP_ADDTOG:
    case OP_ADDTOL:
    case OP_ADDVG:
    case OP_SUBVG:
    case OP_MULVG:
    case OP_ADDVL:
    case OP_SUBVL:
    case OP_MULVL:
        return 2;
    case OP_ADDGK:
    case OP_ADDLK:
        return 4;
    case OP_ADDK:
    case OP_SUBK:
    case OP_MULK:
    case OP_DIVK:
    case OP_EQK:
    case OP_NEK:
    case OP_LTK:
    case OP_GTK:
    case OP_LEK:
    case OP_GEK:
    case OP_ALOADG:
    case OP_ASTOREG:
    case OP_ALOADL:
    case OP_ASTOREL:
    case OP_CALL:
    case OP_RUNFILE:
    case OP_RUNLABEL:
        return 3;
    case OP_FORPREPL:
    case OP_FORPREPG:
    case OP_FORNEXTL:
    case OP_FORNEXTG:
        return 5;
    case OP_ALOADGV:
    case OP_ALOADGL:
    case OP_ASTOREGV:
    case OP_ASTOREGL:
        return 4;
    case OP_MOVE:
        return 4;
    default:
        return 1;
    }
}

namespace {

struct Region {
    int begin, end, frame;
};

bool IsTwoArgFn(int32_t id) {
    return id == FN_ATAN2 || id == FN_MIN || id == FN_MAX;
}

} // namespace

bool VerifyUnit(const Unit& u) {
    const int n = static_cast<int>(u.code.size());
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
    if (!std::is_sorted(entries.begin(), entries.end())) {
        return false;
    }
    int start = 0;
    int frame = u.mainFrame;
    for (size_t i = 0; i <= u.subs.size(); ++i) {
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
    for (int pc = 0; pc < n;) {
        int32_t op = u.code[pc];
        if (op < 0 || op >= OP_COUNT) {
            return false;
        }
        isStart[pc] = 1;
        pc += InstrLength(op);
        if (pc > n) {
            return false;
        }
    }
    std::map<int, RelocKind> relocAt;
    for (const auto& r : u.relocs) {
        if (r.pos <= 0 || r.pos >= n || isStart[r.pos]) {
            return false;
        }
        relocAt[r.pos] = r.kind;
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
        case RelocKind::CodeAddr:
            if (r.sym < 0 || r.sym >= n || !isStart[r.sym]) {
                return false;
            }
            continue;
        default:
            limit = static_cast<int>(u.names.size());
        }
        if (r.sym < 0 || r.sym >= limit) {
            return false;
        }
    }
    auto hasReloc = [&](int pos, std::initializer_list<RelocKind> kinds) {
        auto it = relocAt.find(pos);
        return it != relocAt.end() &&
               std::find(kinds.begin(), kinds.end(), it->second) != kinds.end();
    };
    for (const auto& l : u.lines) {
        // Breakpoints patch the statement start a line entry names.
        if (l.pc < 0 || l.pc >= n || !isStart[l.pc] || u.code[l.pc] != OP_STMT || l.line < 0) {
            return false;
        }
    }
    for (const auto& l : u.labels) {
        if (l.pc < -1 || l.pc >= n || (l.pc >= 0 && !isStart[l.pc])) {
            return false;
        }
    }
    // Per region: operands and stack heights. One table of heights serves every region: a
    // region writes only its own part.
    std::vector<int> height(n, -1);
    for (const Region& rg : regions) {
        if (rg.begin == rg.end) {
            continue;
        }
        std::vector<int> work{rg.begin};
        height[rg.begin] = 0;
        while (!work.empty()) {
            int pc = work.back();
            work.pop_back();
            int h = height[pc];
            const int32_t* c = &u.code[pc];
            int32_t op = c[0];
            int len = InstrLength(op);
            int next = pc + len;
            int pop = 0, push = 0;
            bool falls = true;
            int jump = -1;
            auto slotOk = [&](int32_t s, int32_t size = 1) {
                return s >= 0 && size >= 1 && s + size <= rg.frame;
            };
            switch (op) {
            case OP_PUSHK:
            case OP_AXREADB:
                push = 1;
                break;
            case OP_UNDECLARED:
                if (c[1] < 0 || c[1] >= static_cast<int>(u.strings.size()))
                    return false;
                push = 1;
                break;
            case OP_PUSHL:
                if (!slotOk(c[1]))
                    return false;
                push = 1;
                break;
            case OP_STOREL:
                if (!slotOk(c[1]))
                    return false;
                pop = 1;
                break;
            case OP_ADDLK:
                if (!slotOk(c[1]))
                    return false;
                break;
            case OP_ADDTOL:
                if (!slotOk(c[1]))
                    return false;
                pop = 1;
                break;
            case OP_ADDTOG:
                if (!hasReloc(pc + 1, {RelocKind::FileVar, RelocKind::GlobalVar}))
                    return false;
                pop = 1;
                break;
            case OP_ADDVG:
            case OP_SUBVG:
            case OP_MULVG:
                if (!hasReloc(pc + 1, {RelocKind::FileVar, RelocKind::GlobalVar}))
                    return false;
                pop = 1;
                push = 1;
                break;
            case OP_ADDVL:
            case OP_SUBVL:
            case OP_MULVL:
                if (!slotOk(c[1]))
                    return false;
                pop = 1;
                push = 1;
                break;
            case OP_PUSHG:
                if (!hasReloc(pc + 1, {RelocKind::FileVar, RelocKind::GlobalVar}))
                    return false;
                push = 1;
                break;
            case OP_STOREG:
                if (!hasReloc(pc + 1, {RelocKind::FileVar, RelocKind::GlobalVar}))
                    return false;
                pop = 1;
                break;
            case OP_ADDGK:
                if (!hasReloc(pc + 1, {RelocKind::FileVar, RelocKind::GlobalVar}))
                    return false;
                break;
            case OP_POP:
            case OP_PRINTN:
            case OP_BASE:
            case OP_DELAY:
            case OP_AXWRITEB:
            case OP_TASKCMD:
                pop = 1;
                break;
            case OP_ADD:
            case OP_SUB:
            case OP_MUL:
            case OP_DIV:
            case OP_IDIV:
            case OP_MOD:
            case OP_POW:
            case OP_EQ:
            case OP_NE:
            case OP_LT:
            case OP_GT:
            case OP_LE:
            case OP_GE:
            case OP_AND:
            case OP_OR:
            case OP_XOR:
                pop = 2;
                push = 1;
                break;
            case OP_NEG:
            case OP_NOT:
            case OP_PROCSTATUS:
            case OP_ADDK:
            case OP_SUBK:
            case OP_MULK:
            case OP_DIVK:
            case OP_EQK:
            case OP_NEK:
            case OP_LTK:
            case OP_GTK:
            case OP_LEK:
            case OP_GEK:
                pop = 1;
                push = 1;
                break;
            case OP_AXREAD:
                if (c[1] < 0 || c[1] >= kAxisParamCount)
                    return false;
                pop = 1;
                push = 1;
                break;
            case OP_REGREAD:
                if (c[1] < 0 || c[1] > 9)
                    return false;
                pop = 1;
                push = 1;
                break;
            case OP_AXWRITE:
                if (c[1] < 0 || c[1] >= kAxisParamCount)
                    return false;
                pop = 2;
                break;
            case OP_REGWRITE:
                if (c[1] < 0 || c[1] > 9)
                    return false;
                pop = 2;
                break;
            case OP_ALOADG:
                if (!hasReloc(pc + 1, {RelocKind::FileArray, RelocKind::GlobalArray}))
                    return false;
                pop = 1;
                push = 1;
                break;
            case OP_ASTOREG:
                if (!hasReloc(pc + 1, {RelocKind::FileArray, RelocKind::GlobalArray}))
                    return false;
                pop = 2;
                break;
            case OP_ALOADGV:
            case OP_ASTOREGV:
                if (!hasReloc(pc + 1, {RelocKind::FileVar, RelocKind::GlobalVar}) ||
                    !hasReloc(pc + 2, {RelocKind::FileArray, RelocKind::GlobalArray}))
                    return false;
                push = op == OP_ALOADGV ? 1 : 0;
                pop = op == OP_ASTOREGV ? 1 : 0;
                break;
            case OP_ALOADGL:
            case OP_ASTOREGL:
                if (!slotOk(c[1]) ||
                    !hasReloc(pc + 2, {RelocKind::FileArray, RelocKind::GlobalArray}))
                    return false;
                push = op == OP_ALOADGL ? 1 : 0;
                pop = op == OP_ASTOREGL ? 1 : 0;
                break;
            case OP_ALOADL:
                if (!slotOk(c[1], c[2]))
                    return false;
                pop = 1;
                push = 1;
                break;
            case OP_ASTOREL:
                if (!slotOk(c[1], c[2]))
                    return false;
                pop = 2;
                break;
            case OP_JMP:
                jump = next + c[1];
                falls = false;
                break;
            case OP_JZ:
            case OP_JNZ:
                pop = 1;
                jump = next + c[1];
                break;
            case OP_GOSUB:
                jump = next + c[1];
                break;
            case OP_WAITZ:
                pop = 1;
                jump = next + c[1];
                break;
            case OP_FORPREPL:
            case OP_FORNEXTL:
                if (!slotOk(c[1]) || !slotOk(c[2]) || !slotOk(c[3]))
                    return false;
                jump = next + c[4];
                break;
            case OP_FORPREPG:
            case OP_FORNEXTG:
                if (!hasReloc(pc + 1, {RelocKind::FileVar, RelocKind::GlobalVar}) ||
                    !slotOk(c[2]) || !slotOk(c[3]))
                    return false;
                jump = next + c[4];
                break;
            case OP_CALL:
                if (!hasReloc(pc + 1, {RelocKind::Sub}) || c[2] < 0 || c[2] > 255)
                    return false;
                pop = c[2];
                push = 1;
                break;
            case OP_RET:
                pop = 1;
                falls = false;
                break;
            case OP_RETURN:
            case OP_END:
            case OP_HALT:
                falls = false;
                break;
            case OP_FN:
                if (c[1] < FN_ABS || c[1] > FN_SGN)
                    return false;
                pop = IsTwoArgFn(c[1]) ? 2 : 1;
                push = 1;
                break;
            case OP_PRINTS:
                if (c[1] < 0 || c[1] >= static_cast<int>(u.strings.size()))
                    return false;
                break;
            case OP_MOVE:
                if (c[1] < 0 || c[1] > 2 || c[2] < 1 || c[2] > 64 || (c[3] & ~1))
                    return false;
                pop = c[2] + c[3];
                break;
            case OP_CANCEL:
            case OP_WAITIDLE:
                if (c[1] & ~1)
                    return false;
                pop = c[1];
                break;
            case OP_RUNFILE:
                if (!hasReloc(pc + 1, {RelocKind::File}) || (c[2] & ~1))
                    return false;
                pop = c[2];
                break;
            case OP_RUNLABEL:
                if (c[1] == 1 ? !hasReloc(pc + 2, {RelocKind::Sub})
                              : (c[1] != 0 || !hasReloc(pc + 2, {RelocKind::CodeAddr})))
                    return false;
                pop = 1;
                break;
            default:
                break;
            }
            if (h < pop) {
                return false;
            }
            int nh = h - pop + push;
            if (nh > kMaxEvalStack) {
                return false;
            }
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
            if (jump >= 0 || op == OP_JMP || op == OP_JZ || op == OP_JNZ || op == OP_GOSUB ||
                op == OP_WAITZ || op == OP_FORPREPL || op == OP_FORPREPG || op == OP_FORNEXTL ||
                op == OP_FORNEXTG) {
                if (!visit(jump)) {
                    return false;
                }
            }
            if (falls && !visit(next)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tvbasic
