/*
 * Implements the project's life cycle, its file list, source navigation and watch edits, reporting
 * to an optional host and controller. OpenProject closes any open project, reads the project file,
 * sorts and scans its files and reopens its documents. CloseProject asks about saving the project,
 * then the documents, before clearing the file list and paths. A project counts as open while its
 * path is non-empty. File, autorun, type, version and watch edits call SetModified, and watch
 * edits also reach the controller while it is debugging.
 */
#include "project/CProject.h"

#include "common/AtomicFile.h"
#include "common/TextUtil.h"

#include <algorithm>

using TextUtil::EqualNoCase;

CProject::CProject() = default;
CProject::~CProject() = default;

void CProject::NotifyChanged() {
    if (m_host)
        m_host->ProjectChanged();
}

bool CProject::OpenProject(const std::string& path) {
    // When the close is refused or its save fails, the current project stays open and nothing new
    // is opened.
    if (IsOpen() && !CloseProject())
        return false;

    // The paths are set before the read, so the project counts as open while its files load.
    m_strDir = TextUtil::DirPart(path);
    m_strPath = path;
    m_strFileName = TextUtil::NamePart(path);
    // A save killed half-way left its temporary file here.
    AtomicFile::RemoveStaleTemporaries(m_strDir);

    std::vector<std::string> reopen;
    ReadProjectFile(path, reopen);
    // Left-out entries are reported only when a host exists and there are any.
    if (std::vector<std::string> lines = NotLoadedReport(); m_host && !lines.empty())
        m_host->ReportNotLoaded(lines);
    SortFilesByType();
    for (size_t i = 0; i < m_files.size(); ++i) {
        std::string name = m_files[i].name;
        ScanFile(name);
    }

    // From the last to the first, so that the first ends up in front.
    if (m_host)
        for (auto it = reopen.rbegin(); it != reopen.rend(); ++it)
            m_host->OpenDocument(*it);

    if (IsMirroring()) {
        m_controller->WatchesEdited();
        m_controller->BreakpointsLoaded();
    }
    NotifyChanged();
    // The flag is cleared after every load step, so the freshly read project starts unmodified
    // whatever those steps marked.
    m_bModified = 0;
    return true;
}

bool CProject::CloseProject() {
    if (!IsOpen())
        return true;
    // The project is saved first, then the open documents; a cancel or failure at either step
    // leaves everything open.
    if (!SaveModified())
        return false;
    if (m_host && !m_host->SaveModifiedDocuments())
        return false;
    if (m_host)
        m_host->CloseAllDocuments();
    // Breakpoints, watches, type, version and the modified flag stay until the
    // next project is read.
    m_files.clear();
    m_strDir.clear();
    // Clearing the path is what makes IsOpen false.
    m_strPath.clear();
    m_strFileName.clear();
    NotifyChanged();
    return true;
}

bool CProject::SaveModified() {
    if (!IsModified())
        return true;
    // Without a host the answer is Yes, so the changes are saved without asking.
    SaveAnswer answer = m_host ? m_host->AskSaveChanges(m_strFileName) : SaveAnswer::Yes;
    switch (answer) {
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::Yes:
        return SaveProject();
    case SaveAnswer::No:
        return true;
    }
    // Reached only with an answer outside the three cases.
    return false;
}

bool CProject::SaveProject() {
    // With no path or no change, nothing is written and the call succeeds; a failed write keeps
    // the modified flag.
    if (m_strPath.empty() || !m_bModified)
        return true;
    if (!WriteProjectFile(m_strPath))
        return false;
    m_bModified = 0;
    return true;
}

bool CProject::SetControllerType(const std::string& type) {
    m_strTypeName = type;
    SetModified();
    return true;
}

bool CProject::SetUserVersion(const std::string& version) {
    m_strUserVersion = version;
    SetModified();
    return true;
}

void CProject::SortFilesByType() {
    // The sort is stable, so files of one type keep their list order.
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const ProjectFile& a, const ProjectFile& b) { return a.type < b.type; });
}

int CProject::FileTypeOf(const std::string& name) {
    return ProjectFileList::TypeOfName(name);
}

// The match ignores letter case, and the first match wins.
int CProject::FindFile(const std::string& name) const {
    for (size_t i = 0; i < m_files.size(); ++i)
        if (EqualNoCase(m_files[i].name, name))
            return static_cast<int>(i);
    return -1;
}

bool CProject::AddFile(const std::string& name) {
    // Every project file lies in the project folder.
    if (!IsOpen() || !TextUtil::IsPlainFileName(name) || FindFile(name) >= 0)
        return false;
    ProjectFile file;
    file.path = m_strDir + name;
    file.name = name;
    file.type = FileTypeOf(name);
    file.autoRun = -1;
    m_files.push_back(std::move(file));
    SortFilesByType();
    SetModified();
    ScanFile(name);
    // The index is looked up again because sorting moved the new entry.
    int index = FindFile(name);
    // When the file is already open in a view, that view gets the names visible from it.
    if (IProjectView* view = index >= 0 ? FindFileView(m_files[index]) : nullptr) {
        std::string names, variables;
        GetVisibleNames(view->DocumentPath(), names, variables);
        view->SetVisibleNames(names, variables);
    }
    return true;
}

bool CProject::RemoveFile(const std::string& name) {
    int index = FindFile(name);
    if (index < 0)
        return false;
    m_files.erase(m_files.begin() + index);
    SetModified();
    return true;
}

bool CProject::SetAutoRun(const std::string& name, int autoRun) {
    int index = FindFile(name);
    if (index < 0)
        return false;
    // A non-negative autorun number may belong to one file only: with file A on 0, setting file B
    // to 0 fails. Negative values, such as the -1 of a new file, may repeat.
    if (autoRun >= 0)
        for (size_t i = 0; i < m_files.size(); ++i)
            if (static_cast<int>(i) != index && m_files[i].autoRun == autoRun)
                return false;
    if (m_files[index].autoRun != autoRun) {
        m_files[index].autoRun = autoRun;
        SetModified();
    }
    return true;
}

std::string CProject::RelativeName(const std::string& path) const {
    // The result is empty for a path outside the project folder; the folders are compared without
    // regard to case.
    if (!IsOpen() || !EqualNoCase(TextUtil::DirPart(path), m_strDir))
        return {};
    return TextUtil::NamePart(path);
}

bool CProject::OpenFile(const std::string& name) {
    int index = FindFile(name);
    if (index < 0 || !m_host)
        return false;
    return m_host->OpenDocument(m_files[index].path);
}

IProjectView* CProject::FindFileView(const ProjectFile& file) const {
    return m_host ? m_host->FindFirstView(file.path) : nullptr;
}

bool CProject::GoToSource(const std::string& name, int line, int mode) {
    int index = FindFile(name);
    if (index >= 0)
        return GoToPath(m_files[index].path, line, mode);
    // Names outside the project are looked for among the open documents.
    return GoToOpenDocument(name, line, mode);
}

bool CProject::GoToPath(const std::string& path, int line, int mode) {
    if (!m_host)
        return false;
    // The current position is recorded before the new document is opened, so history can return to
    // it.
    RecordActiveViewSource();
    m_host->OpenDocument(path);
    IProjectView* view = m_host->FindFirstView(path);
    // The first view must show exactly this path; otherwise nothing moves and no target is
    // recorded.
    if (!view || !EqualNoCase(view->DocumentPath(), path))
        return false;
    view->GoToLine(line, mode);
    RecordJumpTarget(path, line);
    return true;
}

bool CProject::GoToOpenDocument(const std::string& fileName, int line, int mode) {
    if (!m_host)
        return false;
    IProjectView* view = m_host->FindViewByFileName(fileName);
    if (!view)
        return false;
    RecordActiveViewSource();
    view->GoToLine(line, mode);
    RecordJumpTarget(view->DocumentPath(), line);
    view->Activate();
    return true;
}

int CProject::FindWatch(const std::string& expression) const {
    return m_watches->Find(expression);
}

bool CProject::AddWatch(const std::string& expression) {
    if (!m_watches->Add(expression))
        return false;
    SetModified();
    WatchesEdited();
    return true;
}

bool CProject::RemoveWatch(const std::string& expression) {
    // The project is marked modified and the controller is notified even when the expression was
    // not listed.
    m_watches->Remove(expression);
    SetModified();
    WatchesEdited();
    return true;
}

bool CProject::RenameWatch(const std::string& oldExpression, const std::string& newExpression) {
    if (!m_watches->Rename(oldExpression, newExpression))
        return false;
    SetModified();
    WatchesEdited();
    return true;
}

void CProject::WatchesEdited() {
    // The controller hears of watch edits only while it is debugging.
    if (IsMirroring())
        m_controller->WatchesEdited();
}
