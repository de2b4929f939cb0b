#pragma once
// The state behind Vm: the program, variables, task slots, breakpoints and
// the scheduler's helpers. Vm.cpp has the task API, VmInterpreter.cpp the
// instruction loop, VmCommands.cpp commands and VmDebugger.cpp the debugger.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "Bytecode.h"
#include "CodeGen.h"
#include "ProgramImpl.h"
#include "Verifier.h"
#include "VmTask.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Vm.h"

namespace tvbasic {

namespace vmdetail {

enum class Exit { Yield, Wait, Ended, Error, Break, StepDone, Halt };

inline std::string Upper(std::string_view s) {
    std::string r(s);
    for (auto& c : r) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return r;
}

inline std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

// A breakpoint condition compiled against the loaded program. The task that
// reaches the breakpoint runs its code in place, on top of its own stack.
struct BreakCondition {
    std::shared_ptr<std::vector<int32_t>> code; // null: none, or not compiled
    std::vector<std::string> strings;
    int file = -1;
    int sub = -1;      // SUB whose frame the condition reads, -1 for main code
    int maxStack = 0;  // deepest the condition's code takes the evaluation stack
    std::string error; // why it could not be compiled against the program
};

struct Breakpoint {
    std::string file; // key: upper case, no ".BAS"
    int line;
    // A condition and a hit count make the breakpoint stop only when the
    // condition holds and on the hitCount-th such pass.
    std::string condition; // TvBasic expression, empty for none
    int hitCount = 0;      // 0: every pass
    int hits = 0;          // passes counted since set or loaded
    BreakCondition compiled;
};

// The name of a breakpoint's file as the program spells it ("main.bas"), as
// compile messages name it; key + ".bas" when the program has no such file.
std::string BreakpointFileName(const Program* prog, const std::string& key);

// Compiles a breakpoint's condition against a program (null: none loaded;
// the names of the SUB holding its line are visible). Touches no VM.
// Returns 0 or a code, with the compiler's message.
int CompileCondition(const Program* prog, Breakpoint& b, std::string& message);

} // namespace vmdetail
using namespace vmdetail;

struct PreparedBreakpoint::Data {
    Breakpoint breakpoint;
    std::shared_ptr<const Program> program; // compiled against
};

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
    ZeroedVector<double> arrays;
    std::vector<Task> tasks;
    // The command that waits in the command task while a query runs in its place.
    Task heldCommand;
    bool paused = false;
    bool errorState = false;
    int stopTask = -1;
    int currentFile = 0;
    int lastError = 0;
    using Breakpoint = vmdetail::Breakpoint;
    std::vector<Breakpoint> breakpoints;
    std::vector<int> patched;   // code positions turned into OP_STMTBP
    std::vector<int> patchedBp; // the breakpoint of each patched position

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
        patchedBp.clear();
        if (!prog || breakpoints.empty()) {
            return; // a program's load must not walk its line table for nothing
        }
        std::vector<std::string> fileKeys;
        for (const auto& f : prog->files) {
            fileKeys.push_back(FileKey(f.name));
        }
        for (size_t i = 0; i < prog->lines.size(); ++i) {
            const LineEntry& e = prog->lines[i];
            if (!e.first) {
                continue;
            }
            const std::string& key = fileKeys[prog->lineFile[i]];
            for (size_t bi = 0; bi < breakpoints.size(); ++bi) {
                const auto& b = breakpoints[bi];
                if (b.line == e.line && b.file == key && code[e.pc] == OP_STMT) {
                    code[e.pc] = OP_STMTBP;
                    patched.push_back(e.pc);
                    patchedBp.push_back(static_cast<int>(bi));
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
        if (ti != CommandTask() && !AnyProgramTaskActive()) {
            // A pause outlives no program: one that starts while nothing
            // runs (say after a stepped task ended) runs at once.
            paused = false;
            stopTask = -1;
        }
        ResetTask(t);
        t.active = true;
        t.baseAxis = 0;
        double* base = t.stack.data();
        std::fill(base, base + frameSize, 0.0);
        t.sp = base + frameSize + 1; // a spare slot: Run starts by taking the top from memory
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

    // The breakpoint patched in at code position pos, -1 for none.
    int BreakpointAt(int pos) const {
        for (size_t i = 0; i < patched.size(); ++i) {
            if (patched[i] == pos) {
                return patchedBp[i];
            }
        }
        return -1;
    }
    // Where a task at breakpoint bi, in a frame of SUB sub with room values
    // free above its stack, starts the breakpoint's condition; null with err
    // 0 when the breakpoint has none, else with the reason it cannot be read.
    const int32_t* ConditionEntry(int bi, int sub, ptrdiff_t room, int& err) const;
    // Counts a pass of breakpoint bi where its condition holds: whether the
    // task stops there.
    bool CountHit(int bi) {
        Breakpoint& b = breakpoints[bi];
        return b.hitCount <= 0 || ++b.hits == b.hitCount;
    }
    // Says why task ti stops at breakpoint bi: its condition failed with err.
    void ConditionFailed(int ti, int bi, int err);

    Exit Run(int ti, int budget);
    bool Tick();
};

} // namespace tvbasic
