#include "tvbasic/Vm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Bytecode.h"
#include "CodeGen.h"
#include "Parser.h"
#include "ProgramImpl.h"
#include "Verifier.h"
#include "VmTask.h"
#include "tvbasic/ErrorCodes.h"

#define LIKELY(x) __builtin_expect(!!(x), 1)
#define UNLIKELY(x) __builtin_expect(!!(x), 0)

namespace tvbasic {

std::string FormatNumber(double v) {
    char buf[64];
    if (std::isnan(v)) {
        return "nan";
    }
    if (std::isinf(v)) {
        return v > 0 ? "inf" : "-inf";
    }
    if (v == std::trunc(v)) {
        if (v == 0) {
            v = 0; // no "-0"
        }
        snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        snprintf(buf, sizeof buf, "%.4f", v);
        if (std::strcmp(buf, "-0.0000") == 0) {
            return "0.0000";
        }
    }
    return buf;
}

namespace {

enum class Exit { Yield, Wait, Ended, Error, Break, StepDone, Halt };

std::string Upper(std::string_view s) {
    std::string r(s);
    for (auto& c : r) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return r;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

} // namespace

struct Vm::Impl {
    Impl(IMachine& m, IMessageSink& s, VmConfig c) : machine(m), sink(s), cfg(c) {
        cfg.taskSlots = std::clamp(cfg.taskSlots, 2, 256);
        tasks.resize(cfg.taskSlots);
    }

    IMachine& machine;
    IMessageSink& sink;
    VmConfig cfg;
    std::shared_ptr<const Program> prog;
    std::vector<int32_t> code;
    std::vector<double> vars;
    std::vector<double> arrays;
    std::vector<Task> tasks;
    bool paused = false;
    bool errorState = false;
    int stopTask = -1;
    int currentFile = 0;
    int lastError = 0;
    struct Breakpoint {
        std::string file; // key: upper case, no ".BAS"
        int line;
    };
    std::vector<Breakpoint> breakpoints;
    std::vector<int> patched; // code positions turned into OP_STMTBP

    int CommandTask() const { return cfg.taskSlots - 1; }

    // --- lines and files ---
    bool InProgram(const int32_t* pc) const {
        return !code.empty() && pc >= code.data() && pc < code.data() + code.size();
    }
    // Line of the statement that holds pc (or that starts at pc).
    bool LineAt(const int32_t* pc, int& file, int& line) const {
        if (!prog || !InProgram(pc)) {
            return false;
        }
        int off = static_cast<int>(pc - code.data());
        const auto& L = prog->lines;
        auto it = std::upper_bound(L.begin(), L.end(), off,
                                   [](int v, const LineEntry& e) { return v < e.pc; });
        if (it == L.begin()) {
            return false;
        }
        --it;
        file = prog->lineFile[it - L.begin()];
        line = it->line;
        return true;
    }

    // --- breakpoints ---
    void ApplyBreakpoints() {
        for (int pos : patched) {
            code[pos] = OP_STMT;
        }
        patched.clear();
        if (!prog) {
            return;
        }
        for (size_t i = 0; i < prog->lines.size(); ++i) {
            const LineEntry& e = prog->lines[i];
            if (!e.first) {
                continue;
            }
            const std::string key = FileKey(prog->files[prog->lineFile[i]].name);
            for (const auto& b : breakpoints) {
                if (b.line == e.line && b.file == key && code[e.pc] == OP_STMT) {
                    code[e.pc] = OP_STMTBP;
                    patched.push_back(e.pc);
                    break;
                }
            }
        }
    }

    // --- tasks ---
    void ResetTask(Task& t) {
        t.active = false;
        t.userPaused = false;
        t.wait = Wait::None;
        t.depth = 0;
        t.ngosub = 0;
        t.stepMode = 0;
        t.skipBreakAt = nullptr;
        t.capture = nullptr;
    }

    void FlushOutput(int ti) {
        Task& t = tasks[ti];
        if (t.out.empty()) {
            return;
        }
        if (t.capture) {
            *t.capture += t.out;
        } else {
            sink.Print(ti, t.out);
        }
        t.out.clear();
    }

    // Starts code at `entry` with a fresh main frame.
    int StartAt(int ti, const int32_t* entry, int file, int sub, int frameSize) {
        Task& t = tasks[ti];
        if (t.stack.empty()) {
            t.stack.resize(kTaskStackSize);
        }
        if (frameSize + kMaxEvalStack >= kTaskStackSize) {
            return kErrStackOverflow;
        }
        ResetTask(t);
        t.active = true;
        t.baseAxis = 0;
        double* base = t.stack.data();
        std::fill(base, base + frameSize, 0.0);
        t.sp = base + frameSize;
        t.frames[0] = Frame{nullptr, base, sub, file};
        t.depth = 1;
        t.pc = entry;
        return kOk;
    }

    int FreeTask() const {
        for (int i = 0; i < CommandTask(); ++i) {
            if (!tasks[i].active) {
                return i;
            }
        }
        return -1;
    }

    int RunFile(int file, int task, int* used) {
        if (!prog) {
            return kErrNoProgram;
        }
        if (file < 0 || file >= static_cast<int>(prog->files.size())) {
            return kErrUnknownFile;
        }
        if (task < 0) {
            task = FreeTask();
            if (task < 0) {
                return kErrNoFreeTask;
            }
        }
        if (task >= CommandTask()) {
            return kErrBadTask;
        }
        if (tasks[task].active) {
            return kErrTaskBusy;
        }
        const FileInfo& f = prog->files[file];
        int rc = StartAt(task, code.data() + f.mainEntry, file, -1, f.mainFrame);
        if (rc == kOk) {
            errorState = false;
            if (used) {
                *used = task;
            }
        }
        return rc;
    }

    void StopTask(int ti) {
        Task& t = tasks[ti];
        FlushOutput(ti);
        ResetTask(t);
        if (stopTask == ti) {
            stopTask = -1;
        }
    }

    bool AnyProgramTaskActive() const {
        for (int i = 0; i < CommandTask(); ++i) {
            if (tasks[i].active) {
                return true;
            }
        }
        return false;
    }

    int TaskStateOf(int ti) const {
        const Task& t = tasks[ti];
        if (!t.active) {
            return kTaskStopped;
        }
        if (t.userPaused || (paused && ti != CommandTask() && t.stepMode == 0)) {
            return kTaskPaused;
        }
        return kTaskRunning;
    }

    bool Runnable(int ti) const {
        const Task& t = tasks[ti];
        if (!t.active || t.userPaused) {
            return false;
        }
        if (paused && ti != CommandTask() && t.stepMode == 0) {
            return false;
        }
        if (t.wait == Wait::Delay && machine.NowMs() < t.wakeAt) {
            return false;
        }
        return true;
    }

    void RuntimeError(int ti, int code_, const int32_t* at) {
        Task& t = tasks[ti];
        lastError = code_;
        FlushOutput(ti);
        if (t.capture) {
            *t.capture += ErrorText(code_);
        } else {
            int file = -1, line = -1;
            std::string fname;
            if (LineAt(at, file, line)) {
                fname = prog->files[file].name;
            }
            std::string msg = ErrorText(code_) + ", task:" + std::to_string(ti) + ", file:\"" +
                              fname + "\" line:" + std::to_string(line + 1);
            sink.RuntimeError(ti, code_, msg);
            errorState = true;
        }
        StopTask(ti);
    }

    // --- debugger: does the stepping task stop at this statement? ---
    bool StepStops(Task& t, const int32_t* pc) {
        int file = -1, line = -1;
        if (!LineAt(pc, file, line)) {
            return false;
        }
        switch (t.stepMode) {
        case kStepInto:
            return t.depth != t.stepDepth || line != t.stepLine || file != t.stepFile;
        case kStepOver:
            return t.depth < t.stepDepth ||
                   (t.depth == t.stepDepth && (line != t.stepLine || file != t.stepFile));
        case kStepOut:
            return t.depth < t.stepDepth;
        case kStepToLine: {
            // Only the first statement of the line counts.
            int off = static_cast<int>(pc - code.data());
            const auto& L = prog->lines;
            auto it = std::lower_bound(L.begin(), L.end(), off,
                                       [](const LineEntry& e, int v) { return e.pc < v; });
            return file == t.stepFile && line == t.stepLine && it != L.end() && it->pc == off &&
                   it->first;
        }
        default:
            return false;
        }
    }

    void PauseAt(int ti) {
        paused = true;
        stopTask = ti;
        for (auto& t : tasks) {
            t.stepMode = 0;
        }
    }

    Exit Run(int ti, int budget);
    bool Tick();
};

// ---------------------------------------------------------------------
// The interpreter.

Exit Vm::Impl::Run(int ti, int budget) {
    Task& t = tasks[ti];
    t.wait = Wait::None;
    const int32_t* pc = t.pc;
    double* sp = t.sp;
    double* base = t.frames[t.depth - 1].base;
    double* const V = vars.data();
    double* const A = arrays.data();
    const double* const stackEnd = t.stack.data() + t.stack.size();
    int slice = budget;
    const bool stepping = t.stepMode != 0;
    if (stepping) {
        budget = 0;
    }
    int err = 0;
    const int32_t* errAt = nullptr;

#define SAVE()                                                                                     \
    do {                                                                                           \
        t.pc = pc;                                                                                 \
        t.sp = sp;                                                                                 \
    } while (0)
#define FAIL(code)                                                                                 \
    do {                                                                                           \
        err = (code);                                                                              \
        errAt = pc - 1;                                                                            \
        goto fail;                                                                                 \
    } while (0)

    static const void* const kTable[OP_COUNT] = {
        &&L_STMT,       &&L_STMTBP,   &&L_PUSHK,     &&L_PUSHL,    &&L_PUSHG,    &&L_STOREL,
        &&L_STOREG,     &&L_POP,      &&L_ADD,       &&L_SUB,      &&L_MUL,      &&L_DIV,
        &&L_IDIV,       &&L_MOD,      &&L_POW,       &&L_NEG,      &&L_NOT,      &&L_EQ,
        &&L_NE,         &&L_LT,       &&L_GT,        &&L_LE,       &&L_GE,       &&L_AND,
        &&L_OR,         &&L_XOR,      &&L_ADDGK,     &&L_ADDLK,    &&L_ALOADG,   &&L_ASTOREG,
        &&L_ALOADL,     &&L_ASTOREL,  &&L_JMP,       &&L_JZ,       &&L_JNZ,      &&L_FORPREPL,
        &&L_FORPREPG,   &&L_FORNEXTL, &&L_FORNEXTG,  &&L_CALL,     &&L_RET,      &&L_GOSUB,
        &&L_RETURN,     &&L_FN,       &&L_PRINTN,    &&L_PRINTS,   &&L_PRINTTAB, &&L_PRINTNL,
        &&L_AXREAD,     &&L_AXREADB,  &&L_AXWRITE,   &&L_AXWRITEB, &&L_REGREAD,  &&L_REGWRITE,
        &&L_MOVE,       &&L_CANCEL,   &&L_RAPIDSTOP, &&L_BASE,     &&L_DELAY,    &&L_WAITZ,
        &&L_WAITIDLE,   &&L_END,      &&L_RUNFILE,   &&L_RUNLABEL, &&L_TASKCMD,  &&L_PROCSTATUS,
        &&L_UNDECLARED, &&L_ADDK,     &&L_SUBK,      &&L_MULK,     &&L_DIVK,     &&L_EQK,
        &&L_NEK,        &&L_LTK,      &&L_GTK,       &&L_LEK,      &&L_GEK,      &&L_ADDTOG,
        &&L_ADDTOL,     &&L_HALT};
    static_assert(OP_HALT + 1 == OP_COUNT);
#define NEXT() goto* kTable[*pc++]

    NEXT();

L_STMT:
    if (UNLIKELY(--budget < 0)) {
        goto slow_stmt;
    }
    NEXT();
L_STMTBP:
    // Commands (watch expressions calling a SUB) never stop at breakpoints.
    if (pc - 1 == t.skipBreakAt || ti == CommandTask()) {
        t.skipBreakAt = nullptr;
        if (UNLIKELY(--budget < 0)) {
            goto slow_stmt;
        }
        NEXT();
    }
    --pc;
    SAVE();
    FlushOutput(ti);
    PauseAt(ti);
    t.skipBreakAt = pc;
    return Exit::Break;
slow_stmt : {
    --pc; // back on the statement
    if (stepping) {
        if (StepStops(t, pc)) {
            SAVE();
            FlushOutput(ti);
            PauseAt(ti);
            return Exit::StepDone;
        }
        if (--slice <= 0) {
            SAVE();
            return Exit::Yield;
        }
        budget = 0;
        ++pc;
        NEXT();
    }
    SAVE();
    return Exit::Yield;
}
L_PUSHK:
    *sp++ = GetDouble(pc);
    pc += 2;
    NEXT();
L_PUSHL:
    *sp++ = base[*pc++];
    NEXT();
L_PUSHG:
    *sp++ = V[*pc++];
    NEXT();
L_STOREL:
    base[*pc++] = *--sp;
    NEXT();
L_STOREG:
    V[*pc++] = *--sp;
    NEXT();
L_POP:
    --sp;
    NEXT();
L_ADD:
    --sp;
    sp[-1] += sp[0];
    NEXT();
L_SUB:
    --sp;
    sp[-1] -= sp[0];
    NEXT();
L_MUL:
    --sp;
    sp[-1] *= sp[0];
    NEXT();
L_DIV:
    --sp;
    if (UNLIKELY(sp[0] == 0)) {
        FAIL(kErrDivisionByZero);
    }
    sp[-1] /= sp[0];
    NEXT();
L_IDIV:
    --sp;
    if (UNLIKELY(sp[0] == 0)) {
        FAIL(kErrDivisionByZero);
    }
    sp[-1] = std::trunc(sp[-1] / sp[0]);
    NEXT();
L_MOD : {
    --sp;
    int64_t b = ToI64(sp[0]);
    int64_t a = ToI64(sp[-1]);
    if (UNLIKELY(b == 0 || b == INT64_MIN || a == INT64_MIN)) {
        FAIL(b == 0 ? kErrDivisionByZero : kErrBadArgument);
    }
    sp[-1] = static_cast<double>(a % b);
    NEXT();
}
L_POW:
    --sp;
    sp[-1] = std::pow(sp[-1], sp[0]);
    NEXT();
L_NEG:
    sp[-1] = -sp[-1];
    NEXT();
L_NOT:
    sp[-1] = static_cast<double>(~ToI32(sp[-1]));
    NEXT();
L_EQ:
    --sp;
    sp[-1] = sp[-1] == sp[0] ? -1.0 : 0.0;
    NEXT();
L_NE:
    --sp;
    sp[-1] = sp[-1] != sp[0] ? -1.0 : 0.0;
    NEXT();
L_LT:
    --sp;
    sp[-1] = sp[-1] < sp[0] ? -1.0 : 0.0;
    NEXT();
L_GT:
    --sp;
    sp[-1] = sp[-1] > sp[0] ? -1.0 : 0.0;
    NEXT();
L_LE:
    --sp;
    sp[-1] = sp[-1] <= sp[0] ? -1.0 : 0.0;
    NEXT();
L_GE:
    --sp;
    sp[-1] = sp[-1] >= sp[0] ? -1.0 : 0.0;
    NEXT();
L_AND:
    --sp;
    sp[-1] = static_cast<double>(ToI32(sp[-1]) & ToI32(sp[0]));
    NEXT();
L_OR:
    --sp;
    sp[-1] = static_cast<double>(ToI32(sp[-1]) | ToI32(sp[0]));
    NEXT();
L_XOR:
    --sp;
    sp[-1] = static_cast<double>(ToI32(sp[-1]) ^ ToI32(sp[0]));
    NEXT();
L_ADDGK:
    V[pc[0]] += GetDouble(pc + 1);
    pc += 3;
    NEXT();
L_ADDLK:
    base[pc[0]] += GetDouble(pc + 1);
    pc += 3;
    NEXT();
L_ALOADG : {
    double i = sp[-1];
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    sp[-1] = A[pc[0] + static_cast<int>(i)];
    pc += 2;
    NEXT();
}
L_ASTOREG : {
    double i = sp[-2];
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    A[pc[0] + static_cast<int>(i)] = sp[-1];
    sp -= 2;
    pc += 2;
    NEXT();
}
L_ALOADL : {
    double i = sp[-1];
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    sp[-1] = base[pc[0] + static_cast<int>(i)];
    pc += 2;
    NEXT();
}
L_ASTOREL : {
    double i = sp[-2];
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    base[pc[0] + static_cast<int>(i)] = sp[-1];
    sp -= 2;
    pc += 2;
    NEXT();
}
L_JMP:
    pc += pc[0] + 1;
    NEXT();
L_JZ:
    if (*--sp == 0) {
        pc += pc[0] + 1;
    } else {
        ++pc;
    }
    NEXT();
L_JNZ:
    if (*--sp != 0) {
        pc += pc[0] + 1;
    } else {
        ++pc;
    }
    NEXT();
L_FORPREPL : {
    double v = base[pc[0]], lim = base[pc[1]], st = base[pc[2]];
    if (st >= 0 ? v > lim : v < lim) {
        pc += pc[3] + 4;
    } else {
        pc += 4;
    }
    NEXT();
}
L_FORPREPG : {
    double v = V[pc[0]], lim = base[pc[1]], st = base[pc[2]];
    if (st >= 0 ? v > lim : v < lim) {
        pc += pc[3] + 4;
    } else {
        pc += 4;
    }
    NEXT();
}
L_FORNEXTL : {
    double st = base[pc[2]];
    double v = (base[pc[0]] += st);
    double lim = base[pc[1]];
    if (st >= 0 ? v <= lim : v >= lim) {
        pc += pc[3] + 4;
    } else {
        pc += 4;
    }
    NEXT();
}
L_FORNEXTG : {
    double st = base[pc[2]];
    double v = (V[pc[0]] += st);
    double lim = base[pc[1]];
    if (st >= 0 ? v <= lim : v >= lim) {
        pc += pc[3] + 4;
    } else {
        pc += 4;
    }
    NEXT();
}
L_CALL : {
    const SubInfo& s = prog->subs[pc[0]];
    int argc = pc[1];
    pc += 2;
    if (UNLIKELY(t.depth >= kMaxCallLevels)) {
        FAIL(kErrCallDepth);
    }
    double* nb = sp - argc;
    if (UNLIKELY(nb + s.frameSize + kMaxEvalStack >= stackEnd)) {
        FAIL(kErrStackOverflow);
    }
    for (double* p = sp; p < nb + s.frameSize; ++p) {
        *p = 0;
    }
    t.frames[t.depth] = Frame{pc, nb, pc[-2], s.file};
    ++t.depth;
    base = nb;
    sp = nb + s.frameSize;
    pc = code.data() + s.entry;
    NEXT();
}
L_RET : {
    double v = sp[-1];
    if (UNLIKELY(t.depth <= 1)) {
        // RETURN value from a task started at a SUB: the task ends.
        goto end_task;
    }
    // Drop GOSUB returns of the frame being left.
    while (t.ngosub > 0 && t.gosubs[t.ngosub - 1].depth >= t.depth) {
        --t.ngosub;
    }
    --t.depth;
    Frame& f = t.frames[t.depth];
    sp = f.base;
    *sp++ = v;
    pc = f.retPc;
    base = t.frames[t.depth - 1].base;
    if (ti == CommandTask() && t.ownCode && t.depth == 1) {
        // eval frames keep the borrowed base
    }
    NEXT();
}
L_GOSUB:
    if (UNLIKELY(t.ngosub >= kMaxGosubs)) {
        ++pc;
        FAIL(kErrCallDepth);
    }
    t.gosubs[t.ngosub++] = GosubReturn{pc + 1, t.depth};
    pc += pc[0] + 1;
    NEXT();
L_RETURN:
    if (t.ngosub > 0 && t.gosubs[t.ngosub - 1].depth == t.depth) {
        pc = t.gosubs[--t.ngosub].pc;
        NEXT();
    }
    if (t.frames[t.depth - 1].sub >= 0 && t.depth > 1) {
        *sp++ = 0;
        goto L_RET;
    }
    if (t.frames[t.depth - 1].sub >= 0) {
        goto end_task; // a task started at a SUB returns: it ends
    }
    FAIL(kErrReturnWithoutGosub);
L_FN : {
    int32_t id = *pc++;
    double a, b = 0;
    if (id == FN_ATAN2 || id == FN_MIN || id == FN_MAX) {
        b = *--sp;
    }
    a = sp[-1];
    double r = 0;
    switch (id) {
    case FN_ABS:
        r = std::fabs(a);
        break;
    case FN_INT:
        r = std::floor(a);
        break;
    case FN_FRAC:
        r = a - std::floor(a);
        break;
    case FN_SQR:
        r = std::sqrt(a);
        break;
    case FN_SIN:
        r = std::sin(a);
        break;
    case FN_COS:
        r = std::cos(a);
        break;
    case FN_TAN:
        r = std::tan(a);
        break;
    case FN_ATAN:
        r = std::atan(a);
        break;
    case FN_ATAN2:
        r = std::atan2(a, b);
        break;
    case FN_EXP:
        r = std::exp(a);
        break;
    case FN_LN:
        r = std::log(a);
        break;
    case FN_LOG:
        r = std::log10(a);
        break;
    case FN_MIN:
        r = a < b ? a : b;
        break;
    case FN_MAX:
        r = a > b ? a : b;
        break;
    case FN_SGN:
        r = a > 0 ? 1 : a < 0 ? -1 : 0;
        break;
    }
    sp[-1] = r;
    NEXT();
}
L_PRINTN:
    t.out += FormatNumber(*--sp);
    NEXT();
L_PRINTS : {
    int32_t i = *pc++;
    const auto& strs = InProgram(pc - 1) ? prog->strings : t.ownStrings;
    if (i >= 0 && i < static_cast<int>(strs.size())) {
        t.out += strs[i];
    }
    NEXT();
}
L_PRINTTAB:
    t.out += '\t';
    NEXT();
L_PRINTNL:
    t.out += '\n';
    if (!t.capture) {
        FlushOutput(ti);
    }
    NEXT();
L_AXREAD : {
    int32_t p = *pc++;
    int64_t ax = ToI64(sp[-1]);
    double v = 0;
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis
                                        : machine.ReadAxisParam(p, static_cast<int>(ax), v);
    if (rc) {
        FAIL(rc);
    }
    sp[-1] = v;
    NEXT();
}
L_AXREADB : {
    int32_t p = *pc++;
    double v = 0;
    int rc = machine.ReadAxisParam(p, t.baseAxis, v);
    if (rc) {
        FAIL(rc);
    }
    *sp++ = v;
    NEXT();
}
L_AXWRITE : {
    int32_t p = *pc++;
    sp -= 2;
    int64_t ax = ToI64(sp[0]);
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis
                                        : machine.WriteAxisParam(p, static_cast<int>(ax), sp[1]);
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_AXWRITEB : {
    int32_t p = *pc++;
    int rc = machine.WriteAxisParam(p, t.baseAxis, *--sp);
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_REGREAD : {
    auto r = static_cast<Register>(*pc++);
    int64_t i = ToI64(sp[-1]);
    double v = 0;
    int rc = i < 0 ? kErrBadIoNumber : machine.ReadRegister(r, i, v);
    if (rc) {
        FAIL(rc);
    }
    sp[-1] = v;
    NEXT();
}
L_REGWRITE : {
    auto r = static_cast<Register>(*pc++);
    sp -= 2;
    int64_t i = ToI64(sp[0]);
    int rc = i < 0 ? kErrBadIoNumber : machine.WriteRegister(r, i, sp[1]);
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_MOVE : {
    int32_t kind = pc[0], argc = pc[1], hasAxis = pc[2];
    int n = argc + hasAxis;
    double* args = sp - n;
    int64_t first = hasAxis ? ToI64(sp[-1]) : t.baseAxis;
    if (first < 0 || first > INT32_MAX - 64) {
        pc += 3;
        FAIL(kErrBadAxis);
    }
    for (int i = 0; i < argc; ++i) {
        double v = args[i];
        MoveKind mk = kind == 0   ? MoveKind::Relative
                      : kind == 1 ? MoveKind::Absolute
                      : v >= 0    ? MoveKind::Forward
                                  : MoveKind::Reverse;
        bool busy = false;
        int rc = machine.Move(static_cast<int>(first) + i, mk, v, busy);
        if (rc) {
            pc += 3;
            FAIL(rc);
        }
        if (busy && i == 0) {
            // Both move slots of the axis are taken: wait and offer it again.
            --pc;
            SAVE();
            t.wait = Wait::Retry;
            return Exit::Wait;
        }
    }
    sp = args;
    pc += 3;
    NEXT();
}
L_CANCEL : {
    int32_t hasAxis = *pc++;
    int64_t ax = hasAxis ? ToI64(*--sp) : t.baseAxis;
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis : machine.Cancel(static_cast<int>(ax));
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_RAPIDSTOP : {
    int rc = machine.RapidStop();
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_BASE : {
    int64_t ax = ToI64(*--sp);
    if (ax < 0 || ax >= machine.AxisCount()) {
        FAIL(kErrBadAxis);
    }
    t.baseAxis = static_cast<int>(ax);
    NEXT();
}
L_DELAY : {
    double ms = *--sp;
    if (ms > 0) {
        t.wakeAt = machine.NowMs() + static_cast<int64_t>(std::min(ms, 1e15));
        SAVE();
        FlushOutput(ti);
        t.wait = Wait::Delay;
        return Exit::Wait;
    }
    NEXT();
}
L_WAITZ:
    if (*--sp == 0) {
        pc += pc[0] + 1;
        SAVE();
        FlushOutput(ti);
        t.wait = Wait::Retry;
        return Exit::Wait;
    }
    ++pc;
    NEXT();
L_WAITIDLE : {
    int32_t hasAxis = pc[0];
    int64_t ax = hasAxis ? ToI64(sp[-1]) : t.baseAxis;
    bool idle = false;
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis : machine.IsIdle(static_cast<int>(ax), idle);
    if (rc) {
        ++pc;
        FAIL(rc);
    }
    if (!idle) {
        --pc;
        SAVE();
        FlushOutput(ti);
        t.wait = Wait::Retry;
        return Exit::Wait;
    }
    sp -= hasAxis;
    ++pc;
    NEXT();
}
L_END:
end_task:
    SAVE();
    FlushOutput(ti);
    StopTask(ti);
    return Exit::Ended;
L_HALT:
    SAVE();
    FlushOutput(ti);
    return Exit::Halt;
L_RUNFILE : {
    int32_t file = pc[0], hasTask = pc[1];
    pc += 2;
    int task = -1;
    if (hasTask) {
        int64_t tk = ToI64(*--sp);
        if (tk < 0 || tk >= CommandTask()) {
            FAIL(kErrBadTask);
        }
        task = static_cast<int>(tk);
    }
    SAVE();
    int rc = RunFile(file, task, nullptr);
    if (rc) {
        FAIL(rc);
    }
    if (!t.active) {
        return Exit::Ended; // it replaced itself
    }
    NEXT();
}
L_RUNLABEL : {
    int32_t kind = pc[0], target = pc[1];
    pc += 2;
    int64_t tk = ToI64(*--sp);
    if (tk < 0 || tk >= CommandTask()) {
        FAIL(kErrBadTask);
    }
    if (tasks[tk].active) {
        FAIL(kErrTaskBusy);
    }
    SAVE();
    int rc;
    if (kind == 1) {
        const SubInfo& s = prog->subs[target];
        rc = StartAt(static_cast<int>(tk), code.data() + s.entry, s.file, target, s.frameSize);
    } else {
        int file = 0, line = 0;
        LineAt(code.data() + target, file, line);
        rc = StartAt(static_cast<int>(tk), code.data() + target, file, -1,
                     prog->files[file].mainFrame);
    }
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_TASKCMD : {
    int32_t which = *pc++;
    int64_t tk = ToI64(*--sp);
    if (tk < 0 || tk >= CommandTask()) {
        FAIL(kErrBadTask);
    }
    SAVE();
    if (which == 0) {
        if (tk == ti) {
            goto end_task;
        }
        if (tasks[tk].active) {
            StopTask(static_cast<int>(tk));
        }
    } else if (which == 1) {
        if (tasks[tk].active) {
            tasks[tk].userPaused = true;
            if (tk == ti) {
                FlushOutput(ti);
                return Exit::Wait;
            }
        }
    } else {
        tasks[tk].userPaused = false;
    }
    NEXT();
}
L_PROCSTATUS : {
    int64_t tk = ToI64(sp[-1]);
    if (tk < 0 || tk >= static_cast<int64_t>(tasks.size())) {
        FAIL(kErrBadTask);
    }
    sp[-1] = TaskStateOf(static_cast<int>(tk));
    NEXT();
}
L_UNDECLARED:
    ++pc;
    FAIL(kErrUndeclaredVariable);
L_ADDK:
    sp[-1] += GetDouble(pc);
    pc += 2;
    NEXT();
L_SUBK:
    sp[-1] -= GetDouble(pc);
    pc += 2;
    NEXT();
L_MULK:
    sp[-1] *= GetDouble(pc);
    pc += 2;
    NEXT();
L_DIVK:
    sp[-1] /= GetDouble(pc);
    pc += 2;
    NEXT();
L_EQK:
    sp[-1] = sp[-1] == GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_NEK:
    sp[-1] = sp[-1] != GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_LTK:
    sp[-1] = sp[-1] < GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_GTK:
    sp[-1] = sp[-1] > GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_LEK:
    sp[-1] = sp[-1] <= GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_GEK:
    sp[-1] = sp[-1] >= GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_ADDTOG:
    V[*pc++] += *--sp;
    NEXT();
L_ADDTOL:
    base[*pc++] += *--sp;
    NEXT();

fail:
    SAVE();
    RuntimeError(ti, err, errAt);
    return Exit::Error;
#undef NEXT
#undef SAVE
#undef FAIL
}

bool Vm::Impl::Tick() {
    bool more = false;
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
        if (!Runnable(i)) {
            continue;
        }
        Exit e = Run(i, cfg.sliceStatements);
        if (e == Exit::Yield) {
            more = true;
        }
        if (e == Exit::Halt) {
            // A command finished.
            Task& t = tasks[i];
            t.capture = nullptr;
            StopTask(i);
        }
        if (e == Exit::Break || e == Exit::StepDone) {
            // The program is paused now: the other tasks wait.
        }
    }
    return more;
}

// ---------------------------------------------------------------------

Vm::Vm(IMachine& machine, IMessageSink& sink, VmConfig config)
    : impl_(std::make_unique<Impl>(machine, sink, config)) {}
Vm::~Vm() = default;

const VmConfig& Vm::Config() const {
    return impl_->cfg;
}
int Vm::CommandTask() const {
    return impl_->CommandTask();
}

void Vm::Load(std::shared_ptr<const Program> program) {
    StopAll();
    impl_->prog = std::move(program);
    impl_->code = impl_->prog ? impl_->prog->code : std::vector<int32_t>{};
    impl_->vars.assign(impl_->prog ? impl_->prog->varNames.size() : 0, 0.0);
    impl_->arrays.assign(impl_->prog ? impl_->prog->arrayData : 0, 0.0);
    impl_->patched.clear();
    impl_->currentFile = 0;
    impl_->ApplyBreakpoints();
}

bool Vm::HasProgram() const {
    return impl_->prog != nullptr;
}

int Vm::FileIndex(std::string_view name) const {
    if (!impl_->prog) {
        return -1;
    }
    std::string key = FileKey(std::string(name));
    for (size_t i = 0; i < impl_->prog->files.size(); ++i) {
        if (FileKey(impl_->prog->files[i].name) == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Vm::FileName(int fileIndex) const {
    if (!impl_->prog || fileIndex < 0 || fileIndex >= static_cast<int>(impl_->prog->files.size())) {
        return {};
    }
    return impl_->prog->files[fileIndex].name;
}

int Vm::StartProgram() {
    if (!impl_->prog) {
        return kErrNoProgram;
    }
    impl_->paused = false;
    impl_->errorState = false;
    for (size_t i = 0; i < impl_->prog->files.size(); ++i) {
        int a = impl_->prog->files[i].autorun;
        if (a >= 0) {
            int rc = impl_->RunFile(static_cast<int>(i), a, nullptr);
            if (rc) {
                return rc;
            }
        }
    }
    return kOk;
}

int Vm::RunFile(int fileIndex, int task, int* usedTask) {
    return impl_->RunFile(fileIndex, task, usedTask);
}

int Vm::RunLabel(int task, int fileIndex, std::string_view label) {
    auto& I = *impl_;
    if (!I.prog) {
        return kErrNoProgram;
    }
    if (task < 0 || task >= I.CommandTask()) {
        return kErrBadTask;
    }
    if (fileIndex < 0 || fileIndex >= static_cast<int>(I.prog->files.size())) {
        return kErrUnknownFile;
    }
    if (I.tasks[task].active) {
        return kErrTaskBusy;
    }
    const auto& names = I.prog->files[fileIndex].names;
    auto it = names.find(Upper(label));
    if (it == names.end()) {
        return kErrUnknownLabel;
    }
    if (it->second.kind == Sym::Label) {
        return I.StartAt(task, I.code.data() + it->second.index, fileIndex, -1,
                         I.prog->files[fileIndex].mainFrame);
    }
    if (it->second.kind == Sym::Sub && it->second.size == 0) {
        const SubInfo& s = I.prog->subs[it->second.index];
        return I.StartAt(task, I.code.data() + s.entry, s.file, it->second.index, s.frameSize);
    }
    return kErrUnknownLabel;
}

int Vm::StopTask(int task) {
    if (task < 0 || task >= static_cast<int>(impl_->tasks.size())) {
        return kErrBadTask;
    }
    impl_->StopTask(task);
    return kOk;
}

int Vm::PauseTask(int task) {
    if (task < 0 || task >= static_cast<int>(impl_->tasks.size())) {
        return kErrBadTask;
    }
    if (impl_->tasks[task].active) {
        impl_->tasks[task].userPaused = true;
    }
    return kOk;
}

int Vm::ResumeTask(int task) {
    if (task < 0 || task >= static_cast<int>(impl_->tasks.size())) {
        return kErrBadTask;
    }
    impl_->tasks[task].userPaused = false;
    return kOk;
}

int Vm::GetTaskState(int task) const {
    if (task < 0 || task >= static_cast<int>(impl_->tasks.size())) {
        return kTaskStopped;
    }
    return impl_->TaskStateOf(task);
}

TaskInfo Vm::GetTaskInfo(int task) const {
    TaskInfo info;
    auto& I = *impl_;
    if (task < 0 || task >= static_cast<int>(I.tasks.size())) {
        return info;
    }
    const Task& t = I.tasks[task];
    info.state = I.TaskStateOf(task);
    if (!t.active) {
        return info;
    }
    info.stackDepth = t.depth;
    int file = -1, line = -1;
    if (I.LineAt(t.pc, file, line)) {
        info.fileIndex = file;
        info.line = line;
    } else if (t.depth > 0) {
        info.fileIndex = t.frames[t.depth - 1].file;
    }
    return info;
}

bool Vm::AnyTaskActive() const {
    for (const auto& t : impl_->tasks) {
        if (t.active) {
            return true;
        }
    }
    return false;
}

void Vm::StopAll() {
    auto& I = *impl_;
    for (int i = 0; i < static_cast<int>(I.tasks.size()); ++i) {
        I.StopTask(i);
    }
    I.paused = false;
    I.errorState = false;
    I.stopTask = -1;
    I.machine.StopAll();
}

void Vm::PauseAll() {
    impl_->paused = true;
    for (auto& t : impl_->tasks) {
        t.stepMode = 0;
    }
}

void Vm::ResumeAll() {
    auto& I = *impl_;
    I.paused = false;
    I.stopTask = -1;
    for (auto& t : I.tasks) {
        t.stepMode = 0;
    }
}

int Vm::GetControllerState() const {
    auto& I = *impl_;
    bool any = I.AnyProgramTaskActive();
    bool stepping = false;
    for (const auto& t : I.tasks) {
        stepping = stepping || (t.active && t.stepMode != 0);
    }
    if (I.paused && any && !stepping) {
        return kStatePaused;
    }
    if (I.errorState) {
        return kStateError;
    }
    return any ? kStateRunning : kStateIdle;
}

bool Vm::Tick() {
    return impl_->Tick();
}

bool Vm::RunUntilIdle(int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        if (!impl_->Tick()) {
            return true;
        }
    }
    return false;
}

int64_t Vm::NextWakeTime() const {
    int64_t best = -1;
    for (const auto& t : impl_->tasks) {
        if (t.active && t.wait == Wait::Delay && (best < 0 || t.wakeAt < best)) {
            best = t.wakeAt;
        }
    }
    return best;
}

bool Vm::AllWaiting() const {
    auto& I = *impl_;
    for (int i = 0; i < static_cast<int>(I.tasks.size()); ++i) {
        const Task& t = I.tasks[i];
        if (!I.Runnable(i)) {
            continue;
        }
        if (t.wait == Wait::None) {
            return false;
        }
        if (t.wait == Wait::Delay && I.machine.NowMs() >= t.wakeAt) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------
// Commands and evaluation.

namespace {
constexpr int kCommandBudget = 10'000'000;
}

int Vm::Execute(std::string_view command, std::string& reply) {
    auto& I = *impl_;
    reply.clear();
    std::string cmd = Trim(command);
    std::string up = Upper(cmd);
    // ?*NAME: a parameter of every axis.
    if (up.size() > 2 && up[0] == '?' && up[1] == '*') {
        std::string name = Trim(up.substr(2));
        int p = FindAxisParam(name);
        bool spare = name == "ALM_IN" || name == "FHOLD_IN";
        if (p < 0 && !spare) {
            reply = ErrorText(kErrUnknownWord);
            return kErrUnknownWord;
        }
        for (int a = 0; a < I.machine.AxisCount(); ++a) {
            double v = -1;
            if (p >= 0) {
                I.machine.ReadAxisParam(p, a, v);
            }
            if (a) {
                reply += ' ';
            }
            reply += FormatNumber(v);
        }
        return kOk;
    }
    // file_port=n: the current file for names in commands.
    if (up.rfind("FILE_PORT", 0) == 0) {
        std::string rest = Trim(up.substr(9));
        if (!rest.empty() && rest[0] == '=') {
            char* end = nullptr;
            long v = std::strtol(rest.c_str() + 1, &end, 10);
            if (end && Trim(end).empty()) {
                I.currentFile = static_cast<int>(v);
                return kOk;
            }
        }
        reply = ErrorText(kErrSyntax);
        return kErrSyntax;
    }
    const int ti = I.CommandTask();
    Task& t = I.tasks[ti];
    if (t.active) {
        reply = ErrorText(kErrCommandBusy);
        return kErrCommandBusy;
    }
    FileAst ast;
    ParseError pe;
    if (!ParseCommand(cmd, ast, pe)) {
        reply = ErrorText(pe.code);
        return pe.code;
    }
    // Names of the stopped task's innermost call are visible when it runs
    // code of the current file.
    CommandContext ctx;
    Program empty;
    ctx.program = I.prog ? I.prog.get() : &empty;
    ctx.file = I.currentFile;
    double* borrowed = nullptr;
    int st = I.paused ? I.stopTask : -1;
    if (st >= 0 && I.tasks[st].active) {
        const Frame& f = I.tasks[st].frames[I.tasks[st].depth - 1];
        if (f.file == I.currentFile && f.sub >= 0) {
            ctx.sub = f.sub;
            borrowed = f.base;
        }
    }
    auto code = std::make_shared<std::vector<int32_t>>();
    std::vector<std::string> strings;
    GenError ge;
    if (!GenerateCommand(ast, ctx, *code, strings, ge)) {
        reply = ErrorText(ge.code);
        return ge.code;
    }
    if (t.stack.empty()) {
        t.stack.resize(kTaskStackSize);
    }
    I.ResetTask(t);
    t.active = true;
    t.ownCode = code;
    t.ownStrings = std::move(strings);
    t.sp = t.stack.data();
    t.frames[0] = Frame{nullptr, borrowed ? borrowed : t.stack.data(), ctx.sub, I.currentFile};
    t.depth = 1;
    t.pc = code->data();
    t.capture = &reply;
    Exit e = I.Run(ti, kCommandBudget);
    if (e == Exit::Halt) {
        I.StopTask(ti);
        return kOk;
    }
    if (e == Exit::Error) {
        return I.lastError; // RuntimeError wrote the text into the reply
    }
    // It waits or ran long: it goes on in later ticks, printing to the sink.
    t.capture = nullptr;
    return kOk;
}

int Vm::CurrentFile() const {
    return impl_->currentFile;
}

int Vm::Evaluate(std::string_view expr, double& value) {
    std::string reply;
    int rc = Execute("?" + std::string(expr), reply);
    if (rc) {
        return rc;
    }
    std::string r = Trim(reply);
    if (r.empty() || !(std::isdigit(static_cast<unsigned char>(r[0])) || r[0] == '-')) {
        return kErrSyntax;
    }
    value = std::strtod(r.c_str(), nullptr);
    return kOk;
}

// ---------------------------------------------------------------------
// Debugger.

int Vm::AddBreakpoint(std::string_view file, int line) {
    auto& I = *impl_;
    std::string key = FileKey(std::string(file));
    for (const auto& b : I.breakpoints) {
        if (b.file == key && b.line == line) {
            return kOk;
        }
    }
    if (static_cast<int>(I.breakpoints.size()) >= I.cfg.maxBreakpoints) {
        return kErrBreakpointsFull;
    }
    I.breakpoints.push_back(Impl::Breakpoint{key, line});
    I.ApplyBreakpoints();
    return kOk;
}

int Vm::DeleteBreakpoint(std::string_view file, int line) {
    auto& I = *impl_;
    std::string key = FileKey(std::string(file));
    auto it = std::remove_if(I.breakpoints.begin(), I.breakpoints.end(),
                             [&](const auto& b) { return b.file == key && b.line == line; });
    I.breakpoints.erase(it, I.breakpoints.end());
    I.ApplyBreakpoints();
    return kOk;
}

void Vm::ClearBreakpoints() {
    impl_->breakpoints.clear();
    impl_->ApplyBreakpoints();
}

int Vm::Step(int task, int mode, int fileIndex, int line) {
    auto& I = *impl_;
    if (task < 0 || task >= I.CommandTask()) {
        return kErrBadTask;
    }
    if (mode < kStepInto || mode > kStepToLine) {
        return kErrBadStepMode;
    }
    Task& t = I.tasks[task];
    if (!t.active) {
        return kErrNotPaused;
    }
    I.paused = true; // the others stay paused
    for (auto& o : I.tasks) {
        o.stepMode = 0;
    }
    int file = -1, cur = -1;
    I.LineAt(t.pc, file, cur);
    t.stepMode = mode;
    t.stepDepth = t.depth;
    if (mode == kStepToLine) {
        t.stepFile = fileIndex;
        t.stepLine = line;
    } else {
        t.stepFile = file;
        t.stepLine = cur;
    }
    t.userPaused = false;
    I.stopTask = -1;
    if (t.pc && I.InProgram(t.pc) && *t.pc == OP_STMTBP) {
        t.skipBreakAt = t.pc;
    }
    return kOk;
}

int Vm::StopPauseTask() const {
    return impl_->stopTask;
}

int Vm::StackDepth(int task) const {
    if (task < 0 || task >= static_cast<int>(impl_->tasks.size()) || !impl_->tasks[task].active) {
        return 0;
    }
    return impl_->tasks[task].depth;
}

bool Vm::GetStackLevel(int task, int level, StackLevelInfo& info) const {
    auto& I = *impl_;
    if (level < 0 || level >= StackDepth(task)) {
        return false;
    }
    const Task& t = I.tasks[task];
    const Frame& f = t.frames[level];
    info.subName = f.sub >= 0 && I.prog ? I.prog->subs[f.sub].name : "";
    const int32_t* at = level + 1 < t.depth ? t.frames[level + 1].retPc - 1 : t.pc;
    int file = f.file, line = -1;
    I.LineAt(at, file, line);
    info.fileIndex = file;
    info.line = line;
    return true;
}

std::vector<LocalVar> Vm::GetLocals(int task, int level) const {
    auto& I = *impl_;
    std::vector<LocalVar> out;
    if (level < 0 || level >= StackDepth(task) || !I.prog) {
        return out;
    }
    const Frame& f = I.tasks[task].frames[level];
    if (f.sub < 0) {
        return out;
    }
    const SubInfo& s = I.prog->subs[f.sub];
    for (size_t i = 0; i < s.localNames.size() && out.size() < 30; ++i) {
        out.push_back(LocalVar{s.localNames[i], f.base[s.localSlots[i]]});
    }
    return out;
}

int Vm::GetStringType(std::string_view word, int fileIndex, int& type, double& value) {
    auto& I = *impl_;
    std::string w = Upper(Trim(word));
    value = 0;
    if (w.empty()) {
        return kErrUnknownWord;
    }
    // Locals of the stopped task's innermost call in that file.
    int st = I.stopTask;
    if (st >= 0 && I.tasks[st].active && I.prog) {
        const Frame& f = I.tasks[st].frames[I.tasks[st].depth - 1];
        if (f.file == fileIndex && f.sub >= 0) {
            const SubInfo& s = I.prog->subs[f.sub];
            for (size_t i = 0; i < s.localNames.size(); ++i) {
                if (s.localNames[i] == w) {
                    type = 2;
                    value = f.base[s.localSlots[i]];
                    return kOk;
                }
            }
            for (const auto& a : s.localArrays) {
                if (a.name == w) {
                    type = 2;
                    value = f.base[a.slot];
                    return kOk;
                }
            }
        }
    }
    auto fromSym = [&](const Sym& s) {
        switch (s.kind) {
        case Sym::Var:
            type = 2;
            value = I.vars[s.index];
            return true;
        case Sym::Array:
            type = 2;
            value = I.arrays[s.index];
            return true;
        case Sym::Const:
            type = 2;
            value = s.value;
            return true;
        case Sym::Sub:
        case Sym::Label:
            type = 3;
            return true;
        }
        return false;
    };
    if (I.prog) {
        if (fileIndex >= 0 && fileIndex < static_cast<int>(I.prog->files.size())) {
            const auto& names = I.prog->files[fileIndex].names;
            if (auto it = names.find(w); it != names.end() && fromSym(it->second)) {
                return kOk;
            }
        }
        if (auto it = I.prog->globals.find(w); it != I.prog->globals.end() && fromSym(it->second)) {
            return kOk;
        }
    }
    if (FindAxisParam(w) >= 0) {
        type = 4;
        return kOk;
    }
    static const char* const kRegisters[] = {
        "VR", "TABLE", "IN", "OP", "AIN", "AOUT", "MODBUS_BIT", "MODBUS_REG", "MODBUS_IEEE"};
    for (const char* r : kRegisters) {
        if (w == r) {
            type = 2;
            return kOk;
        }
    }
    return kErrUnknownWord;
}

} // namespace tvbasic
