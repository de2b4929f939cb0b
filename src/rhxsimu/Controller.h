// The simulated RHX controller: the machine, the TvBasic VM running the program in its task
// slots, the program store, the message buffers, the error state and the lock. Requests of the
// wire protocol are answered by Handle, which routes each to the handler of its area
// (ControllerDispatch.cpp); the servo thread ticks machine and VM every 1 ms.
#pragma once

#include "ControllerLock.h"
#include "ControllerModel.h"
#include "ControllerRequest.h"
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
    uint16_t version = 0;                // of the protocol, agreed by the greeting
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
        bool untilIdle = false;                     // run mode: no sleep once every task has ended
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
    static int CompileSources(const std::vector<tvbasic::SourceFile>& sources, PreparedPack& out,
                              std::string* compileError);
    // Replaces the program in one step (m_lock held); Paused starts its autorun files paused at
    // their first statement. Breakpoint conditions come compiled for the program, or are
    // compiled here.
    void InstallLocked(const PreparedPack& prepared, StartMode start,
                       std::vector<tvbasic::PreparedBreakpoint> conditions = {});
    // Stops everything and runs the program in ROM again, compiled outside the lock.
    std::string Reset();
    bool Locked() const { return m_lockState.Locked(); }
    static void AppendBounded(std::string& buffer, std::string_view text);

    // ---- Requests, by area; ControllerDispatch.cpp says which handler answers which request
    // and takes the lock for those that run under it. The others compile outside the lock and
    // take it only to set what they compiled.
    using Handler = std::string (Controller::*)(ControllerRequest&);
    struct Route;
    static const Route* RouteOf(uint16_t op);
    // Identity (ControllerIdentity.cpp)
    std::string OnHello(ControllerRequest& r);
    std::string OnGetSpecification(ControllerRequest& r);
    std::string OnGetVersion(ControllerRequest& r);
    std::string OnGetHardId(ControllerRequest& r);
    std::string OnGetIdDate(ControllerRequest& r);
    std::string OnGetIpAddress(ControllerRequest& r);
    std::string OnGetAxisFeatures(ControllerRequest& r);
    std::string OnEnumCard(ControllerRequest& r);
    std::string OnGetAxes(ControllerRequest& r);
    std::string OnGetError(ControllerRequest& r);
    // Program: state, run, lock (ControllerProgram.cpp)
    std::string OnGetState(ControllerRequest& r);
    std::string OnStop(ControllerRequest& r);
    std::string OnPause(ControllerRequest& r);
    std::string OnResume(ControllerRequest& r);
    std::string OnReset(ControllerRequest& r); // takes the lock itself
    std::string OnRunProgram(ControllerRequest& r);
    std::string OnLockChallenge(ControllerRequest& r);
    std::string OnLock(ControllerRequest& r);
    std::string OnUnlock(ControllerRequest& r);
    std::string OnBreakClear(ControllerRequest& r);
    // Commands, messages and IO (ControllerCommands.cpp)
    std::string OnExecute(ControllerRequest& r); // Execute and DirectCommand
    std::string OnGetReceive(ControllerRequest& r);
    std::string OnReadMessage(ControllerRequest& r);
    std::string OnGetBits(ControllerRequest& r);
    std::string OnSetBits(ControllerRequest& r);
    std::string OnGetRegisters(ControllerRequest& r);
    std::string OnSetRegisters(ControllerRequest& r);
    // Debugging (ControllerDebug.cpp)
    std::string OnBreakAdd(ControllerRequest& r);
    std::string OnBreakDel(ControllerRequest& r);
    std::string OnBreakCondition(ControllerRequest& r); // takes the lock itself
    std::string OnStepRun(ControllerRequest& r);
    std::string OnGetTaskState(ControllerRequest& r);
    std::string OnGetStackLevel(ControllerRequest& r);
    std::string OnEnumLocal(ControllerRequest& r);
    std::string OnGetStoppedTask(ControllerRequest& r);
    std::string OnGetStringType(ControllerRequest& r);
    std::string OnUploadImage(ControllerRequest& r);
    // Downloads (ControllerPacks.cpp)
    std::string OnDownloadBegin(ControllerRequest& r);
    std::string OnDownloadChunk(ControllerRequest& r);
    std::string OnDownloadEnd(ControllerRequest& r); // takes the lock itself
    // Traces (ControllerTrace.cpp)
    std::string OnTraceStart(ControllerRequest& r);
    std::string OnTraceRead(ControllerRequest& r);
    std::string OnTraceStop(ControllerRequest& r);

    // The servo tick's trace sampling (ControllerTrace.cpp).
    void TickTraces();
    bool TraceWaitsForReader();  // virtual time waits a moment while a reader lags
    bool TraceRecording() const; // a trace takes samples: virtual time runs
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
    std::string m_messages;    // PRINT output of tasks
    std::string m_received;    // replies of commands sent without waiting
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
