#pragma once
// The program's one connection to a controller: the library handle every
// other part uses, the run state for the status bar, what was read from the
// controller (specification, version, file table of the stored program) and,
// in debug mode, the debugger's view: tasks, stacks, locals, watches and the
// breakpoints set on the controller. It decides nothing about when to poll;
// the frame, the panes and the debug commands call it. User-interface thread.

#include "controller/ControllerTypes.h"
#include "controller/IControllerHost.h"
#include "controller/TvlApi.h"
#include "project/IProjectController.h"
#include "project/ProjectImage.h"

#include <array>
#include <string>
#include <vector>

class CLangTable;
class CProject;

class CControllerLink {
public:
    static constexpr int kMaxTasks = 50;
    static constexpr int kMaxFiles = 999;
    static constexpr int kMaxMirroredWatches = 200;
    static constexpr uint32_t kImageBufferSize = 36064;

    CControllerLink(CProject& project, CLangTable& lang, IControllerHost* host = nullptr,
                    const TvlApi& api = TvlApi());
    ~CControllerLink();
    CControllerLink(const CControllerLink&) = delete;
    CControllerLink& operator=(const CControllerLink&) = delete;

    void SetHost(IControllerHost* host) { m_host = host; }
    const TvlApi& Api() const { return m_api; }
    void SetApi(const TvlApi& api) { m_api = api; }

    // --- connection ---
    TVL_HANDLE Handle() const { return m_handle; }
    // The connect commands clear the handle after a failed open.
    void SetHandle(TVL_HANDLE handle) { m_handle = handle; }
    bool IsConnected() const { return m_handle != nullptr; }
    const std::string& ConnectionName() const { return m_connectionName; }
    int OpenCom(int port);
    int OpenEth(const std::string& address);
    void Close();
    void ReportConnection();
    int ReadSpecification();
    int GetConnectType() const;

    // --- state ---
    int PollState();
    int GetState() const { return m_state; }
    const std::string& GetStateText();
    void ReportControllerError();
    void ReportError(int code);

    // --- what was read from the controller ---
    const ControllerSpec& Spec() const { return m_spec; }
    bool IsLocked() const { return m_spec.locked != 0; }
    bool AllowsRamDownload() const { return m_spec.ramDownload != 0; }
    float SoftVersion() const { return m_softVersion; }
    uint32_t FirmwareDate() const { return m_firmwareDate; }

    // --- file table of the stored program ---
    int ReadControllerImage();
    const std::vector<ControllerFile>& Files() const { return m_files; }
    const ProjectImage* ControllerImage() const;
    int FileIndexOf(const std::string& name) const;
    std::string FileNameOf(int index) const;

    // --- debug mode ---
    bool EnterDebug();
    bool LeaveDebug();
    bool IsDebugging() const { return m_debug && IsConnected(); }
    bool IsAttached() const { return m_attached; }
    void SetAttached(bool attached);
    void SetCurrentFile(const std::string& name);
    const std::string& CurrentFileName() const { return m_currentFile; }
    int CurrentFileIndex() const { return m_currentFileIndex; }

    // --- breakpoints on the controller ---
    // The name under which the controller knows a file; empty for files
    // outside the project folder.
    std::string BreakFileName(const std::string& path) const;
    int AddBreak(const std::string& path, int line);
    int DeleteBreak(const std::string& path, int line);
    int ResendBreaks();
    void BreakClear();

    // --- tasks ---
    void RefreshTasks();
    void ReadStoppedTask();
    void SelectTask(int task);
    int FindShownRow() const;
    void RefreshStack();
    void RefreshLocals();
    bool SelectedTaskIdle() const;
    int TaskCount() const { return m_taskCount; }
    const TaskSlot& Task(int index) const { return m_tasks[index]; }
    const std::vector<int>& ListedTasks() const { return m_listed; }
    int SelectedTask() const { return m_selectedTask; }
    int SelectedLevel() const { return m_selectedLevel; }
    void SetSelectedLevel(int level) { m_selectedLevel = level; }
    int StoppedTask() const { return m_stoppedTask; }

    // --- watches ---
    bool AddWatch(const std::string& expression);
    bool RemoveWatch(const std::string& expression);
    bool RenameWatch(const std::string& oldExpression, const std::string& newExpression);
    void ClearWatches();
    void EvaluateWatches();
    const std::vector<WatchEntry>& Watches() const { return m_watches; }

    // Change flags: the panes redraw when one is set and clear it.
    enum Flag { TasksChanged, StackChanged, LocalsChanged, WatchesChanged, kFlagCount };
    bool TakeFlag(Flag flag);
    bool PeekFlag(Flag flag) const { return m_flags[flag]; }

    // The project mirrors its breakpoints and watches through this while debugging.
    IProjectController& ProjectSide() { return m_projectSide; }

private:
    class ProjectSideAdapter : public IProjectController {
    public:
        explicit ProjectSideAdapter(CControllerLink& link) : m_link(link) {}
        bool IsDebugging() const override { return m_link.IsDebugging(); }
        void AddBreak(const std::string& path, int line) override { m_link.AddBreak(path, line); }
        void DeleteBreak(const std::string& path, int line) override {
            m_link.DeleteBreak(path, line);
        }
        void ResendBreaks() override { m_link.ResendBreaks(); }
        void BreakClear() override { m_link.BreakClear(); }
        void ClearWatches() override { m_link.ClearWatches(); }
        void AddWatch(const std::string& e) override { m_link.AddWatch(e); }
        void RemoveWatch(const std::string& e) override { m_link.RemoveWatch(e); }
        void RenameWatch(const std::string& a, const std::string& b) override {
            m_link.RenameWatch(a, b);
        }
        bool GetTvbGlobalDefine(const std::string& path, std::string& text) override;
        const ProjectImage* ControllerImage() const override { return m_link.ControllerImage(); }

    private:
        CControllerLink& m_link;
    };

    void Log(const std::string& text);
    void RaiseFlag(Flag flag) { m_flags[flag] = true; }
    std::string BuildStateText() const;
    int FindWatch(const std::string& expression) const;

    CProject& m_project;
    CLangTable& m_lang;
    IControllerHost* m_host;
    TvlApi m_api;
    ProjectSideAdapter m_projectSide{*this};

    TVL_HANDLE m_handle = nullptr;
    std::string m_connectionName;

    int m_state = kStateNoController;
    int m_failureCount = 0;
    std::string m_stateText;

    ControllerSpec m_spec{};
    float m_softVersion = 1.0f;
    uint32_t m_firmwareDate = 0;

    std::vector<uint8_t> m_imageBuffer;
    uint32_t m_imageLength = 0;
    ProjectImage m_image;
    bool m_imageValid = false;
    std::vector<ControllerFile> m_files;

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
    std::vector<WatchEntry> m_watches;
};
