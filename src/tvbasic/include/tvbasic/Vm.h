#pragma once
// The TvBasic virtual machine: runs a compiled Program in task slots,
// round-robin, against an IMachine, and carries the debugger.
//
// Threading: not thread-safe. The controller calls every member from the
// one thread that also calls Tick() (or under its own lock).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tvbasic/IMachine.h"
#include "tvbasic/Program.h"

namespace tvbasic {

struct FileAst;

struct VmConfig {
    int taskSlots = 10;         // tasks 0..slots-2 run programs, the last one commands
    int maxBreakpoints = 64;    // AddBreakpoint answers kErrBreakpointsFull beyond
    int sliceStatements = 4000; // loop passes (backward jumps) a task may make in one tick
};

// Where PRINT output and run-time error lines go (the message buffer).
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // Text printed by `task`, line ends included ("\n").
    virtual void Print(int task, std::string_view text) = 0;
    // A run-time error stopped `task`; `line` is the one-line message
    // ERROR 3012: array index out of range, task:0, file:"main.bas" line:12
    // (without a line end). Tests also get the parts.
    virtual void RuntimeError(int task, int code, std::string_view line) = 0;
};

// The states as the controller reports them (TVL_GetState, TVL_GetTaskState):
// kStateIdle, kStateRunning, kStatePaused, kStateError and kTaskStopped,
// kTaskRunning, kTaskPaused, numbered in common/tarvel_codes.def.
#define LIBRARY_CODE(name, number, description)
#define LANGUAGE_CODE(name, number, description)
#define SHARED_CODE(name, languageName, number, description)
#define CONTROLLER_STATE(name, languageName, number, word) kState##languageName = number,
#define TASK_STATE(name, languageName, number, word)
enum ControllerState : int {
#include "common/tarvel_codes.def"
};
#undef CONTROLLER_STATE
#undef TASK_STATE
#define CONTROLLER_STATE(name, languageName, number, word)
#define TASK_STATE(name, languageName, number, word) kTask##languageName = number,
enum TaskState : int {
#include "common/tarvel_codes.def"
};
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
#undef TASK_STATE

enum StepMode : int { kStepInto = 1, kStepOver = 2, kStepOut = 3, kStepToLine = 4 };

struct TaskInfo {
    int state = kTaskStopped; // a TaskState
    int fileIndex = -1;       // file of the innermost level, -1 when none
    int line = -1;            // zero-based line about to run, -1 when the task holds no program
    int stackDepth = 0;       // levels: 1 for main code, +1 per SUB call
};

struct StackLevelInfo {
    std::string subName; // empty for a file's main code
    int fileIndex = -1;
    int line = -1; // zero-based; for outer levels the line of the call
};

struct LocalVar {
    std::string name;
    double value = 0;
};

// A breakpoint's condition and hit count compiled against a program without
// a VM: a controller compiles while others use its VM, then sets it.
class PreparedBreakpoint {
public:
    PreparedBreakpoint();
    ~PreparedBreakpoint();
    PreparedBreakpoint(PreparedBreakpoint&&) noexcept;
    PreparedBreakpoint& operator=(PreparedBreakpoint&&) noexcept;
    // The program it was compiled against; null when none.
    const Program* CompiledFor() const;

private:
    friend class Vm;
    struct Data;
    std::unique_ptr<Data> data_;
};

class Vm {
public:
    Vm(IMachine& machine, IMessageSink& sink, VmConfig config = {});
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    const VmConfig& Config() const;
    int CommandTask() const; // the last slot

    // --- program ---
    // Stops every task and replaces the program. File and global variables
    // start at 0; breakpoints are kept and re-applied by file name.
    void Load(std::shared_ptr<const Program> program);
    // Loading another program compiles the breakpoints' conditions again. A
    // caller that must not compile while it holds the VM takes them first,
    // compiles them for the new program without the VM and hands them over;
    // any breakpoint changed meanwhile is compiled here.
    std::vector<PreparedBreakpoint> ConditionsToCompile() const;
    static void CompileConditions(const std::shared_ptr<const Program>& program,
                                  std::vector<PreparedBreakpoint>& conditions);
    void Load(std::shared_ptr<const Program> program, std::vector<PreparedBreakpoint> compiled);
    bool HasProgram() const;
    int FileIndex(std::string_view name) const; // "main" or "main.bas", -1 when none
    std::string FileName(int fileIndex) const;  // with extension

    // --- tasks ---
    // Starts every file whose autorun number is 0 or more in that task.
    int StartProgram();
    // Starts a file's main code in `task` (-1: the first free one). Returns
    // 0 and the task used, or an error code.
    int RunFile(int fileIndex, int task = -1, int* usedTask = nullptr);
    // Starts code of a file at a label or a SUB without parameters.
    int RunLabel(int task, int fileIndex, std::string_view label);
    int StopTask(int task);
    int PauseTask(int task);
    int ResumeTask(int task);
    int GetTaskState(int task) const; // a TaskState
    TaskInfo GetTaskInfo(int task) const;
    bool AnyTaskActive() const; // any task not stopped
    // Stops every task and cancels all motion (controller STOP).
    void StopAll();
    // Pauses and resumes the whole program (controller PAUSE / RESUME).
    void PauseAll();
    void ResumeAll();
    int GetControllerState() const; // a ControllerState

    // --- scheduling ---
    // One servo tick: every runnable task runs, in task order, until it
    // waits, ends or used its slice. Returns true when some task could still
    // run at once (so the caller may tick again without waiting).
    bool Tick();
    // Ticks until every task waits or stopped, at most `maxTicks`.
    // Returns true when everything waits or stopped.
    bool RunUntilIdle(int maxTicks = 1000000);
    // Earliest controller time at which a waiting task wakes from DELAY, or
    // -1 when none waits on time (others may wait for axes, inputs...).
    int64_t NextWakeTime() const;
    // True when no task can run before NextWakeTime() or a change in the
    // machine (every active task waits on DELAY, WAIT or a move).
    bool AllWaiting() const;

    // --- commands ---
    // Runs one command line in the command task: "?expr", "?a, b", "?*SPEED",
    // "VR(1)=3", "RUN \"main\", 2", "file_port=1" ... The reply receives what
    // the command prints (or "ERROR nnnn: text" when it fails). A command
    // that has to wait (DELAY, a MOVE for a free move slot) goes on in later
    // ticks; until it ends, other commands get kErrCommandBusy, but queries
    // ("?...") are answered meanwhile. Returns 0 or a code.
    int Execute(std::string_view command, std::string& reply);
    int CurrentFile() const; // set by file_port=n, 0 at start

    // --- debugger ---
    // Breakpoints by file (named with or without ".bas") and zero-based line.
    int AddBreakpoint(std::string_view file, int line);
    // Adds a breakpoint where the loaded program can stop for one asked on
    // line of file: line itself when a statement starts there, else the next
    // line of that file where one does. placed says which line that is, -1
    // when no line from there on holds a statement (the breakpoint is kept on
    // line then and never stops). kErrUnknownFile, with nothing added, when
    // no program is loaded or it has no file of that name.
    int PlaceBreakpoint(std::string_view file, int line, int& placed);
    int DeleteBreakpoint(std::string_view file, int line);
    void ClearBreakpoints();
    // Gives a breakpoint (added when absent) a condition, a TvBasic
    // expression read in the scope of its line, and a hit count: it stops
    // only on passes where the condition is not 0 (an empty condition always
    // holds) and, with a hit count n > 0, on the n-th such pass only. The
    // pass count restarts here and when a program is loaded. SUB calls are
    // refused. Returns 0, or a code with the compiler's message.
    int SetBreakpointCondition(std::string_view file, int line, std::string_view condition,
                               int hitCount, std::string* message = nullptr);
    // The same in two steps. The first compiles against `program` (what
    // LoadedProgram() gave; null when none) and touches no VM, so it needs
    // none of the VM's guards. The second sets it, when the VM still holds
    // that program: else it answers kErrUnknownWord and nothing changes.
    static int PrepareBreakpointCondition(std::shared_ptr<const Program> program,
                                          std::string_view file, int line,
                                          std::string_view condition, int hitCount,
                                          PreparedBreakpoint& out, std::string* message = nullptr);
    int SetBreakpointCondition(PreparedBreakpoint&& prepared);
    std::shared_ptr<const Program> LoadedProgram() const;
    // Runs the paused `task` in step mode 1-4 while the others stay paused;
    // mode 4 runs to (fileIndex, line). Returns 0 or a code.
    int Step(int task, int mode, int fileIndex = -1, int line = -1);
    // The task that hit a breakpoint or ended a step, -1 when none.
    int StopPauseTask() const;
    int StackDepth(int task) const;
    bool GetStackLevel(int task, int level, StackLevelInfo& info) const;
    // Parameters first, then LOCAL names; at most 30.
    std::vector<LocalVar> GetLocals(int task, int level) const;
    // Evaluates an expression as "?expr" does: in the innermost call of the
    // stopped task when its file is the current file, then the current
    // file, then globally. Returns 0 and the value, or an error code.
    int Evaluate(std::string_view expr, double& value);
    // Type of a word seen from a file: 2 (and the value) for a variable,
    // array or register, 4 for an axis parameter, 3 for a SUB or label.
    // Returns 0, or an error code when the word names nothing.
    int GetStringType(std::string_view word, int fileIndex, int& type, double& value);

private:
    // Runs a command line's statements in the command task, which is free. mustFinish: one
    // that would wait or run long is stopped and answered kErrCommandBusy.
    int RunCommandLine(const FileAst& statements, std::string& reply, bool mustFinish);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The text PRINT writes for a number: whole numbers as integers, others
// with four decimals.
std::string FormatNumber(double value);
// The same, appended to out.
void AppendNumber(std::string& out, double value);

} // namespace tvbasic
