// The project's breakpoint list as plain data: the debug session keeps the
// controller in step with it.

#include "common/TextUtil.h"
#include "project/CProject.h"

using TextUtil::EqualNoCase;

// Decided by the file name's type alone, not by whether the file is in the project.
bool CProject::IsBasicFile(const std::string& path) const {
    return FileTypeOf(path) == FileTypeBasic;
}

// Matches the line exactly and the path in any letter case; returns -1 when absent.
int CProject::FindBreakpoint(const std::string& path, int line) const {
    for (size_t i = 0; i < m_breakpoints.size(); ++i)
        if (m_breakpoints[i].line == line && EqualNoCase(m_breakpoints[i].path, path))
            return static_cast<int>(i);
    return -1;
}

int CProject::CountBreakpoints(const std::string& path) const {
    int count = 0;
    for (const Breakpoint& bp : m_breakpoints)
        if (EqualNoCase(bp.path, path))
            ++count;
    return count;
}

const Breakpoint* CProject::NextBreakpoint(const std::string& path, int start, int& index) const {
    // A negative start scans from the beginning; passing the last index plus one walks a file's
    // breakpoints in list order.
    for (size_t i = start < 0 ? 0 : static_cast<size_t>(start); i < m_breakpoints.size(); ++i)
        if (EqualNoCase(m_breakpoints[i].path, path)) {
            index = static_cast<int>(i);
            return &m_breakpoints[i];
        }
    return nullptr;
}

bool CProject::AddBreakpoint(const std::string& path, int line) {
    if (FindBreakpoint(path, line) >= 0)
        return false;
    // New breakpoints are enabled, have no condition and have a hit count of 0.
    m_breakpoints.push_back({path, line, 1, {}, 0});
    // Only breakpoints of BASIC files mark the project modified.
    if (IsBasicFile(path))
        SetModified();
    return true;
}

bool CProject::RemoveBreakpoint(const std::string& path, int line) {
    int index = FindBreakpoint(path, line);
    if (index < 0)
        return false;
    m_breakpoints.erase(m_breakpoints.begin() + index);
    if (IsBasicFile(path))
        SetModified();
    return true;
}

bool CProject::SetBreakpointEnabled(const std::string& path, int line, bool enabled) {
    int index = FindBreakpoint(path, line);
    if (index < 0)
        return false;
    Breakpoint& bp = m_breakpoints[index];
    // An unchanged flag returns true without marking the project.
    if ((bp.enabled != 0) == enabled)
        return true;
    bp.enabled = enabled ? 1 : 0;
    SetModified();
    return true;
}

bool CProject::SetBreakpointCondition(const std::string& path, int line,
                                      const std::string& condition, int hitCount) {
    int index = FindBreakpoint(path, line);
    if (index < 0)
        return false;
    Breakpoint& bp = m_breakpoints[index];
    // Negative hit counts are stored as 0.
    hitCount = hitCount < 0 ? 0 : hitCount;
    std::string oneLine = condition; // kept as one value of the project file
    // Line breaks become blanks, so "a\r\nb" is stored as "a  b".
    for (char& c : oneLine)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (bp.condition != oneLine || bp.hitCount != hitCount) {
        bp.condition = oneLine;
        bp.hitCount = hitCount;
        SetModified();
    }
    return true;
}

bool CProject::MoveBreakpoint(const std::string& path, int from, int to) {
    int index = FindBreakpoint(path, from);
    if (index < 0 || from == to)
        return false;
    // With a breakpoint already on the target line, the moved one is dropped, so the file keeps at
    // most one per line.
    if (FindBreakpoint(path, to) >= 0)
        m_breakpoints.erase(m_breakpoints.begin() + index);
    else
        m_breakpoints[index].line = to;
    SetModified();
    return true;
}

bool CProject::RemoveFileBreakpoints(const std::string& path) {
    // i advances only past kept entries, because erasing shifts the next entry into place; the
    // call returns true even when none matched.
    for (size_t i = 0; i < m_breakpoints.size();) {
        if (!EqualNoCase(m_breakpoints[i].path, path)) {
            ++i;
            continue;
        }
        m_breakpoints.erase(m_breakpoints.begin() + static_cast<std::ptrdiff_t>(i));
        SetModified();
    }
    return true;
}

bool CProject::ClearBreakpoints() {
    // The project is marked modified only when there was something to clear.
    if (!m_breakpoints.empty())
        SetModified();
    m_breakpoints.clear();
    return true;
}

void CProject::ReplaceBreakpoints(const std::vector<Breakpoint>& breakpoints) {
    // Clearing first marks the project modified when the old list was non-empty; the new list
    // alone never does.
    ClearBreakpoints();
    m_breakpoints = breakpoints;
}
