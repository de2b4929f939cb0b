#pragma once
// The open project: its files with type, autorun number and label index, its
// breakpoints and watch expressions, controller type and program version, and
// the last project image. At most one project is open at a time; all of it
// runs on the user-interface thread.

#include "debugger/CWatchList.h"
#include "editor/CNavigationHistory.h"
#include "project/IProjectController.h"
#include "project/IProjectHost.h"
#include "project/ProjectFile.h"
#include "project/ProjectImage.h"
#include "tarvel.h"

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// Status codes of the project's build operations: the IDE's own codes of the
// one table, shown to the user with its descriptions.
enum ProjectStatus {
    ProjectOk = TVL_OK,
    ErrNoProjectOpen = TVL_ERR_NO_PROJECT,
    ErrImageMemory = TVL_ERR_IMAGE_MEMORY,
    ErrFileNameTooLong = TVL_ERR_IMAGE_NAME_TOO_LONG,
};

class CProject {
public:
    static constexpr int kMaxListedFiles = ProjectFileList::kMaxListedFiles;
    static constexpr int kMaxListedBreakpoints = 1000;
    static constexpr int kMaxListedWatches = 1000;
    static constexpr int kMaxVersionLength = 8;

    CProject();
    ~CProject();

    // Seams to the application and the controller; either may be null.
    void SetHost(IProjectHost* host) { m_host = host; }
    void SetController(IProjectController* controller) { m_controller = controller; }
    // The one watch list, kept by the debug session; null: the project's own
    // (a project used without a debugger, as in tvctl).
    void SetWatchList(CWatchList* list) { m_watches = list ? list : &m_ownWatches; }

    // --- the project as a whole ---
    bool OpenProject(const std::string& path);
    bool CloseProject();
    bool SaveProject();
    bool SaveModified();
    bool IsOpen() const { return !m_strPath.empty(); }
    bool IsModified() const { return IsOpen() && m_bModified; }
    void SetModified() { m_bModified = true; }
    bool SetControllerType(const std::string& type);
    bool SetUserVersion(const std::string& version);
    bool ReadProjectFile(const std::string& path, std::vector<std::string>& reopen);
    bool WriteProjectFile(const std::string& path);
    void SortFilesByType();
    int CheckOpen() const { return IsOpen() ? ProjectOk : ErrNoProjectOpen; }

    // What the last project file read left out and why, one line each, for the user. The
    // entries stay in the file when the project is saved.
    std::vector<std::string> NotLoadedReport() const;

    const std::string& GetTypeName() const { return m_strTypeName; }
    const std::string& GetUserVersion() const { return m_strUserVersion; }
    const std::string& GetFileName() const { return m_strFileName; }
    const std::string& GetDir() const { return m_strDir; }
    const std::string& GetPath() const { return m_strPath; }
    int GetIfUpload() const { return m_bIfUpload; }

    // --- files ---
    static int FileTypeOf(const std::string& name);
    const std::vector<ProjectFile>& Files() const { return m_files; }
    int FindFile(const std::string& name) const;
    bool AddFile(const std::string& name);
    bool RemoveFile(const std::string& name);
    bool SetAutoRun(const std::string& name, int autoRun);
    std::string RelativeName(const std::string& path) const;
    bool OpenFile(const std::string& name);
    IProjectView* FindFileView(const ProjectFile& file) const;
    bool GoToSource(const std::string& name, int line, int mode);
    bool GoToOpenDocument(const std::string& fileName, int line, int mode);
    bool GoToPath(const std::string& path, int line, int mode);

    // --- label index (CProjectLabels.cpp) ---
    // Rebuilds the label index of a project file from its open view or from
    // disk; false when the file is unknown, has no index or cannot be read.
    bool ScanFile(const std::string& name);
    // Description of a word as seen from the document at path, e.g.
    // "Global Sub move(x,y), file: motion.bas,line:12".
    bool DescribeSymbol(const std::string& path, const std::string& word, std::string& text) const;
    // Shows the definition of word as seen from the document at path.
    bool FindDefinition(const std::string& path, const std::string& word, int caretLine);
    // Lower-cased names, each followed by a blank: subs and labels, and
    // variables and arrays, visible from the document at path.
    void GetVisibleNames(const std::string& path, std::string& names, std::string& variables) const;

    // --- navigation history (CProjectNavigation.cpp) ---
    bool RecordJumpSource(const std::string& path, int line);
    bool RecordJumpTarget(const std::string& path, int line);
    // Moves back (-1) or forward (+1) and shows that position; false when
    // nothing was opened.
    bool NavigateHistory(int direction);
    const CNavigationHistory& Navigation() const { return m_navigation; }

    // --- watches ---
    const CWatchList& Watches() const { return *m_watches; }
    int FindWatch(const std::string& expression) const;
    bool AddWatch(const std::string& expression);
    bool RemoveWatch(const std::string& expression);
    bool RenameWatch(const std::string& oldExpression, const std::string& newExpression);

    // --- breakpoints: the list and its file, plain data (CProjectBreakpoints.cpp) ---
    // Nothing here reaches the controller: breakpoint verbs go through the
    // debug session, which keeps the controller in step with this list.
    const std::vector<Breakpoint>& Breakpoints() const { return m_breakpoints; }
    int FindBreakpoint(const std::string& path, int line) const;
    int CountBreakpoints(const std::string& path) const;
    const Breakpoint* NextBreakpoint(const std::string& path, int start, int& index) const;
    // Adds an enabled breakpoint without condition; false when one is there.
    bool AddBreakpoint(const std::string& path, int line);
    bool RemoveBreakpoint(const std::string& path, int line);
    // True when the breakpoint is there (changed or not), false when absent.
    bool SetBreakpointEnabled(const std::string& path, int line, bool enabled);
    // Stores a breakpoint's condition and hit count; false when absent.
    bool SetBreakpointCondition(const std::string& path, int line, const std::string& condition,
                                int hitCount);
    // Moves a breakpoint to another line of its file, keeping its flag and
    // condition; one already there stays and this one goes. False when there
    // is none at from.
    bool MoveBreakpoint(const std::string& path, int from, int to);
    bool RemoveFileBreakpoints(const std::string& path);
    bool ClearBreakpoints();
    void ReplaceBreakpoints(const std::vector<Breakpoint>& breakpoints);

    // --- the project image ---
    int BuildImage();
    int BuildImage(const std::tm& utcBuildTime);
    int ControllerTypeCode() const;
    bool MatchesController() const;
    const ProjectImage* Image() const { return m_pImage.get(); }
    ProjectImage* Image() { return m_pImage.get(); }

private:
    bool IsMirroring() const { return m_controller && m_controller->IsDebugging(); }
    bool IsBasicFile(const std::string& path) const;
    void NotifyChanged();
    void WatchesEdited();

    int m_bModified = 0;
    std::string m_strTypeName;
    std::string m_strUserVersion = "1.0";
    std::string m_strFileName;
    std::string m_strDir;
    std::string m_strPath;
    std::vector<ProjectFile> m_files;
    std::vector<Breakpoint> m_breakpoints;
    CWatchList m_ownWatches;
    CWatchList* m_watches = &m_ownWatches;
    // Entries of the project file not loaded, written back as they stood.
    std::vector<ProjectFileList::SkippedEntry> m_skippedFiles;
    std::vector<std::array<std::string, 5>>
        m_skippedBreaks; // file, line, valid, condition, hit count
    std::vector<std::string> m_skippedWatches;
    std::unique_ptr<ProjectImage> m_pImage;
    int m_bIfUpload = 0;

    // Records the active view's position before a jump.
    void RecordActiveViewSource();
    // Index of the project file of the document at path; -1 outside the project.
    int AskingFile(const std::string& path) const;

    CNavigationHistory m_navigation;
    IProjectHost* m_host = nullptr;
    IProjectController* m_controller = nullptr;
};
