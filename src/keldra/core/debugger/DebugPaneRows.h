#pragma once
// What the Task and Watch panes show of the debug session, and what a choice
// or an edit in them means. Texts are English; the panes translate the state
// words and "Error". The panes only ask for rows and pass the user's choices.

#include <string>

class CDebugSession;

namespace DebugPaneRows {

// --- Task pane: tasks, the selected task's stack (innermost level first), the
// selected level's locals. Rows past a list's count give empty texts.
int TaskRowCount(const CDebugSession& session);
int StackRowCount(const CDebugSession& session);
int LocalRowCount(const CDebugSession& session);
std::string TaskCell(const CDebugSession& session, int row, int column);
std::string StackCell(const CDebugSession& session, int row, int column);
std::string LocalCell(const CDebugSession& session, int row, int column);

// The stack lists its levels top first: row r of a stack of depth d shows
// level d - r - 1, and back.
inline int StackLevelOfRow(int depth, int row) {
    return depth - row - 1;
}
inline int StackRowOfLevel(int depth, int level) {
    return depth - level - 1;
}
// The row of the selected level in the stack list; -1 when none.
int SelectedStackRow(const CDebugSession& session);

// The user chose a row of the task list: another task becomes the selected
// one, and its line is shown while attached. False when nothing changed.
bool ChooseTaskRow(CDebugSession& session, int row);
// A double-click on the selected task's row shows its line again.
bool ReopenTaskRow(CDebugSession& session, int row);
// The user chose a row of the stack list: its level's locals and line.
bool ChooseStackRow(CDebugSession& session, int row);

// --- Watch pane: the shown watches, plus one empty editable row while attached.
int WatchRowCount(const CDebugSession& session);
struct WatchCell {
    std::string text;
    bool editable = false;
};
WatchCell WatchCellAt(const CDebugSession& session, int row, int column);

enum class WatchEdit { None, Add, Rename, Remove };
// What typing `typed` over a row whose expression is `current` (empty for the
// extra row) does: a changed text renames (a change of letter case too), an
// emptied one removes, text typed into the extra row adds.
WatchEdit ClassifyWatchEdit(const std::string& current, const std::string& typed);
// Applies a finished edit of the expression of row; false when nothing
// changed (not attached, the same text, an expression already watched).
bool CommitWatchEdit(CDebugSession& session, int row, const std::string& typed);
// The Delete key on row: removes its watch; false when the row has none.
bool DeleteWatchRow(CDebugSession& session, int row);

} // namespace DebugPaneRows
