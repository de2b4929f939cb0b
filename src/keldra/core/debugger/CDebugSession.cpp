/*
 * Holds the debugger's view of a controller program: debug mode and attachment flags, task slots
 * with their stacks and locals, watch values, and breakpoints kept in step between the project and
 * the controller. Follow is the polling entry point: it rereads the tasks, and on the first stop
 * after running it attaches, selects the stopped task, shows its source and evaluates the watches.
 * Go, Step, Run to Cursor and Reset Program detach at once, which raises every change flag;
 * TakeFlag reports a flag and lowers it. Breakpoints land where the controller places them or, for
 * controllers answering with a protocol-version error, on lines found by an own compile in
 * CCodeLines.
 */
#include "debugger/CDebugSession.h"

#include "common/TextUtil.h"
#include "controller/CControllerLink.h"
#include "debugger/InlineValues.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <algorithm>
#include <cstdio>

namespace {

// The translated text with %1, %2 ... replaced by values.
std::string FillIn(std::string text, const std::vector<std::string>& values) {
    // Each search resumes past the inserted value, so a value holding its own mark is not replaced
    // again: with %1 set to "a%1", "x %1" becomes "x a%1".
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + values[i].size()))
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}

} // namespace

CDebugSession::CDebugSession(CControllerLink& link, CProject& project, CLangTable& lang,
                             IDebugHost* host)
    : m_link(link), m_project(project), m_lang(lang), m_host(host), m_tasks(kMaxTasks) {
    // Registers with the project as its controller and watch list; the destructor undoes both.
    m_project.SetController(this);
    m_project.SetWatchList(&m_watches);
    // Leave debug mode while the handle still works, so that the breakpoints
    // are cleared on the controller too.
    m_link.SetCloseHook([this](bool lost) {
        // The hook fires on any close; outside debug mode there is nothing to undo.
        if (!m_debug)
            return;
        if (lost)
            Log("Debug mode ended: the connection to the controller was lost.\r\n");
        Leave();
    });
}

CDebugSession::~CDebugSession() {
    // Removing the hook first keeps a later close from calling into a destroyed session.
    m_link.SetCloseHook(nullptr);
    m_project.SetWatchList(nullptr);
    m_project.SetController(nullptr);
}

void CDebugSession::Log(const std::string& text) {
    if (m_host)
        m_host->Log(text);
}

void CDebugSession::RaiseAll() {
    m_flags.fill(true);
}

bool CDebugSession::TakeFlag(Flag flag) {
    bool raised = m_flags[flag];
    m_flags[flag] = false;
    return raised;
}

// ---------------------------------------------------------------- debug mode

bool CDebugSession::Enter() {
    if (!m_link.IsConnected())
        return false;
    m_debug = true;
    m_attached = false;
    m_listed.clear();
    // Only the first m_taskCount slots are reset here and read later; the rest keep whatever they
    // held.
    m_taskCount = std::min<int>(m_link.Spec().taskSlots, kMaxTasks);
    for (int i = 0; i < m_taskCount; ++i) {
        TaskSlot& slot = m_tasks[i];
        slot.task = i;
        // Stopped with line -1 is the state that RefreshTasks leaves out of the listed tasks.
        slot.state = TVL_TASK_STOPPED;
        slot.line = -1;
        slot.stackDepth = 0;
        slot.fileIndex = 0;
        slot.fileName.clear();
    }
    m_watches.ForgetValues();
    // The own compile used for older controllers is redone at the next placement.
    m_codeLinesCurrent = false;
    RaiseAll();
    return true;
}

void CDebugSession::Leave() {
    // Leaving does not resume the program: a paused one stays paused.
    int state = kStateNoController;
    // The state is read before the flags change, so the host can be told that the program stays
    // paused; a failed read counts as not paused.
    bool paused = m_link.IsConnected() && m_link.ReadState(state) == 0 && state == kStatePaused;
    m_debug = false;
    m_attached = false;
    if (m_host) {
        m_host->DebugModeEnded();
        if (paused)
            m_host->ProgramLeftPaused();
    }
    m_watches.ForgetValues();
    RaiseFlag(WatchesChanged);
    m_link.BreakClear();
}

bool CDebugSession::IsDebugging() const {
    return m_debug && m_link.IsConnected();
}

void CDebugSession::SetAttached(bool attached) {
    // Attaching applies the current file again, so file_port follows and the watches are
    // re-evaluated if its index changed; detaching raises every flag and tells the host only when
    // it really was attached.
    bool wasAttached = m_attached;
    m_attached = attached;
    if (attached) {
        SetCurrentFile(m_currentFile);
        return;
    }
    RaiseAll();
    if (wasAttached && m_host)
        m_host->ProgramResumed();
}

bool CDebugSession::Follow(int controllerState) {
    if (!IsDebugging())
        return false;
    RefreshTasks();
    // Idle counts as stopped alongside paused; attaching happens only on the first stopped poll
    // after running, while later stopped polls just refresh the tasks.
    bool stopped = controllerState == kStateIdle || controllerState == kStatePaused;
    if (stopped && !m_attached) {
        SetAttached(true);
        ReadStoppedTask();
        SelectTask(m_stoppedTask);
        // A pause in a task that is not listed shows the first listed one.
        if (FindShownRow() < 0 && !m_listed.empty())
            m_selectedTask = m_listed.front();
        ShowSelectedTask();
        EvaluateWatches();
        if (m_host)
            m_host->ProgramStopped();
        return true;
    }
    // A running report while attached detaches, which raises every flag and tells the host the
    // program resumed.
    if (controllerState == kStateRunning && m_attached)
        SetAttached(false);
    return false;
}

// ---------------------------------------------------------------- running

void CDebugSession::Go() {
    // Detaching right after the command, without waiting for a poll, lets the next stopped state
    // attach again through Follow.
    m_link.Resume();
    SetAttached(false);
}

void CDebugSession::Pause() {
    m_link.Pause();
}

void CDebugSession::ResetProgram() {
    if (!m_link.IsConnected())
        return;
    m_link.Stop();
    m_link.RunStoredProgram();
    // The breakpoints are sent again after the restart, which also marks the own compile for older
    // controllers as stale.
    ResendBreaks();
    SetAttached(false);
}

void CDebugSession::Step(StepKind kind) {
    if (!m_link.IsConnected())
        return;
    // Steps act on the selected task; the zeros fill the places where Run to Cursor passes a file
    // index and a line.
    m_link.StepRun(m_selectedTask, static_cast<int>(kind), 0, 0);
    SetAttached(false);
}

bool CDebugSession::RunToCursor(const std::string& path, int line) {
    std::string name = m_project.RelativeName(path);
    // Nothing is sent when the path is outside the project or the controller's program holds no
    // file of that name.
    if (name.empty())
        return false;
    int index = m_link.FileIndexOf(name);
    if (index < 0)
        return false;
    m_link.StepRun(m_selectedTask, TVL_STEP_RUN_TO, index, line);
    SetAttached(false);
    return true;
}

bool CDebugSession::HoverValue(const std::string& word, std::string& text) {
    if (!m_link.IsConnected() || !m_attached)
        return false;
    int type = 0;
    double value = 0;
    // Only while attached: a value shows with four decimals, so 2.5 shows as 2.5000; a parameter
    // shows as the word Parameter, and any other type gives nothing.
    if (m_link.GetStringType(word, m_currentFileIndex, type, value) != 0)
        return false;
    if (type == TVL_STRTYPE_VALUE) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.4f", value);
        text = buffer;
        return true;
    }
    if (type == TVL_STRTYPE_PARAMETER) {
        text = "Parameter";
        return true;
    }
    return false;
}

std::string CDebugSession::InlineValuesText(const std::string& lineText,
                                            const std::string& fileVariables) {
    if (!IsDebugging() || !m_attached)
        return {};
    return InlineValues::Text(lineText, [&](const std::string& name, double& value) {
        return VariableValue(name, fileVariables, value);
    });
}

bool CDebugSession::VariableValue(const std::string& name, const std::string& fileVariables,
                                  double& value) {
    // Lookup order: locals of the selected stack level (names compared without case), then names
    // in fileVariables evaluated as a query, then whatever the controller reports as a value.
    if (m_selectedTask >= 0 && m_selectedTask < m_taskCount && m_selectedLevel >= 0 &&
        m_selectedLevel < std::min(m_tasks[m_selectedTask].stackDepth, TaskSlot::kMaxLevels)) {
        const StackLevel& level = m_tasks[m_selectedTask].levels[m_selectedLevel];
        for (int i = 0; i < std::min(level.localCount, StackLevel::kMaxLocals); ++i)
            if (TextUtil::EqualNoCase(level.locals[i].name, name)) {
                value = level.locals[i].value;
                return true;
            }
    }
    std::string lower = TextUtil::ToLower(name);
    // fileVariables is matched as space-separated lower-case names, each of which must be followed
    // by a space; the added leading space lets the first one match, so "i j " finds "i".
    if ((" " + fileVariables).find(" " + lower + " ") != std::string::npos) {
        std::string error;
        return Evaluate(name, value, error);
    }
    // Names the label index does not know (a FOR counter, a name used
    // without DIM): the controller says whether it is a variable. Keywords
    // and axis parameters are not variables, and are never run.
    int type = 0;
    return m_link.GetStringType(name, m_currentFileIndex, type, value) == 0 &&
           type == TVL_STRTYPE_VALUE;
}

bool CDebugSession::CanStep() const {
    return IsDebugging() && !SelectedTaskIdle();
}

void CDebugSession::SetCurrentFile(const std::string& name) {
    int index = m_link.FileIndexOf(name);
    m_currentFile = name;
    bool changed = index != m_currentFileIndex;
    m_currentFileIndex = index;
    if (!m_link.IsConnected())
        return;
    // The watches are re-evaluated only when attached and the file index actually changed.
    m_link.ExecuteNoAck("file_port=" + std::to_string(index), 500);
    if (m_attached && changed)
        EvaluateWatches();
}

// ---------------------------------------------------------------- breakpoints

bool CDebugSession::ToggleBreakpoint(const std::string& path, int line) {
    // A breakpoint already on the line is always removed, and from the controller too while
    // debugging.
    if (m_project.FindBreakpoint(path, line) >= 0) {
        m_project.RemoveBreakpoint(path, line);
        if (IsDebugging())
            DeleteBreak(path, line);
        return true;
    }
    if (IsDebugging()) {
        int placed = line;
        // The line is checked for code only while debugging; when placement fails or no line from
        // there on holds code, the breakpoint is still added on the requested line.
        if (AddBreak(path, line, placed) == 0 && placed != CCodeLines::kNoCode && placed != line) {
            // Toggling above a breakpoint whose line it would go to takes that one away.
            if (m_project.FindBreakpoint(path, placed) >= 0) {
                m_project.RemoveBreakpoint(path, placed);
                DeleteBreak(path, placed);
                return true;
            }
            LogPlacement(
                m_lang.DialogText("%1 line %2 holds no code: the breakpoint moves to line %3."),
                path, line, placed);
            line = placed;
        }
    }
    return m_project.AddBreakpoint(path, line);
}

bool CDebugSession::EnableBreakpoint(const std::string& path, int line, bool enabled) {
    int index = m_project.FindBreakpoint(path, line);
    if (index < 0)
        return false;
    // Nothing reaches the controller unless the enabled state flips; enabling goes through
    // SendListedBreak, which may move the breakpoint, and the host hears of a move.
    bool changed = (m_project.Breakpoints()[index].enabled != 0) != enabled;
    m_project.SetBreakpointEnabled(path, line, enabled);
    if (changed && IsDebugging()) {
        if (!enabled)
            DeleteBreak(path, line);
        else if (SendListedBreak(path, line) && m_host)
            m_host->BreakpointsMoved();
    }
    return true;
}

bool CDebugSession::ClearBreakpoints() {
    m_project.ClearBreakpoints();
    if (IsDebugging())
        m_link.BreakClear();
    return true;
}

void CDebugSession::ReplaceBreakpoints(const std::vector<Breakpoint>& breakpoints) {
    m_project.ReplaceBreakpoints(breakpoints);
    if (IsDebugging())
        ResendBreaks();
}

std::string CDebugSession::BreakFileName(const std::string& path) const {
    std::string name = m_project.RelativeName(path);
    // For files of type 1 the name loses its last four characters, so a ten-character name keeps
    // six; shorter names stay whole.
    if (!name.empty() && CProject::FileTypeOf(path) == 1 && name.size() >= 4)
        name.resize(name.size() - 4);
    return name;
}

int CDebugSession::PlaceByOwnCompile(const std::string& path, int line) {
    // Only BASIC files are placed. The compile runs once until Enter or ResendBreaks clears
    // m_codeLinesCurrent, and a failed compile makes Place return the line unchanged.
    if (CProject::FileTypeOf(path) != FileTypeBasic)
        return line;
    if (!m_codeLinesCurrent) {
        m_codeLines.Refresh(m_project.Files());
        m_codeLinesCurrent = true;
    }
    return m_codeLines.Place(m_project.RelativeName(path), line);
}

int CDebugSession::AddBreak(const std::string& path, int line, int& placed) {
    // A file outside the project counts as success with the line unchanged, and nothing is sent.
    placed = line;
    std::string name = BreakFileName(path);
    if (name.empty())
        return 0;
    // The controller answers -1, as CCodeLines::kNoCode, for no code from line on.
    int code = m_link.BreakAddPlaced(name, line, placed);
    if (code == TVL_ERR_PROTOCOL_VERSION) {
        // An older controller takes the line it is given: find the one with code ourselves.
        placed = PlaceByOwnCompile(path, line);
        // When no line from here on holds code, the breakpoint still goes on the requested line,
        // while placed reports kNoCode.
        code = m_link.BreakAdd(name, placed == CCodeLines::kNoCode ? line : placed);
    }
    // A full table is shown to the user with the controller's limit; other errors only go to the
    // log, with the line shown one-based.
    if (code == TVL_ERR_BREAK_TABLE_FULL) {
        m_lang.ShowMessage(
            m_lang.DialogText("The breakpoints count more the controller max support") + "(" +
                std::to_string(m_link.Spec().maxBreakpoints) + ").",
            kMbOk | kMbIconWarning);
    } else if (code != 0) {
        Log("file:" + m_project.RelativeName(path) + " line:" + std::to_string(line + 1) +
            " add break failed:" + std::to_string(code) + ".\r\n");
    }
    // After any failure callers see placed equal to line, so no move is logged.
    if (code != 0)
        placed = line;
    return code;
}

void CDebugSession::SendCondition(const std::string& path, int line) {
    const std::string name = BreakFileName(path);
    int index = m_project.FindBreakpoint(path, line);
    if (index < 0 || name.empty())
        return;
    const Breakpoint& bp = m_project.Breakpoints()[index];
    // There is nothing to send for a breakpoint with no condition and no positive hit count.
    if (bp.condition.empty() && bp.hitCount <= 0)
        return;
    // A condition refused now (the program changed under it) leaves a plain
    // breakpoint: say why in the output.
    std::string message;
    int refused = m_link.BreakSetCondition(name, line, bp.condition, bp.hitCount, message);
    if (refused != 0)
        Log("file:" + m_project.RelativeName(path) + " line:" + std::to_string(line + 1) +
            " condition refused: " + (message.empty() ? std::to_string(refused) : message) +
            "\r\n");
}

bool CDebugSession::SendListedBreak(const std::string& path, int line) {
    // Returns true only when the breakpoint moved in the project; an unmoved one gets its
    // condition sent on its own line.
    int placed = line;
    if (AddBreak(path, line, placed) != 0)
        return false;
    if (placed == line) {
        SendCondition(path, line);
        return false;
    }
    auto say = [&](const std::string& text) { LogPlacement(text, path, line, placed); };
    // With no code from here on, the breakpoint stays listed on its line and its condition is
    // still sent.
    if (placed == CCodeLines::kNoCode) {
        say(m_lang.DialogText(
            "%1 line %2 holds no code, nor does any line after it: the program cannot stop there."));
        SendCondition(path, line);
        return false;
    }
    if (m_project.FindBreakpoint(path, placed) >= 0)
        say(m_lang.DialogText(
            "%1 line %2 holds no code: its breakpoint joins the one on line %3."));
    else
        say(m_lang.DialogText("%1 line %2 holds no code: the breakpoint moves to line %3."));
    // MoveBreakpoint may merge into a breakpoint already on placed, so that one is looked up again
    // afterwards.
    m_project.MoveBreakpoint(path, line, placed);
    // Joined to a disabled one: that one stays as the user left it.
    int index = m_project.FindBreakpoint(path, placed);
    // A disabled target is taken off the controller, since AddBreak has already set it there.
    if (index >= 0 && !m_project.Breakpoints()[index].enabled)
        DeleteBreak(path, placed);
    else
        SendCondition(path, placed);
    return true;
}

bool CDebugSession::SetBreakpointCondition(const std::string& path, int line,
                                           const std::string& condition, int hitCount,
                                           std::string& error) {
    error.clear();
    int index = m_project.FindBreakpoint(path, line);
    if (index < 0)
        return false;
    std::string name = BreakFileName(path);
    // The controller must accept the condition first, and a refusal leaves the project unchanged
    // with the reason in error; with debug mode off or the breakpoint disabled, only the project
    // changes.
    if (IsDebugging() && m_project.Breakpoints()[index].enabled && !name.empty()) {
        int code = m_link.BreakSetCondition(name, line, condition, hitCount, error);
        if (code != 0)
            return false;
    }
    return m_project.SetBreakpointCondition(path, line, condition, hitCount);
}

int CDebugSession::DeleteBreak(const std::string& path, int line) {
    std::string name = BreakFileName(path);
    if (name.empty())
        return 0;
    return m_link.BreakDel(name, line);
}

std::string CDebugSession::LogName(const std::string& path) const {
    std::string name = m_project.RelativeName(path);
    return name.empty() ? path : name;
}

void CDebugSession::LogPlacement(const std::string& text, const std::string& path, int line,
                                 int placed) {
    Log(FillIn(text, {LogName(path), std::to_string(line + 1), std::to_string(placed + 1)}) +
        "\r\n");
}

void CDebugSession::ResendBreaks() {
    // An older controller's lines with code are those of the files as they are now.
    m_codeLinesCurrent = false;
    // The controller's table is emptied first, so only what this loop sends is set.
    m_link.BreakClear();
    bool moved = false;
    // A copy: entries move while the list is walked.
    const std::vector<Breakpoint> list = m_project.Breakpoints();
    // An entry that an earlier move merged away is no longer found and is skipped; the call stands
    // before || so it runs even once moved is true.
    for (const Breakpoint& bp : list)
        if (bp.enabled && m_project.FindBreakpoint(bp.path, bp.line) >= 0)
            moved = SendListedBreak(bp.path, bp.line) || moved;
    if (moved && m_host)
        m_host->BreakpointsMoved();
}

void CDebugSession::BreakpointsLoaded() {
    if (IsDebugging())
        ResendBreaks();
}

// ---------------------------------------------------------------- tasks

void CDebugSession::RefreshTasks() {
    if (!m_link.IsConnected())
        return;
    std::vector<int> listed;
    for (int i = 0; i < m_taskCount; ++i) {
        TaskStateRecord record;
        // A failed read stops the refresh midway: earlier slots are already updated, while later
        // ones and the listed order stay as before.
        if (m_link.ReadTaskState(i, record) != 0)
            return; // the previous values stay
        TaskSlot& slot = m_tasks[i];
        // The name comes from the link's file list when the index lies within it, else from the
        // record's own name.
        std::string fileName = record.fileIndex < static_cast<int>(m_link.Files().size())
                                   ? m_link.FileNameOf(record.fileIndex)
                                   : record.fileName;
        if (slot.line != record.line || slot.stackDepth != record.stackDepth ||
            slot.state != record.state || slot.task != i || slot.fileIndex != record.fileIndex ||
            slot.fileName != fileName) {
            RaiseFlag(TasksChanged);
            slot.line = record.line;
            slot.stackDepth = record.stackDepth;
            slot.state = record.state;
            slot.task = i;
            slot.fileIndex = record.fileIndex;
            slot.fileName = std::move(fileName);
        }
        // A task is listed unless it is stopped with no line, the state Enter gives every slot.
        if (record.state != TVL_TASK_STOPPED || record.line != -1)
            listed.push_back(i);
    }
    if (listed != m_listed)
        RaiseFlag(TasksChanged);
    m_listed = std::move(listed);
}

void CDebugSession::ReadStoppedTask() {
    int task = 0;
    // A failed read or an index out of range keeps the selected task as the stopped one.
    if (m_link.ReadStoppedTask(task) != 0 || task < 0 || task >= kMaxTasks)
        m_stoppedTask = m_selectedTask;
    else
        m_stoppedTask = task;
}

void CDebugSession::SelectTask(int task) {
    m_selectedTask = task;
    // Before attaching only the task is recorded; once attached, the level reset to -1 makes
    // RefreshLocals choose depth - 1, the last stored level.
    if (m_debug && m_attached) {
        RefreshStack();
        m_selectedLevel = -1;
        RefreshLocals();
        RaiseAll();
    }
}

bool CDebugSession::SelectLevel(int level) {
    if (!m_attached || m_selectedTask < 0 || m_selectedTask >= m_taskCount)
        return false;
    const TaskSlot& slot = m_tasks[m_selectedTask];
    if (level < 0 || level >= std::min(slot.stackDepth, TaskSlot::kMaxLevels))
        return false;
    if (level != m_selectedLevel) {
        m_selectedLevel = level;
        RefreshLocals();
        ShowSelectedLevel();
    }
    return true;
}

int CDebugSession::FindShownRow() const {
    auto at = std::find(m_listed.begin(), m_listed.end(), m_selectedTask);
    // The row is the task's position among the listed tasks, or -1 when it is not listed.
    return at == m_listed.end() ? -1 : static_cast<int>(at - m_listed.begin());
}

bool CDebugSession::SelectedTaskIdle() const {
    if (m_selectedTask < 0 || m_selectedTask >= kMaxTasks)
        return true;
    return m_tasks[m_selectedTask].state == TVL_TASK_STOPPED;
}

void CDebugSession::ShowSelectedTask() {
    if (m_selectedTask < 0 || m_selectedTask >= m_taskCount)
        return;
    const TaskSlot& slot = m_tasks[m_selectedTask];
    if (!slot.fileName.empty())
        m_project.GoToSource(slot.fileName, slot.line, kDebugPositionMark);
}

void CDebugSession::ShowSelectedLevel() {
    if (m_selectedTask < 0 || m_selectedTask >= m_taskCount || m_selectedLevel < 0)
        return;
    const StackLevel& level = m_tasks[m_selectedTask].levels[m_selectedLevel];
    if (!level.fileName.empty())
        m_project.GoToSource(level.fileName, level.line, kDebugPositionMark);
}

void CDebugSession::RefreshStack() {
    if (!m_link.IsConnected() || !m_attached || m_selectedTask < 0 || m_selectedTask >= m_taskCount)
        return;
    TaskSlot& slot = m_tasks[m_selectedTask];
    int depth = std::min(slot.stackDepth, TaskSlot::kMaxLevels);
    for (int i = 0; i < depth; ++i) {
        StackRecord record;
        // After a failed read the levels from there on lose their file names so they are not
        // shown, and StackChanged is not raised.
        if (m_link.ReadStackLevel(m_selectedTask, i, record) != 0) {
            for (int k = i; k < TaskSlot::kMaxLevels; ++k)
                slot.levels[k].fileName.clear();
            return;
        }
        StackLevel& level = slot.levels[i];
        level.level = i;
        level.subName = std::move(record.subName);
        level.fileName = m_link.FileNameOf(record.fileIndex);
        level.line = record.line;
    }
    RaiseFlag(StackChanged);
}

void CDebugSession::RefreshLocals() {
    if (!m_link.IsConnected() || !m_attached || m_selectedTask < 0 || m_selectedTask >= m_taskCount)
        return;
    TaskSlot& slot = m_tasks[m_selectedTask];
    int depth = std::min(slot.stackDepth, TaskSlot::kMaxLevels);
    // An unset or out-of-range level becomes the last stored one; with an empty stack it becomes
    // -1 and nothing is read.
    if (m_selectedLevel < 0 || m_selectedLevel >= depth)
        m_selectedLevel = depth - 1;
    if (depth == 0)
        return;
    StackLevel& level = slot.levels[m_selectedLevel];
    uint32_t index = TVL_ENUM_FIRST;
    int k = 0;
    // The enumeration starts at TVL_ENUM_FIRST and follows each reply's next index, stopping on an
    // error, on a next index above 30 or after kMaxLocals names; localCount is the number of names
    // taken.
    while (k < StackLevel::kMaxLocals) {
        uint32_t next = 0;
        double value = level.locals[k].value;
        std::string name;
        if (m_link.EnumLocal(index, m_selectedTask, m_selectedLevel, next, value, name) != 0 ||
            next > 30)
            break;
        level.locals[k].name = std::move(name);
        level.locals[k].value = value;
        index = next;
        ++k;
    }
    level.localCount = k;
    RaiseFlag(LocalsChanged);
}

// ---------------------------------------------------------------- watches

size_t CDebugSession::ShownWatchCount() const {
    // While debugging, at most kMaxEvaluatedWatches are shown, the same count EvaluateWatches
    // evaluates.
    return IsDebugging() ? std::min(m_watches.Size(), kMaxEvaluatedWatches) : 0;
}

bool CDebugSession::AddWatch(const std::string& expression) {
    return m_project.AddWatch(expression);
}

bool CDebugSession::RenameWatch(const std::string& oldExpression,
                                const std::string& newExpression) {
    return m_project.RenameWatch(oldExpression, newExpression);
}

bool CDebugSession::RemoveWatch(const std::string& expression) {
    return m_project.RemoveWatch(expression);
}

void CDebugSession::WatchesEdited() {
    if (m_attached)
        EvaluateWatches();
    RaiseFlag(WatchesChanged);
}

bool CDebugSession::EvaluateEntry(WatchEntry& entry) {
    double value = 0;
    std::string error;
    if (!Evaluate(entry.expression, value, error)) {
        entry.error = true; // a failed call keeps the last value
        entry.errorText = std::move(error);
        return false;
    }
    entry.error = false;
    entry.errorText.clear();
    entry.hasValue = true;
    entry.value = value;
    return true;
}

bool CDebugSession::Evaluate(const std::string& expression, double& value, std::string& error) {
    // A watch is evaluated as a "?" query; a refused command returns the link's refusal text, and
    // an unparsable reply returns the query with the reply, its line ends trimmed.
    std::string line = "?" + expression;
    CommandResult result = m_link.Execute(line, CommandUse::Watch);
    if (!result.Ok()) {
        error = result.refusal;
        return false;
    }
    if (!ParseQueryReply(result.reply, value)) {
        error = line + ": " + TrimLineEnds(result.reply);
        return false;
    }
    return true;
}

void CDebugSession::EvaluateWatches() {
    if (!m_link.IsConnected() || !m_attached)
        return;
    std::vector<WatchEntry>& entries = m_watches.Entries();
    size_t count = std::min(entries.size(), kMaxEvaluatedWatches);
    for (size_t i = 0; i < count; ++i)
        EvaluateEntry(entries[i]);
    RaiseFlag(WatchesChanged);
}

// ---------------------------------------------------------------- the library's side

bool CDebugSession::GetTvbGlobalDefine(const std::string& path, std::string& text) {
    return m_link.GetLibraryGlobals(path, text);
}

const ProjectImage* CDebugSession::ControllerImage() const {
    return m_link.ControllerImage();
}
