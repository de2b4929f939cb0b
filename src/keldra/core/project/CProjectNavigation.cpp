// The navigation history of jumps to files and lines (Back and Forward).
#include "common/TextUtil.h"
#include "project/CProject.h"

bool CProject::RecordJumpSource(const std::string& path, int line) {
    return m_navigation.RecordJumpSource(path, line);
}

bool CProject::RecordJumpTarget(const std::string& path, int line) {
    return m_navigation.RecordJumpTarget(path, line);
}

// Records nothing when there is no host or no active view.
void CProject::RecordActiveViewSource() {
    if (!m_host)
        return;
    if (IProjectView* active = m_host->ActiveView())
        m_navigation.RecordJumpSource(active->DocumentPath(), active->CaretLine());
}

bool CProject::NavigateHistory(int direction) {
    const NavPosition* entry = m_navigation.Step(direction);
    if (!entry || !m_host)
        return false;
    // Copied before the host is called, so the path and line used below no longer go through the
    // pointer into the history.
    NavPosition target = *entry;
    if (!m_host->OpenDocument(target.path))
        return false;
    IProjectView* view = m_host->FindFirstView(target.path);
    if (!view)
        return false;
    // The caret moves only when the found view's path matches; otherwise the document is still
    // opened and true is returned.
    if (TextUtil::EqualNoCase(view->DocumentPath(), target.path))
        view->GoToLine(target.line, 0);
    return true;
}
