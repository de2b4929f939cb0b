/*
 * Keeps the project's breakpoints twice, the original and the edited rows. The setters change only
 * the rows, and ListChanged and ConditionsChanged compare the two copies. Apply sends the edits to
 * the CDebugSession: the whole list first when removals or enabled flags differ, then each changed
 * condition on its own. A refused condition puts the list back.
 */
#include "debugger/CBreakpointEdit.h"

#include "debugger/CDebugSession.h"
#include "project/CProject.h"

#include <algorithm>

namespace {

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithLine(const std::string& text, int line) {
    // Lines are stored zero-based: 3 is shown as ",line:4".
    return text + ",line:" + std::to_string(line + 1);
}

bool SameCondition(const Breakpoint& a, const Breakpoint& b) {
    return a.condition == b.condition && a.hitCount == b.hitCount;
}

} // namespace

CBreakpointEdit::CBreakpointEdit(const std::vector<Breakpoint>& breakpoints)
    : m_original(breakpoints), m_rows(breakpoints) {}

std::string CBreakpointEdit::RowText(size_t row) const {
    return WithLine(FileNameOf(m_rows[row].path), m_rows[row].line);
}

std::string CBreakpointEdit::PathText(size_t row) const {
    return WithLine(m_rows[row].path, m_rows[row].line);
}

void CBreakpointEdit::SetChecked(size_t row, bool checked) {
    m_rows[row].enabled = checked ? 1 : 0;
}

void CBreakpointEdit::SetCondition(size_t row, const std::string& condition, int hitCount) {
    m_rows[row].condition = condition;
    // A negative hit count is stored as 0.
    m_rows[row].hitCount = std::max(hitCount, 0);
}

bool CBreakpointEdit::Remove(size_t row) {
    if (row >= m_rows.size())
        return false;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    // After any removal the rows no longer line up with the original by index, so ListChanged
    // reports a change without comparing.
    m_removed = true;
    return true;
}

void CBreakpointEdit::RemoveAll() {
    // Clearing an already empty list is not a change.
    m_removed = m_removed || !m_rows.empty();
    m_rows.clear();
}

bool CBreakpointEdit::ListChanged() const {
    if (m_removed)
        return true;
    // Comparing by index is valid only because, without removals, the rows and the original have
    // the same length and order.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if ((m_rows[i].enabled != 0) != (m_original[i].enabled != 0))
            return true;
    return false;
}

bool CBreakpointEdit::ConditionsChanged() const {
    for (const Breakpoint& row : m_rows) {
        // Matched by path and line rather than by index, since rows may have been removed.
        auto original =
            std::find_if(m_original.begin(), m_original.end(), [&](const Breakpoint& b) {
                return b.path == row.path && b.line == row.line;
            });
        if (original != m_original.end() && !SameCondition(*original, row))
            return true;
    }
    return false;
}

CBreakpointEdit::Result CBreakpointEdit::Apply(const CProject& project,
                                               CDebugSession& session) const {
    // A snapshot taken before any change, used to restore the list if a condition is refused.
    const std::vector<Breakpoint> before = project.Breakpoints();
    bool touched = false;
    if (ListChanged()) {
        // The new list keeps the project's conditions: changed ones follow,
        // each checked by the controller on its own.
        std::vector<Breakpoint> list;
        for (const Breakpoint& row : m_rows) {
            int at = project.FindBreakpoint(row.path, row.line);
            // Only the enabled flag comes from the row; the condition stays the project's. Changed
            // conditions go through the loop below, and a row the project lacks is used as it is.
            Breakpoint kept = at >= 0 ? project.Breakpoints()[at] : row;
            kept.enabled = row.enabled;
            list.push_back(kept);
        }
        session.ReplaceBreakpoints(list);
        touched = true;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Breakpoint& row = m_rows[i];
        int at = project.FindBreakpoint(row.path, row.line);
        // Compared with the project's current breakpoint, read again after the list may have been
        // replaced.
        if (at < 0 || SameCondition(project.Breakpoints()[at], row))
            continue;
        std::string error;
        if (!session.SetBreakpointCondition(row.path, row.line, row.condition, row.hitCount,
                                            error)) {
            // Restores only when something was already sent; otherwise the session was never
            // changed.
            if (touched)
                session.ReplaceBreakpoints(before);
            // The index counts the edited rows, not the project's breakpoints.
            return {false, static_cast<int>(i), error};
        }
        touched = true;
    }
    return {};
}
