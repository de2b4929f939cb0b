#pragma once
// The Edit Breakpoints dialog's working copy of the project's breakpoints:
// check boxes for the enabled flags, removals, and each breakpoint's
// condition and hit count. Nothing reaches the project before Apply, so
// Cancel changes nothing. No GUI code: the dialog only shows the rows.

#include "project/ProjectFile.h"

#include <string>
#include <vector>

class CDebugSession;
class CProject;

class CBreakpointEdit {
public:
    explicit CBreakpointEdit(const std::vector<Breakpoint>& breakpoints);

    // The rows still listed, in the project's order.
    size_t Count() const { return m_rows.size(); }
    const Breakpoint& At(size_t row) const { return m_rows[row]; }
    // "main.bas,line:4": the file's name and the one-based line.
    std::string RowText(size_t row) const;
    // The full path and the one-based line.
    std::string PathText(size_t row) const;

    // The check box of a row: the breakpoint is enabled.
    void SetChecked(size_t row, bool checked);
    bool IsChecked(size_t row) const { return m_rows[row].enabled != 0; }
    void SetCondition(size_t row, const std::string& condition, int hitCount);
    // False when there is no such row.
    bool Remove(size_t row);
    void RemoveAll();

    // Rows removed or check boxes changed: the project's list is rebuilt.
    bool ListChanged() const;
    // A condition or hit count differs from the project's.
    bool ConditionsChanged() const;

    struct Result {
        bool applied = true;
        int refusedRow = -1; // the row whose condition the controller refused
        std::string message; // and the compiler's words for it
    };
    // Hands the copy to the debug session: the list when it changed (sent
    // again to the controller while debugging), then every changed condition,
    // which the controller checks while debugging. A refused condition puts
    // the list back as it was before and names the row.
    Result Apply(const CProject& project, CDebugSession& session) const;

private:
    std::vector<Breakpoint> m_original;
    std::vector<Breakpoint> m_rows;
    bool m_removed = false;
};
