#pragma once
// The program's one connection to a controller and its one door to the
// controller library: every call goes through a verb here, none of the GUI
// sees the library's handle or function table. It keeps the run state for the
// status bar and what was read from the controller (specification, version,
// file table of the stored program). The debugger's view (tasks, stacks,
// locals, watches, breakpoints) is CDebugSession's. It decides nothing about
// when to poll. User-interface thread, except the download verbs, which the
// download worker calls while the user-interface thread waits.

#include "controller/CommandPolicy.h"
#include "controller/ControllerTypes.h"
#include "controller/IControllerHost.h"
#include "controller/TvlApi.h"
#include "project/ProjectImage.h"

#include <functional>
#include <string>
#include <vector>

class CLangTable;
class CProject;
class CControllerLink;

std::string BuildStateReport(const CControllerLink& link, CLangTable& lang);

// One task as GetTaskState reports it.
struct TaskStateRecord {
    int state = 0; // TVL_TASK_STOPPED, _RUNNING or _PAUSED
    int fileIndex = 0;
    int stackDepth = 0;
    int line = -1; // zero-based; -1 when the task holds no program
    std::string fileName;
};

// One level of a task's call stack; level 0 is the file's main code.
struct StackRecord {
    int fileIndex = 0;
    int line = 0;
    std::string subName; // empty for main code
};

enum class DownloadTarget { Ram, Rom };

class CControllerLink {
public:
    static constexpr int kMaxFiles = 999;
    static constexpr uint32_t kImageBufferSize = 36064;
    static constexpr uint32_t kDownloadTimeoutMs = 15000;

    CControllerLink(CProject& project, CLangTable& lang, IControllerHost* host = nullptr,
                    const TvlApi& api = TvlApi());
    ~CControllerLink();
    CControllerLink(const CControllerLink&) = delete;
    CControllerLink& operator=(const CControllerLink&) = delete;

    void SetHost(IControllerHost* host) { m_host = host; }
    // Another implementation of the library (tests put faults in this way).
    void SetApi(const TvlApi& api) { m_api = api; }
    // Called at the start of Close while the connection still works (the debug
    // session leaves debug mode there, clearing the controller's breakpoints);
    // lost tells a link found gone from a close the user asked for.
    void SetCloseHook(std::function<void(bool lost)> hook) { m_closeHook = std::move(hook); }

    // --- connection ---
    bool IsConnected() const { return m_handle != nullptr; }
    const std::string& ConnectionName() const { return m_connectionName; }
    int OpenCom(int port);
    int OpenEth(const std::string& address);
    // Settings of later serial opens and probes.
    int SetSerialDefaults(int baud, int parity);
    // Looks for a controller on serial port; on success the probe is the connection.
    int ProbeCom(int port, uint32_t timeoutMs);
    // Controller addresses answering a search on the network, as the library lists them.
    int SearchEth(std::string& answer, uint32_t size, uint32_t timeoutMs);
    void Close();
    void ReportConnection();
    int ReadSpecification();
    int GetConnectType() const;

    // --- the machine: commands, the IO image, traces (CControllerLinkMachine.cpp) ---
    // Each returns 0 or the library's code; without a connection TVL_ERR_BAD_HANDLE. A code
    // saying the connection is gone closes it, so that every poller stops at once.
    int AxisCount();
    // A query answered outside the command task, where the firmware knows how (parameter
    // polls), with the limits of use.
    CommandResult DirectQuery(const std::string& line, CommandUse use);
    // Bits of the 0x image from first on, 8 to a byte, lowest first.
    int ReadBits(uint16_t first, uint16_t count, std::vector<uint8_t>& bits);
    int WriteBits(uint16_t first, uint16_t count, const std::vector<uint8_t>& bits);
    int ReadRegisters(uint16_t first, uint16_t count, std::vector<uint16_t>& registers);
    int TraceStart(const TVL_TRACE_SETUP& setup);
    int TraceRead(uint64_t from, uint32_t maxSamples, std::vector<double>& values,
                  TVL_TRACE_BLOCK& block);
    int TraceStop();

    // --- state ---
    int PollState();
    // The state read once, with the library's code; unlike PollState it counts no failure.
    int ReadState(int& state);
    // The last state read failed (one more failure closes the link): pollers
    // skip their further reads for this tick rather than wait on each.
    bool LastPollFailed() const { return m_failureCount > 0; }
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

    // --- commands ---
    // Runs a line with the time-out and reply size of use; a refusal comes worded in the result.
    CommandResult Execute(const std::string& line, CommandUse use);
    int ExecuteNoAck(const std::string& line, uint32_t timeoutMs);
    // Text printed by program tasks and replies of lines sent without waiting,
    // at most size bytes of each; empty when there is none.
    std::string ReadMessages(uint32_t size);
    // Only the text printed by program tasks, at most size - 1 bytes as sent; 0 or the
    // library's code.
    int ReadProgramMessages(uint32_t size, std::string& text);

    // --- program and controller control ---
    int Stop();
    int Pause();
    int Resume();
    int ResetController();
    // Starts the stored program paused at its first statements.
    int RunStoredProgram();
    int Lock(const std::string& password);
    int Unlock(const std::string& password);

    // --- debugging ---
    int BreakAdd(const std::string& file, int line);
    // BreakAdd where the controller puts the breakpoint on a line with code and says which in
    // placed (-1: none from line on). TVL_ERR_PROTOCOL_VERSION from an older controller, which
    // takes only BreakAdd.
    int BreakAddPlaced(const std::string& file, int line, int& placed);
    int BreakDel(const std::string& file, int line);
    // A refused condition's message in message: the controller's compiler's,
    // else the code's description (an older controller, a lost link).
    int BreakSetCondition(const std::string& file, int line, const std::string& condition,
                          int hitCount, std::string& message);
    int BreakClear();
    int StepRun(int task, int mode, int fileIndex, int line);
    int ReadTaskState(int task, TaskStateRecord& record);
    int ReadStackLevel(int task, int level, StackRecord& record);
    // The local after index (TVL_ENUM_FIRST asks for the first) of a stack level.
    int EnumLocal(uint32_t index, int task, int level, uint32_t& next, double& value,
                  std::string& name);
    // The task that stopped the program last; an error or 0xFF when none.
    int ReadStoppedTask(int& task);
    // What word means in program file fileIndex: TVL_STRTYPE_*, with the value of a variable.
    int GetStringType(const std::string& word, int fileIndex, int& type, double& value);

    // --- packs, downloads and libraries ---
    // Packs and downloads the project, with timeoutMs as the wait for each reply during the
    // call (the last one comes once the controller has compiled the program).
    int Download(const uint8_t* image, const std::string& projectDir, DownloadTarget target,
                 uint32_t timeoutMs = kDownloadTimeoutMs);
    // Fraction 0..1 of the current download; any thread.
    float DownloadProgress() const;
    int MakeRealImage(const std::string& projectDir, uint8_t* image) const;
    int MakePack(const uint8_t* image, const std::string& projectDir, const std::string& packPath,
                 const std::string& note) const;
    int MakeLibrary(const std::string& sourcePath, const std::string& libraryPath) const;
    bool GetLibraryGlobals(const std::string& libraryPath, std::string& text) const;

private:
    friend std::string BuildStateReport(const CControllerLink& link, CLangTable& lang);

    void Log(const std::string& text);
    // A call's code; closes the connection when it says the link is gone.
    int Checked(int code);
    void CloseLink(bool lost);
    std::string BuildStateText() const;

    CProject& m_project;
    CLangTable& m_lang;
    IControllerHost* m_host;
    TvlApi m_api;
    std::function<void(bool lost)> m_closeHook;
    bool m_closing = false;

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
};
