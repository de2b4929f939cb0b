// The task and scheduling interface of the VM.
#include "VmImpl.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Parser.h"

namespace tvbasic {

// Writes v in the language's number format: nan and inf by name, whole values with no decimals and
// all others with four decimals. For example, 2.5 gives 2.5000 and -3 gives -3.
void AppendNumber(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "inf" : "-inf";
        return;
    }
    // Room for the longest whole double (309 digits and a sign).
    char buf[320];
    char* end = nullptr;
    if (v == std::trunc(v)) {
        // Every digit of the whole number, as "%.0f" would print it; -0 prints as 0.
        if (std::fabs(v) < 0x1p63) {
            // Whole values below 2^63 in magnitude fit int64_t exactly, and converting -0.0 gives
            // integer 0.
            end = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v)).ptr;
        } else {
            end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0).ptr;
        }
    } else {
        // Rounded at the fourth decimal from the exact binary value, as "%.4f" would.
        end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr;
        // A small negative such as -0.00001 rounds to -0.0000, which is printed without its sign.
        if (end - buf == 7 && std::memcmp(buf, "-0.0000", 7) == 0) {
            out += "0.0000";
            return;
        }
    }
    out.append(buf, end);
}

std::string FormatNumber(double v) {
    std::string text;
    AppendNumber(text, v);
    return text;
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
    Load(std::move(program), {});
}

void Vm::Load(std::shared_ptr<const Program> program, std::vector<PreparedBreakpoint> compiled) {
    // Tasks are stopped before the program changes under them.
    StopAll();
    // This is pointer identity: reloading the same Program object keeps the conditions compiled
    // for it.
    const bool sameProgram = program == impl_->prog;
    impl_->prog = std::move(program);
    // The VM runs its own copy of the code, so breakpoint patches never touch the shared Program.
    // A null program leaves empty code, variables and arrays.
    impl_->code = impl_->prog ? impl_->prog->code : std::vector<int32_t>{};
    impl_->vars.assign(impl_->prog ? impl_->prog->varNames.size() : 0, 0.0);
    impl_->arrays = ZeroedVector<double>(impl_->prog ? impl_->prog->arrayData : 0);
    // The patch list describes the old copy, so it is cleared before ApplyBreakpoints patches the
    // new one.
    impl_->patched.clear();
    impl_->currentFile = 0;
    impl_->ApplyBreakpoints();
    // Conditions are read against the new program's names: compiled already
    // when the program is the same or when the caller compiled them for it.
    for (auto& b : impl_->breakpoints) {
        // Every breakpoint's hit count restarts on each load.
        b.hits = 0;
        if (sameProgram || b.condition.empty()) {
            continue;
        }
        // A prepared condition is used only if it was compiled for this exact program and still
        // matches the breakpoint's file, line and text. Each match is erased once taken, so two
        // equal breakpoints each need their own prepared entry.
        auto match = std::find_if(compiled.begin(), compiled.end(), [&](const auto& p) {
            const Breakpoint& c = p.data_->breakpoint;
            return p.data_->program == impl_->prog && c.file == b.file && c.line == b.line &&
                   c.condition == b.condition;
        });
        if (match != compiled.end()) {
            b.compiled = std::move(match->data_->breakpoint.compiled);
            compiled.erase(match);
        } else {
            std::string ignored; // the breakpoints changed since they were taken
            CompileCondition(impl_->prog.get(), b, ignored);
        }
    }
}

std::vector<PreparedBreakpoint> Vm::ConditionsToCompile() const {
    // First step of compiling conditions outside Load: copies of every breakpoint with a
    // condition, for CompileConditions to compile against a program and for Load to pick up.
    std::vector<PreparedBreakpoint> out;
    for (const auto& b : impl_->breakpoints) {
        if (!b.condition.empty()) {
            PreparedBreakpoint p;
            p.data_ = std::make_unique<PreparedBreakpoint::Data>();
            p.data_->breakpoint = Breakpoint{b.file, b.line, b.condition, b.hitCount, 0, {}};
            out.push_back(std::move(p));
        }
    }
    return out;
}

void Vm::CompileConditions(const std::shared_ptr<const Program>& program,
                           std::vector<PreparedBreakpoint>& conditions) {
    for (auto& p : conditions) {
        std::string ignored; // refused ones stay as they are: Load reads them as not compiled
        CompileCondition(program.get(), p.data_->breakpoint, ignored);
        // Tags each condition with the program, which Load compares by pointer.
        p.data_->program = program;
    }
}

bool Vm::HasProgram() const {
    return impl_->prog != nullptr;
}

int Vm::FileIndex(std::string_view name) const {
    if (!impl_->prog) {
        return -1;
    }
    // Both sides are compared by FileKey. The first matching file wins, and -1 is returned when
    // none matches.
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
    // Files start in program order, each on its autorun task. The first failure is returned, and
    // files started before it keep running.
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
    // Tasks from CommandTask() upwards are refused here.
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
    // File-scope names are looked up in upper case, so the label is upper-cased first.
    auto it = names.find(Upper(label));
    if (it == names.end()) {
        return kErrUnknownLabel;
    }
    // A label runs in its file's main code, with the file's main frame and no SUB index.
    if (it->second.kind == Sym::Label) {
        return I.StartAt(task, I.code.data() + it->second.index, fileIndex, -1,
                         I.prog->files[fileIndex].mainFrame);
    }
    // A Sub symbol whose size is 0 starts at its entry, in the SUB's own file and frame; every
    // other symbol gives kErrUnknownLabel.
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
    // Only an active task is marked paused, while ResumeTask clears the mark whatever the task's
    // state.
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
    // The location comes from the pc's line entry. Where the pc maps to no line, only the file of
    // the innermost frame is reported.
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
    // Each task is stopped before the global pause, error and stop-task state is cleared and the
    // machine itself is stopped.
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
        // Clearing step modes lets GetControllerState report the pause, which it does only while
        // no active task is stepping.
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
    // Precedence is paused, then error, then running or idle. A pause with no active program task
    // reports error or idle instead.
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
    // Returns true as soon as a Tick reports nothing left to do. It returns false when maxTicks
    // ticks pass first, and at once when maxTicks is 0 or less.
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
        // Earliest wake time among active tasks in a delay, or -1 when no task waits on a delay.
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
        // Tasks that cannot run are ignored, so with none runnable the answer is true. A runnable
        // task that is not waiting, or one whose delay has expired, makes it false; other wait
        // kinds count as waiting.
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

} // namespace tvbasic
