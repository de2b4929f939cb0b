/*
 * Turns the debug session's state into the rows and cell texts of the Task and Watch panes, and
 * turns a chosen row or a finished edit back into session calls. Every function checks its row
 * against the current count again, so a pane asking for a stale row gets an empty text or false
 * instead of reaching into the session's arrays. The stack and locals appear only while debugging
 * and attached with a valid selected task. Stack rows run from the highest level index down
 * through StackLevelOfRow. Watch rows are the shown watches plus, while attached, one trailing
 * editable row.
 */
#include "debugger/DebugPaneRows.h"

#include "common/Codes.h"
#include "debugger/CDebugSession.h"
#include "tarvel.h"

#include <algorithm>
#include <cstdio>

namespace DebugPaneRows {

namespace {

std::string FileLine(const std::string& fileName, int line) {
    // Lines are kept zero-based and shown as the editor counts them.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ",line:%d", line + 1);
    return fileName + buffer;
}

std::string Number(double value) {
    char buffer[64];
    // Uses four decimals, so 1.5 reads "1.5000", the same form as the inline values.
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

bool SelectedTaskValid(const CDebugSession& session) {
    int task = session.SelectedTask();
    return task >= 0 && task < session.TaskCount();
}

// The selected task's stack depth as far as it is kept.
int Depth(const CDebugSession& session) {
    // The clamp keeps an out-of-range reported depth from indexing past the levels array; 35
    // becomes 30 and -2 becomes 0.
    return std::clamp(session.Task(session.SelectedTask()).stackDepth, 0, TaskSlot::kMaxLevels);
}

// The stack and locals are shown only while attached to a listed, valid task.
bool ShowsStack(const CDebugSession& session) {
    return session.IsDebugging() && session.IsAttached() && SelectedTaskValid(session) &&
           !session.ListedTasks().empty();
}

const StackLevel* SelectedLevel(const CDebugSession& session) {
    if (!ShowsStack(session))
        return nullptr;
    int level = session.SelectedLevel();
    // The selected level must lie inside the kept depth before a pointer to its slot is handed
    // out.
    if (level < 0 || level >= Depth(session))
        return nullptr;
    return &session.Task(session.SelectedTask()).levels[level];
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    // Strips blanks, tabs and line ends at both ends. An all-blank text yields empty, which
    // ClassifyWatchEdit reads as nothing typed or as a removal.
    return text.substr(first, last - first + 1);
}

} // namespace

int TaskRowCount(const CDebugSession& session) {
    // Every listed task gets a row while debugging, attached or not.
    return session.IsDebugging() ? static_cast<int>(session.ListedTasks().size()) : 0;
}

int StackRowCount(const CDebugSession& session) {
    return ShowsStack(session) ? Depth(session) : 0;
}

int LocalRowCount(const CDebugSession& session) {
    const StackLevel* level = SelectedLevel(session);
    // The local count is clamped to the locals array, so no row reads past kMaxLocals.
    return level ? std::clamp(level->localCount, 0, StackLevel::kMaxLocals) : 0;
}

std::string TaskCell(const CDebugSession& session, int row, int column) {
    if (row < 0 || row >= TaskRowCount(session))
        return {};
    // Rows index the listed tasks, not the slots, and the task number found there is checked again
    // against TaskCount.
    int task = session.ListedTasks()[row];
    if (task < 0 || task >= session.TaskCount())
        return {};
    const TaskSlot& slot = session.Task(task);
    switch (column) {
    case 0:
        return std::to_string(task);
    case 1: {
        // A state the table does not know reads as stopped.
        const char* word = Codes::TaskStateWord(slot.state);
        return word ? word : Codes::TaskStateWord(TVL_TASK_STOPPED);
    }
    case 2:
        return FileLine(slot.fileName, slot.line);
    default:
        return {};
    }
}

std::string StackCell(const CDebugSession& session, int row, int column) {
    if (row < 0 || row >= StackRowCount(session))
        return {};
    // With depth 3, row 0 shows level 2 and row 2 shows level 0.
    int level = StackLevelOfRow(Depth(session), row);
    const StackLevel& entry = session.Task(session.SelectedTask()).levels[level];
    switch (column) {
    case 0:
        return std::to_string(level);
    case 1:
        return entry.subName;
    case 2:
        return FileLine(entry.fileName, entry.line);
    default:
        return {};
    }
}

std::string LocalCell(const CDebugSession& session, int row, int column) {
    if (row < 0 || row >= LocalRowCount(session))
        return {};
    // LocalRowCount is nonzero only when SelectedLevel found a level, so the pointer here is not
    // null.
    const LocalVar& local = SelectedLevel(session)->locals[row];
    switch (column) {
    case 0:
        return local.name;
    case 1:
        return Number(local.value);
    default:
        return {};
    }
}

int SelectedStackRow(const CDebugSession& session) {
    if (!SelectedLevel(session))
        return -1;
    return StackRowOfLevel(Depth(session), session.SelectedLevel());
}

bool ChooseTaskRow(CDebugSession& session, int row) {
    if (row < 0 || row >= TaskRowCount(session))
        return false;
    int task = session.ListedTasks()[row];
    // Choosing the task that is already selected returns false and does not show its line again;
    // showing it again is ReopenTaskRow's job.
    if (task == session.SelectedTask())
        return false;
    session.SelectTask(task);
    if (session.IsAttached())
        session.ShowSelectedTask();
    return true;
}

bool ReopenTaskRow(CDebugSession& session, int row) {
    if (row < 0 || row >= TaskRowCount(session) ||
        session.ListedTasks()[row] != session.SelectedTask())
        return false;
    session.ShowSelectedTask();
    return true;
}

bool ChooseStackRow(CDebugSession& session, int row) {
    if (row < 0 || row >= StackRowCount(session))
        return false;
    int level = StackLevelOfRow(Depth(session), row);
    if (level == session.SelectedLevel())
        return false;
    // The result is the session's answer, so a level not on the stack still gives false.
    return session.SelectLevel(level);
}

int WatchRowCount(const CDebugSession& session) {
    int count = static_cast<int>(session.ShownWatchCount());
    // Three watches shown while attached give four rows, the last one empty for a new expression;
    // when not attached they give three.
    return session.IsDebugging() && session.IsAttached() ? count + 1 : count;
}

WatchCell WatchCellAt(const CDebugSession& session, int row, int column) {
    WatchCell cell;
    bool attached = session.IsDebugging() && session.IsAttached();
    if (row < 0 || row >= WatchRowCount(session))
        return cell;
    // Only the expression column can be edited, and only while attached.
    cell.editable = column == 0 && attached;
    if (row >= static_cast<int>(session.ShownWatchCount()))
        return cell; // the extra row, for a new watch
    // The value column shows "Error" when the entry holds an error, else the value once one was
    // read, else nothing.
    const WatchEntry& entry = session.Watches().Entries()[row];
    if (column == 0)
        cell.text = entry.expression;
    else if (column == 1 && entry.error)
        cell.text = "Error";
    else if (column == 1 && entry.hasValue)
        cell.text = Number(entry.value);
    return cell;
}

WatchEdit ClassifyWatchEdit(const std::string& current, const std::string& typed) {
    if (current.empty())
        return typed.empty() ? WatchEdit::None : WatchEdit::Add;
    if (typed == current)
        return WatchEdit::None;
    // The comparison is case-sensitive, so typing "X" over "x" is a rename.
    return typed.empty() ? WatchEdit::Remove : WatchEdit::Rename;
}

bool CommitWatchEdit(CDebugSession& session, int row, const std::string& typed) {
    if (!session.IsDebugging() || !session.IsAttached() || row < 0 || row >= WatchRowCount(session))
        return false;
    std::string current;
    // A row past the shown watches is the extra row; its current text stays empty, so whatever is
    // typed there is an Add.
    if (row < static_cast<int>(session.ShownWatchCount()))
        current = session.Watches().Entries()[row].expression;
    // Trimming comes before classifying, so "  x  " typed over "x" is no change.
    std::string text = Trimmed(typed);
    switch (ClassifyWatchEdit(current, text)) {
    case WatchEdit::Add:
        return session.AddWatch(text);
    case WatchEdit::Rename:
        return session.RenameWatch(current, text);
    case WatchEdit::Remove:
        return session.RemoveWatch(current);
    case WatchEdit::None:
        break;
    }
    // Add, Rename and Remove return the session's answer; None gives false.
    return false;
}

bool DeleteWatchRow(CDebugSession& session, int row) {
    if (!session.IsDebugging() || !session.IsAttached() || row < 0 ||
        row >= static_cast<int>(session.ShownWatchCount()))
        return false;
    // The extra row holds no watch and was refused above, so only a real expression reaches the
    // session.
    return session.RemoveWatch(session.Watches().Entries()[row].expression);
}

} // namespace DebugPaneRows
