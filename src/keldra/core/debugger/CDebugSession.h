#pragma once
// A debug session on the connected controller: debug mode, attaching to a
// stopped program, running and stepping, the breakpoints sent to the
// controller, the task table with call stacks and locals, and the one watch
// list with its values. It decides nothing about when to poll: the Task
// pane's timer calls Follow, the debug commands call the run verbs. No GUI
// code: the application is reached through IDebugHost, the controller only
// through CControllerLink's verbs. User-interface thread.

#include "controller/CommandPolicy.h"
#include "debugger/CCodeLines.h"
#include "debugger/CWatchList.h"
#include "debugger/DebugTypes.h"
#include "debugger/IDebugHost.h"
#include "project/IProjectController.h"

#include <array>
#include <string>
#include <vector>

class CControllerLink;
class CLangTable;
class CProject;

enum class StepKind { Into = 1, Over = 2, Out = 3 };

class CDebugSession : public IProjectController {
public:
    static constexpr int kMaxTasks = 50;
    // Only so many watches are evaluated and shown while debugging.
    static constexpr size_t kMaxEvaluatedWatches = 200;
    // CProject::GoToSource's mark for the current debug position.
    static constexpr int kDebugPositionMark = 2;

    // Takes the project's watch list and debugger seam and the link's close
    // hook for its lifetime.
    CDebugSession(CControllerLink& link, CProject& project, CLangTable& lang,
                  IDebugHost* host = nullptr);
    ~CDebugSession() override;
    CDebugSession(const CDebugSession&) = delete;
    CDebugSession& operator=(const CDebugSession&) = delete;

    void SetHost(IDebugHost* host) { m_host = host; }
    // Appends text to the output log.
    void Log(const std::string& text);

    // --- debug mode ---
    // False when not connected.
    bool Enter();
    void Leave();
    bool IsDebugging() const override;
    bool IsAttached() const { return m_attached; }
    void SetAttached(bool attached);
    // One look at the controller in debug mode, given the state just polled:
    // reads the tasks; when the program is idle or paused and not attached
    // yet, attaches to the stopped task, shows its line and evaluates the
    // watches (true is returned then); when it runs, detaches.
    bool Follow(int controllerState);

    // --- running (library results are left to the polling to show) ---
    void Go();
    void Pause();
    // Stops and starts the stored program again, paused at its start.
    void ResetProgram();
    void Step(StepKind kind);
    // False when the file of path is not part of the controller's program.
    bool RunToCursor(const std::string& path, int line);
    // Steps and Run to Cursor need a selected task that holds a program.
    bool CanStep() const;
    // The editor's hover text for a word while the program is stopped: its
    // value with four decimals, or "Parameter" for an axis parameter; false
    // when the controller reports neither (the label index speaks then).
    bool HoverValue(const std::string& word, std::string& text);
    // The values shown at the end of the current line while attached: the
    // names on lineText whose value is known, each from the selected level's
    // locals, else (for a name of fileVariables, the label index's variables
    // of the file, lower case and blank-separated) evaluated, else from what
    // the controller reports as a variable. Empty when not attached.
    std::string InlineValuesText(const std::string& lineText, const std::string& fileVariables);

    // --- the file the editor shows (the controller evaluates names in it) ---
    void SetCurrentFile(const std::string& name);
    const std::string& CurrentFileName() const { return m_currentFile; }
    int CurrentFileIndex() const { return m_currentFileIndex; }

    // --- breakpoints: the one door ---
    // The project keeps the list and its file as plain data; every change of
    // it goes through here and, while debugging, reaches the controller. The
    // controller says where a breakpoint takes effect: on a line without code
    // (blank, a comment, a declaration, a SUB header) it goes to the next line
    // with code, the log says so, and the project follows. An older
    // controller cannot say: our own compile of the project finds the line.
    // A new breakpoint set while debugging on a line without code goes to the
    // next line with code, where toggling again removes it.
    bool ToggleBreakpoint(const std::string& path, int line);
    bool EnableBreakpoint(const std::string& path, int line, bool enabled);
    bool ClearBreakpoints();
    // The list as the Edit Breakpoints dialog hands it back; sent again as a
    // whole while debugging.
    void ReplaceBreakpoints(const std::vector<Breakpoint>& breakpoints);
    // A breakpoint's condition (TvBasic, read by the controller; empty: none)
    // and hit count (stop on the n-th pass where it holds; 0: every one).
    // While debugging an enabled breakpoint is changed on the controller
    // first: a refused condition leaves the project as it was and error
    // holds the controller's message. False too when no breakpoint is there.
    bool SetBreakpointCondition(const std::string& path, int line, const std::string& condition,
                                int hitCount, std::string& error);
    // The name under which the controller knows a file; empty for files
    // outside the project folder.
    std::string BreakFileName(const std::string& path) const;
    // Sets a breakpoint on the controller (0 for a file outside the project);
    // placed: the line it took effect on, CCodeLines::kNoCode when no line
    // from there on holds code (it stays on line then). A full table and
    // other refusals are said to the user.
    int AddBreak(const std::string& path, int line, int& placed);
    int DeleteBreak(const std::string& path, int line);
    // Clears the controller's breakpoints and sends the project's enabled
    // ones again; those on lines without code move to where the controller
    // put them (said in the log).
    void ResendBreaks();
    // A project file was read while debugging: its breakpoints are sent.
    void BreakpointsLoaded() override;

    // --- tasks, call stack levels, locals ---
    void RefreshTasks();
    void ReadStoppedTask();
    void SelectTask(int task);
    // Chooses a call stack level of the selected task: reads its locals and
    // shows its line. False when the level is not on the stack.
    bool SelectLevel(int level);
    int FindShownRow() const;
    void RefreshStack();
    void RefreshLocals();
    bool SelectedTaskIdle() const;
    int TaskCount() const { return m_taskCount; }
    const TaskSlot& Task(int index) const { return m_tasks[index]; }
    const std::vector<int>& ListedTasks() const { return m_listed; }
    int SelectedTask() const { return m_selectedTask; }
    int SelectedLevel() const { return m_selectedLevel; }
    int StoppedTask() const { return m_stoppedTask; }
    // Shows the selected task's file and line, or that of the selected level.
    void ShowSelectedTask();
    void ShowSelectedLevel();

    // --- watches: the one list ---
    const CWatchList& Watches() const { return m_watches; }
    size_t ShownWatchCount() const;
    bool AddWatch(const std::string& expression);
    bool RenameWatch(const std::string& oldExpression, const std::string& newExpression);
    bool RemoveWatch(const std::string& expression);
    void EvaluateWatches();
    // One expression's value now (a hover, an inline value); the controller's
    // reason in error when it has none.
    bool Evaluate(const std::string& expression, double& value, std::string& error);
    void WatchesEdited() override;

    // Change flags: the panes redraw when one is set and clear it.
    enum Flag { TasksChanged, StackChanged, LocalsChanged, WatchesChanged, kFlagCount };
    bool TakeFlag(Flag flag);
    bool PeekFlag(Flag flag) const { return m_flags[flag]; }

    // The library's side of the project (label index of libraries, compare).
    bool GetTvbGlobalDefine(const std::string& path, std::string& text) override;
    const ProjectImage* ControllerImage() const override;

private:
    void RaiseFlag(Flag flag) { m_flags[flag] = true; }
    void RaiseAll();
    bool EvaluateEntry(WatchEntry& entry);
    bool VariableValue(const std::string& name, const std::string& fileVariables, double& value);
    // Sends the project's breakpoint at line and follows where the controller
    // put it: the project's entry moves there (joining one already there) and
    // its condition is sent. True when it moved.
    bool SendListedBreak(const std::string& path, int line);
    void SendCondition(const std::string& path, int line);
    // Where a breakpoint on line goes, from our own compile (an older controller).
    int PlaceByOwnCompile(const std::string& path, int line);
    // The file as the log names it: its project name, else its path.
    std::string LogName(const std::string& path) const;
    // Says in the log where a breakpoint went: text with %1 the file, %2 the
    // line asked for and %3 the line with code (one-based).
    void LogPlacement(const std::string& text, const std::string& path, int line, int placed);

    CControllerLink& m_link;
    CProject& m_project;
    CLangTable& m_lang;
    IDebugHost* m_host;

    bool m_debug = false;
    bool m_attached = false;
    int m_taskCount = 0;
    std::vector<TaskSlot> m_tasks; // kMaxTasks slots
    std::vector<int> m_listed;
    int m_selectedTask = 0;
    int m_selectedLevel = 0;
    int m_stoppedTask = 0;
    std::array<bool, kFlagCount> m_flags{};
    std::string m_currentFile;
    int m_currentFileIndex = 0;
    CWatchList m_watches;
    // Only for an older controller, compiled on first need in each resend.
    CCodeLines m_codeLines;
    bool m_codeLinesCurrent = false;
};
