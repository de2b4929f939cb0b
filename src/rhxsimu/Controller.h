// The simulated RHX controller: the machine, the TvBasic VM running the program in its task
// slots, the program store, the message buffers, the error state and the lock. Requests of the
// wire protocol are answered by Handle; the servo thread ticks machine and VM every 1 ms.
#pragma once

#include "ControllerLock.h"
#include "ControllerModel.h"
#include "PackFormat.h"
#include "SimMachine.h"
#include "Srp.h"
#include "StateDirectory.h"
#include "TraceRecorder.h"
#include "tvbasic/Program.h"
#include "tvbasic/Vm.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rhxsimu {

class Controller;

// What the controller remembers about one client between its requests. When the client goes,
// the controller ends what it left behind (its trace, its jogs).
struct ClientSession {
    ClientSession() = default;
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;
    ~ClientSession();

    Controller* controller = nullptr; // set by the greeting
    std::vector<int> joggedAxes;      // axes this client set moving with VMOVE
    bool greeted = false;
    uint16_t version = 0; // of the protocol, agreed by the greeting
    tarvel::srp::ServerEphemeral unlock; // the controller's half of the next unlock
    // A download in progress
    bool downloading = false;
    bool toRom = false;
    bool runAfter = false;
    uint32_t expectedSize = 0;
    uint32_t expectedCrc = 0;
    std::string received;
    // Running CRC-32s of the pack's data as it arrives, so that checking it at the end reads
    // little again.
    uint32_t receivedCrc = 0;
    tarvel::DataCrcMarks crcMarks;
};

class Controller : public tvbasic::IMessageSink {
public:
    Controller(ControllerModel model, std::string stateDir, bool virtualTime);
    ~Controller() override;

    // Loads ROM and starts it (autorun), then starts the servo thread.
    void Start();
    void Shutdown();

    // Answers one request: the reply payload (status first). Safe from any thread.
    // A request sent without waiting (noReply) leaves a command's reply text for GetReceive.
    std::string Handle(uint16_t op, std::string_view payload, ClientSession& session,
                       bool noReply = false);

    // The address reported by TVL_GetCurIpAddr when the model does not name one.
    void SetListenAddress(std::string address) { m_listenAddress = std::move(address); }

    // For run mode and tests: load a program directly, and read the message buffer.
    int LoadAndRun(const std::string& pack);
    // Run mode: compiles the sources and starts them; a compile error's text in compileError.
    int RunSources(const std::vector<tvbasic::SourceFile>& sources, std::string& compileError);
    // Run mode: PRINT output and run-time error lines go to these instead of the message
    // buffer; they are called with the controller's lock held.
    void SetOutput(std::function<void(std::string_view)> print,
                   std::function<void(std::string_view)> error);
    // Run mode: runs the servo loop in the calling thread (instead of Start) until every task
    // has stopped (true) or timeoutSeconds of real time have passed (false; 0: no limit).
    bool RunUntilStopped(double timeoutSeconds);
    std::string TakeMessages();
    int State();
    // Lets serve work on a copy of the whole 0x bit image (one byte per bit) and 4x register
    // image, then writes back what it changed; all in one step, so that a Modbus reply is sent
    // only once its write has reached the controller.
    void ExchangeImage(
        const std::function<void(std::vector<uint8_t>& bits, std::vector<uint16_t>& regs)>& serve);
    // The registers of the 4x image no client may write, [first, end): the DPOS image.
    std::pair<uint32_t, uint32_t> ReadOnlyRegisters() const;
    // Controller time: milliseconds of servo ticks since start.
    int64_t ControllerTimeMs();
    // A client has gone: its trace ends and the axes it jogged stop.
    void EndSession(ClientSession& session);

private:
    void Print(int task, std::string_view text) override;
    void RuntimeError(int task, int code, std::string_view line) override;
    struct ServoPace {
        std::chrono::steady_clock::time_point next; // of the next real-time tick
        bool untilIdle = false; // run mode: no sleep once every task has ended
    };
    void ServoLoop();
    void ServoStep(ServoPace& pace);
    void TickOnce();
    enum class StartMode { No, Running, Paused };
    // A pack made ready to run: its program compiled (null for data files only) and its image.
    struct PreparedPack {
        std::shared_ptr<const tvbasic::Program> program;
        std::string image;
    };
    // Checks and compiles a pack, or compiles sources; no lock needed, so that no one waits
    // for a compile.
    static int PreparePack(std::string_view pack, PreparedPack& out,
                           const tarvel::DataCrcMarks* marks = nullptr);
    static int CompileSources(const std::vector<tvbasic::SourceFile>& sources,
                              PreparedPack& out, std::string* compileError);
    // Replaces the program in one step (m_lock held); Paused starts its autorun files paused at
    // their first statement. Breakpoint conditions come compiled for the program, or are
    // compiled here.
    void InstallLocked(const PreparedPack& prepared, StartMode start,
                       std::vector<tvbasic::PreparedBreakpoint> conditions = {});
    // The end of a download: the pack is compiled outside the lock, then swapped in.
    std::string FinishDownload(ClientSession& session);
    // A breakpoint's condition: compiled outside the lock, then set.
    std::string SetBreakCondition(std::string_view payload, ClientSession& session);
    // Stops everything and runs the program in ROM again, compiled outside the lock.
    std::string Reset();
    std::string Dispatch(uint16_t op, std::string_view payload, ClientSession& session,
                         bool noReply);
    bool Locked() const { return m_lockState.Locked(); }
    // Trace requests and the servo tick's sampling (ControllerTrace.cpp).
    std::string DispatchTrace(uint16_t op, std::string_view payload, ClientSession& session);
    void TickTraces();
    bool TraceWaitsForReader(); // virtual time waits a moment while a reader lags
    bool TraceRecording() const;      // a trace takes samples: virtual time runs
    double TraceValue(const TraceChannel& channel);
    // Jogs: which axes run a VMOVE, and the client's share of them after a command.
    std::vector<bool> JoggingAxes();
    void EndSessionLocked(ClientSession& session);
    void NoteJogs(ClientSession& session, const std::vector<bool>& before);

    ControllerModel m_model;
    StateDirectory m_state;
    ControllerLock m_lockState{m_state};
    bool m_virtualTime;
    std::string m_listenAddress;

    std::mutex m_lock;
    std::atomic<int> m_waitingClients{0};
    std::condition_variable m_wake;
    SimMachine m_machine;
    std::unique_ptr<tvbasic::Vm> m_vm;
    // The program last loaded and its image; RunProgram runs it again from the start.
    PreparedPack m_current;
    std::string m_spareBuffer; // a finished download's buffer, for the next one
    std::string m_messages; // PRINT output of tasks
    std::string m_received; // replies of commands sent without waiting
    int32_t m_pendingError = 0;
    bool m_tasksHaveMore = false; // the last VM tick left a task able to run at once
    std::function<void(std::string_view)> m_printOut, m_errorOut; // run mode's output
    std::chrono::steady_clock::time_point m_lastVrSave{};
    std::map<const ClientSession*, TraceRecorder> m_traces;

    // VR on its way to disk: written by its own thread so that no tick waits for the disk.
    void VrWriterLoop();
    void QueueVrSave(bool waitUntilWritten); // with m_lock held
    std::mutex m_vrLock;
    std::condition_variable m_vrChanged;
    std::vector<double> m_vrToSave;
    bool m_vrPending = false;
    bool m_vrWriting = false;

    std::atomic<bool> m_stop{false};
    std::thread m_servo;
    std::thread m_vrWriter;
};

} // namespace rhxsimu
