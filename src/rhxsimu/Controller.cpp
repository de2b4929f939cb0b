/*
 * Simulates a controller: a tvbasic Vm runs programs against a simulated machine, ticked by a
 * servo thread once a millisecond in real time or in bursts in virtual time, while client threads
 * bring protocol requests through Handle. m_lock guards the Vm, the machine, the message buffers
 * and the current pack; downloads, resets and breakpoint conditions compile outside it and take it
 * only for the swap, so the tick and other clients carry on. Changed VR values are queued by the
 * tick and written to disk by a writer thread of their own. Start comes before serving; Shutdown,
 * which the destructor also calls, stops the servo first and joins the writer once the last VR
 * change is written.
 */
#include "Controller.h"

#include "Crc32.h"
#include "PackFormat.h"
#include "ProgramCheck.h"
#include "Payload.h"
#include "Protocol.h"
#include "RequestChecks.h"
#include "tarvel.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Program.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <utility>

namespace rhxsimu {

using tarvel::wire::Op;
using tarvel::wire::Reader;
using tarvel::wire::Writer;

namespace {

// The print buffer keeps at most 256 KiB; a finished download's buffer is kept for reuse only up
// to 32 MiB; while a program runs, VR is queued for disk at most once every 200 ms.
constexpr size_t kMessageLimit = 256 * 1024;
constexpr uint32_t kMaxDownload = 256u * 1024 * 1024; // whatever the model's ROM says
constexpr size_t kSpareBufferLimit = 32u * 1024 * 1024;
constexpr auto kVrSaveEvery = std::chrono::milliseconds(200);

// Only the newest kMessageLimit bytes are kept: with 256 KiB held and 10 bytes appended, the first
// 10 are dropped, so a program that prints without pause never grows the buffer beyond the cap.
void AppendBounded(std::string& buffer, std::string_view text) {
    buffer.append(text);
    if (buffer.size() > kMessageLimit)
        buffer.erase(0, buffer.size() - kMessageLimit); // the oldest text goes first
}

// A reply that is only a status code, written as a 32-bit integer.
std::string Status(int32_t code) {
    return Writer().I32(code).Take();
}

// Leaves room for a terminator in a fixed field of size bytes: with size 16, at most 15 characters
// are sent.
std::string FixedText(const std::string& s, size_t size) {
    return s.substr(0, size - 1);
}

} // namespace

Controller::Controller(ControllerModel model, std::string stateDir, bool virtualTime)
    : m_model(std::move(model)), m_state(std::move(stateDir)), m_virtualTime(virtualTime),
      m_machine(m_model) {
    tvbasic::VmConfig config;
    config.taskSlots = m_model.taskSlots;
    config.maxBreakpoints = m_model.maxBreakpoints;
    // The Vm gets this object as well as the machine, and its printing and runtime errors come
    // back through Print and RuntimeError.
    m_vm = std::make_unique<tvbasic::Vm>(m_machine, *this, config);
    // Stored VR values are put back into the machine before any program runs.
    m_state.ReadVr(m_machine.Vr());
}

Controller::~Controller() {
    Shutdown();
}

void Controller::Start() {
    // Reset installs the ROM program first, so the servo thread starts with it already loaded;
    // both threads then run until Shutdown sets m_stop.
    Reset();
    m_servo = std::thread([this] { ServoLoop(); });
    m_vrWriter = std::thread([this] { VrWriterLoop(); });
}

void Controller::VrWriterLoop() {
    // Disk writes (with their sync) happen here, never on the servo tick.
    std::unique_lock guard(m_vrLock);
    for (;;) {
        // Several queued saves made before the writer wakes collapse into the last copy, since
        // QueueVrSave replaces m_vrToSave each time. Pending data is checked before m_stop, so a
        // save queued at shutdown is still written before the thread returns.
        m_vrChanged.wait(guard, [this] { return m_vrPending || m_stop; });
        if (m_vrPending) {
            std::vector<double> copy = std::move(m_vrToSave);
            m_vrPending = false;
            // m_vrWriting tells QueueVrSave's waiters that the copy just taken is still on its way
            // to disk, though m_vrPending is already false.
            m_vrWriting = true;
            guard.unlock();
            m_state.WriteVr(copy);
            guard.lock();
            m_vrWriting = false;
            m_vrChanged.notify_all();
            continue;
        }
        if (m_stop)
            return;
    }
}

void Controller::Shutdown() {
    // The exchange lets Shutdown run only once, so the destructor's call after an explicit one
    // does nothing.
    if (m_stop.exchange(true))
        return;
    m_wake.notify_all();
    if (m_servo.joinable())
        m_servo.join();
    {
        // The servo is joined before this, so no tick can change VR after this last save is
        // queued.
        std::lock_guard guard(m_lock);
        if (m_machine.VrDirty())
            QueueVrSave(false);
    }
    {
        // Notifying under m_vrLock means the writer, between testing m_stop and sleeping, cannot
        // miss this wake-up.
        std::lock_guard guard(m_vrLock);
        m_vrChanged.notify_all();
    }
    if (m_vrWriter.joinable())
        m_vrWriter.join(); // the last pending VR goes to disk first
}

// Replaces any copy not yet written with the machine's current VR and clears its dirty flag, so
// the tick does not queue the same change again. With waitUntilWritten it blocks until nothing is
// pending or being written, or while the writer thread is not running, which would otherwise never
// end the wait. TickOnce and Shutdown call it with m_lock held: m_lock is taken before m_vrLock.
void Controller::QueueVrSave(bool waitUntilWritten) {
    std::unique_lock guard(m_vrLock);
    m_vrToSave = m_machine.Vr();
    m_vrPending = true;
    m_machine.ClearVrDirty();
    m_vrChanged.notify_all();
    if (waitUntilWritten)
        m_vrChanged.wait(
            guard, [this] { return (!m_vrPending && !m_vrWriting) || !m_vrWriter.joinable(); });
}

void Controller::Print(int, std::string_view text) {
    // With a callback from SetOutput (run mode) text goes straight out; otherwise it waits in
    // m_messages for ReadMessage.
    if (m_printOut)
        m_printOut(text);
    else
        AppendBounded(m_messages, text);
}

void Controller::RuntimeError(int, int code, std::string_view line) {
    // The code is kept for GetError, which returns it once and clears it; with no error callback
    // the line goes to the message buffer with a line end.
    m_pendingError = code;
    if (m_errorOut) {
        m_errorOut(line);
        return;
    }
    AppendBounded(m_messages, line);
    AppendBounded(m_messages, "\r\n");
    m_pendingError = code;
}

int Controller::PreparePack(std::string_view packBytes, PreparedPack& out,
                            const tarvel::DataCrcMarks* marks) {
    tarvel::PackView pack;
    // marks, from a download, are passed on to DecodePack; ROM packs are decoded without them.
    if (int32_t code = tarvel::DecodePack(packBytes, pack, marks); code != 0)
        return code;
    // The image is kept so that UploadImage can return it.
    out.image = std::string(pack.image);
    return CompileSources(tarvel::ProgramSources(pack), out, nullptr);
}

int Controller::CompileSources(const std::vector<tvbasic::SourceFile>& sources, PreparedPack& out,
                               std::string* compileError) {
    out.program.reset();
    if (sources.empty())
        return 0; // only data files: stored, nothing to run
    tvbasic::CompileResult compiled = tvbasic::Compile(sources);
    if (!compiled.ok()) {
        if (compileError != nullptr)
            *compileError = compiled.error.Message();
        // A failure without a code of its own becomes TVL_ERR_PROGRAM; the message is copied only
        // when compileError is given.
        return compiled.error.code != 0 ? compiled.error.code : TVL_ERR_PROGRAM;
    }
    out.program = std::move(compiled.program);
    return 0;
}

// The caller holds m_lock. All tasks stop before the new program loads, so no task ever runs on
// the old one. No leaves it loaded and idle, Running starts it, and Paused starts then pauses it
// before any tick.
void Controller::InstallLocked(const PreparedPack& prepared, StartMode start,
                               std::vector<tvbasic::PreparedBreakpoint> conditions) {
    m_vm->StopAll();
    m_vm->Load(prepared.program, std::move(conditions));
    // RunProgram passes m_current itself, which needs no copy.
    if (&prepared != &m_current)
        m_current = prepared;
    if (!prepared.program)
        return;
    if (start != StartMode::No) {
        // What the old program printed and nobody read does not belong to the new one.
        m_messages.clear();
        m_vm->StartProgram();
    }
    if (start == StartMode::Paused)
        m_vm->PauseAll(); // before any tick: not one statement has run
}

// In run mode: compiled outside the lock, loaded without starting, then started here so that a
// start failure comes back as text as well as a code.
int Controller::RunSources(const std::vector<tvbasic::SourceFile>& sources,
                           std::string& compileError) {
    PreparedPack prepared;
    if (int code = CompileSources(sources, prepared, &compileError); code != 0)
        return code;
    std::lock_guard guard(m_lock);
    InstallLocked(prepared, StartMode::No);
    if (int code = m_vm->StartProgram(); code != 0) {
        compileError = tvbasic::ErrorText(code);
        return code;
    }
    return 0;
}

void Controller::SetOutput(std::function<void(std::string_view)> print,
                           std::function<void(std::string_view)> error) {
    std::lock_guard guard(m_lock);
    m_printOut = std::move(print);
    m_errorOut = std::move(error);
}

bool Controller::RunUntilStopped(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto limit = std::chrono::duration<double>(timeoutSeconds);
    // untilIdle makes ServoStep return as soon as the program ends instead of sleeping to the next
    // tick.
    ServoPace pace{start, true};
    for (;;) {
        {
            std::lock_guard guard(m_lock);
            if (!m_vm->AnyTaskActive())
                return true;
        }
        // A timeout of 0 is no limit; otherwise it is checked between steps, so with 2.5 seconds
        // the call returns false after the first step that ends past 2.5 s.
        if (timeoutSeconds > 0 && Clock::now() - start > limit)
            return false;
        ServoStep(pace);
    }
}

std::string Controller::Reset() {
    // Like power-up: the program in ROM runs again. It is read and compiled while other clients
    // and the servo tick carry on; only the swap takes the lock.
    std::vector<tvbasic::PreparedBreakpoint> conditions; // the breakpoints', for that program
    {
        std::lock_guard guard(m_lock);
        // The breakpoints' conditions are taken under the lock so that they can be compiled
        // against the ROM program outside it.
        conditions = m_vm->ConditionsToCompile();
    }
    std::optional<std::string> rom = m_state.ReadRom();
    PreparedPack prepared;
    // A missing ROM and one that fails to decode or compile both leave no program; only the second
    // adds a message.
    bool romLoads = rom && PreparePack(*rom, prepared) == 0;
    if (romLoads)
        tvbasic::Vm::CompileConditions(prepared.program, conditions);
    bool simulating = false;
    {
        std::lock_guard guard(m_lock);
        // The old program ends and is unloaded even when nothing takes its place, as at power-up.
        m_vm->StopAll();
        m_current = {};
        m_vm->Load(nullptr);
        if (romLoads)
            InstallLocked(prepared, StartMode::Running, std::move(conditions));
        else if (rom)
            AppendBounded(m_messages, "The program in ROM can not be loaded\r\n");
        simulating = m_vm->AnyTaskActive() || m_machine.AnyAxisMoving();
    }
    // The servo thread is woken only when there is a task or a move to simulate.
    if (simulating)
        m_wake.notify_all();
    return Status(0);
}

int Controller::LoadAndRun(const std::string& pack) {
    PreparedPack prepared;
    if (int code = PreparePack(pack, prepared); code != 0)
        return code;
    std::lock_guard guard(m_lock);
    // Compiled outside the lock; the swap starts the new program at once.
    InstallLocked(prepared, StartMode::Running);
    return 0;
}

std::string Controller::TakeMessages() {
    std::lock_guard guard(m_lock);
    return std::exchange(m_messages, {});
}

void Controller::ExchangeImage(
    const std::function<void(std::vector<uint8_t>& bits, std::vector<uint16_t>& regs)>& serve) {
    // Everything happens under m_lock, so no tick falls between the snapshot and the write-back.
    std::lock_guard guard(m_lock);
    std::vector<uint8_t> before(m_machine.BitCount());
    std::vector<uint16_t> regsBefore(m_machine.RegisterCount());
    for (size_t i = 0; i < before.size(); ++i) {
        bool on = false;
        m_machine.GetBit(uint32_t(i), on);
        before[i] = on ? 1 : 0;
    }
    for (size_t i = 0; i < regsBefore.size(); ++i)
        m_machine.GetRegister(uint32_t(i), regsBefore[i]);
    std::vector<uint8_t> bits = before;
    std::vector<uint16_t> regs = regsBefore;
    serve(bits, regs);
    // Only values serve changed are written back, so a request leaves alone what it did not touch;
    // if serve resized a vector, only indices both share are compared.
    for (size_t i = 0; i < bits.size() && i < before.size(); ++i)
        if (bits[i] != before[i])
            m_machine.SetBit(uint32_t(i), bits[i] != 0);
    for (size_t i = 0; i < regs.size() && i < regsBefore.size(); ++i)
        if (regs[i] != regsBefore[i])
            m_machine.SetRegister(uint32_t(i), regs[i]); // the DPOS image refuses writes
}

std::pair<uint32_t, uint32_t> Controller::ReadOnlyRegisters() const {
    // The axes are fixed by the model: no lock needed.
    return {uint32_t(kModbusDposBase), uint32_t(kModbusDposBase + 2 * m_machine.AxisCount())};
}

int64_t Controller::ControllerTimeMs() {
    std::lock_guard guard(m_lock);
    return m_machine.NowMs();
}

int Controller::State() {
    std::lock_guard guard(m_lock);
    return m_vm->GetControllerState();
}

// Runs with m_lock held. m_tasksHaveMore records whether the Vm's tick left tasks with work, which
// ServoStep uses to tick them again before the next millisecond.
void Controller::TickOnce() {
    m_machine.Tick();
    m_tasksHaveMore = m_vm->Tick();
    if (!m_traces.empty())
        TickTraces();
    // VR is retained memory: written out soon after a change, and at once when the program
    // ends, so that a power cut loses little.
    if (m_machine.VrDirty() && m_state.Enabled()) {
        auto now = std::chrono::steady_clock::now();
        // When the program has ended, the values are on disk before anyone sees it idle.
        bool ended = !m_vm->AnyTaskActive();
        // A program that changes VR every tick thus queues at most five saves a second; the save
        // made when every task has ended waits until it is written.
        if (now - m_lastVrSave >= kVrSaveEvery || ended) {
            QueueVrSave(ended);
            m_lastVrSave = now;
        }
    }
}

void Controller::ServoLoop() {
    // The pace starts now, so the first tick falls due one millisecond later.
    ServoPace pace{std::chrono::steady_clock::now()};
    while (!m_stop)
        ServoStep(pace);
}

// One round of the servo loop, served and in run mode alike. In real time: the ticks due by
// now, then a sleep until the next one. In virtual time: up to 50 ticks at once, jumping over
// the time in which every task sleeps and nothing moves.
void Controller::ServoStep(ServoPace& pace) {
    using Clock = std::chrono::steady_clock;
    if (m_virtualTime) {
        std::unique_lock guard(m_lock);
        bool busy = m_vm->AnyTaskActive() || m_machine.AnyAxisMoving() || TraceRecording();
        if (!busy) {
            // Nothing to simulate: wait for a request instead of spinning.
            m_wake.wait_for(guard, std::chrono::milliseconds(20));
            return;
        }
        // A time-out due at 1500 ms with the clock at 1000 ms moves it by 499 ms to 1499, and the
        // next tick reaches the wake-up; a negative wake time, or one due within a millisecond,
        // moves nothing.
        int64_t wake = m_vm->NextWakeTime();
        // To just before the first wake-up (not while tracing: every tick is a sample).
        if (m_vm->AllWaiting() && !m_machine.AnyAxisMoving() && m_traces.empty() &&
            wake > m_machine.NowMs() + 1)
            m_machine.Advance(wake - 1 - m_machine.NowMs());
        if (TraceWaitsForReader()) {
            // Virtual time waits for a trace's reader rather than lose its samples.
            m_wake.wait_for(guard, std::chrono::milliseconds(1));
            return;
        }
        // At most 50 ticks per hold of the lock, and fewer when Handle counts a client waiting for
        // it, so requests are not held back by a long burst.
        for (int i = 0; i < 50 && m_waitingClients == 0 && !TraceWaitsForReader(); ++i)
            TickOnce();
        // In run mode the caller returns as soon as the program has ended.
        if (pace.untilIdle && !m_vm->AnyTaskActive())
            return;
        // Every task waits with no wake time and nothing moves: only an input can change that, so
        // the thread sleeps a millisecond rather than spin on yield.
        bool idleWait =
            m_vm->AllWaiting() && !m_machine.AnyAxisMoving() && m_vm->NextWakeTime() < 0;
        guard.unlock();
        if (idleWait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // waits for an input
        else
            std::this_thread::yield();
        return;
    }
    // Each tick is due one millisecond after the last one was due, not after now, so the pace does
    // not drift with the time spent ticking.
    pace.next += std::chrono::milliseconds(1);
    bool more;
    {
        std::lock_guard guard(m_lock);
        TickOnce();
        // Catch up after a stall, but never run away: beyond 100 ms the clock is reset.
        auto now = Clock::now();
        int catchUp = 0;
        // After a stall of 5 ms this runs 4 extra ticks at once, until the schedule is less than a
        // millisecond behind; at most 100 extra ticks per step.
        while (now > pace.next + std::chrono::milliseconds(1) && catchUp < 100) {
            pace.next += std::chrono::milliseconds(1);
            TickOnce();
            ++catchUp;
        }
        // Still more than 100 ms behind after catching up: the missed time is dropped and the
        // schedule restarts from now.
        if (now > pace.next + std::chrono::milliseconds(100))
            pace.next = now;
        more = m_tasksHaveMore;
    }
    // Tasks with work left go on in the time until the next tick: computing takes no
    // controller time, as on a controller whose processor is never the limit.
    while (more && !m_stop && Clock::now() < pace.next) {
        std::lock_guard guard(m_lock);
        more = m_tasksHaveMore = m_vm->Tick();
    }
    if (pace.untilIdle) {
        std::lock_guard guard(m_lock);
        if (!m_vm->AnyTaskActive())
            return; // the program has ended: its caller need not wait for the next tick
    }
    std::this_thread::sleep_until(pace.next);
}

std::string Controller::Handle(uint16_t op, std::string_view payload, ClientSession& session,
                               bool noReply) {
    // These three compile or read files outside the lock and take it themselves.
    if (op == uint16_t(Op::DownloadEnd))
        return FinishDownload(session);
    if (op == uint16_t(Op::BreakCondition))
        return SetBreakCondition(payload, session);
    if (op == uint16_t(Op::Reset))
        return Reset();
    // Counted while waiting for m_lock, so that a virtual-time burst stops early and lets this
    // request in.
    ++m_waitingClients;
    std::string reply;
    bool simulating = false;
    {
        std::lock_guard guard(m_lock);
        --m_waitingClients;
        reply = Dispatch(op, payload, session, noReply);
        simulating = m_vm->AnyTaskActive() || m_machine.AnyAxisMoving() || TraceRecording();
    }
    // The servo thread of virtual time sleeps while there is nothing to simulate; it is woken
    // only when a request has given it something (a task, a move), not for every request: a
    // needless wake-up costs the reply a system call and the next request the lock.
    if (simulating)
        m_wake.notify_all();
    return reply;
}

std::string Controller::Dispatch(uint16_t op, std::string_view payload, ClientSession& session,
                                 bool noReply) {
    // The caller holds m_lock. ok puts status 0 before whatever was written into out; bad is the
    // answer to a malformed payload.
    Reader in(payload);
    Writer out;
    auto ok = [&]() { return Writer().I32(0).Take() + out.Data(); };
    auto bad = [&]() { return Status(TVL_ERR_BAD_ARGUMENT); };

    switch (Op(op)) {
    case Op::Hello: {
        uint16_t low = in.U16(), high = in.U16();
        // The client offers versions low to high; a reversed range, or one that does not overlap
        // the versions this side speaks, is refused. With a client offering 2 to 5 and a newest
        // version here of 3, the session speaks 3.
        if (!in.Ok() || low > high || low > tarvel::wire::kProtocolVersion ||
            high < tarvel::wire::kLowestProtocolVersion)
            return Status(TVL_ERR_PROTOCOL_VERSION);
        // The newest version both sides speak.
        session.version = std::min(high, tarvel::wire::kProtocolVersion);
        session.greeted = true;
        session.controller = this;
        out.U16(session.version).Bytes(m_model.typeText);
        return ok();
    }
    case Op::GetSpecification: {
        TVL_SYS_SPECIFICATION s = m_model.Specification(Locked());
        out.Raw(&s, sizeof s);
        return ok();
    }
    case Op::GetVersion: {
        uint32_t bits;
        // The version's four bytes are sent as they are, through a 32-bit integer.
        std::memcpy(&bits, &m_model.version, 4);
        out.U32(bits).Bytes(FixedText(m_model.typeText, TVL_TYPE_TEXT_SIZE)).U32(m_model.date);
        return ok();
    }
    case Op::GetHardId:
        out.U32(m_model.hardId);
        return ok();
    case Op::GetIdDate:
        out.U32(m_model.controllerId)
            .U32(m_model.madeYear)
            .U32(m_model.madeMonth)
            .U32(m_model.madeDay);
        return ok();
    case Op::GetIpAddress: {
        // The model's address when it names one, otherwise the address being listened on; empty or
        // "none" means there is none.
        std::string ip = m_model.ipAddress.empty() ? m_listenAddress : m_model.ipAddress;
        if (ip.empty() || ip == "none")
            return Status(TVL_ERR_NO_IP_ADDRESS);
        out.Bytes(FixedText(ip, TVL_IP_TEXT_SIZE));
        return ok();
    }
    case Op::GetAxisFeatures: {
        uint32_t axis = in.U32();
        if (!in.Ok())
            return bad();
        if (axis >= uint32_t(m_model.virtualAxes))
            return Status(TVL_ERR_BAD_AXIS);
        out.U32(m_model.AxisFeatures(int(axis)));
        return ok();
    }
    case Op::EnumCard: {
        uint16_t previous = in.U16();
        if (!in.Ok())
            return bad();
        // The first card in the model's order whose CAN id is above previous, or the first card at
        // all for TVL_ENUM_FIRST_CARD; each request returns one card, and none left gives
        // TVL_ERR_NO_MORE_CARDS.
        for (const CardModel& c : m_model.cards) {
            if (previous == TVL_ENUM_FIRST_CARD || c.canId > previous) {
                TVL_CHILD_CARD card{};
                card.hardId = c.hardId;
                card.canId = c.canId;
                card.digitalInputs = c.inputs;
                card.digitalOutputs = c.outputs;
                card.analogueInputs = c.analogueInputs;
                card.analogueOutputs = c.analogueOutputs;
                card.axes = c.axes;
                out.Raw(&card, sizeof card);
                return ok();
            }
        }
        return Status(TVL_ERR_NO_MORE_CARDS);
    }
    case Op::GetAxes:
        out.U8(uint8_t(std::min(m_model.virtualAxes, 255)));
        return ok();
    case Op::GetError:
        // The error is cleared as it is read, so each one is reported once.
        out.I32(std::exchange(m_pendingError, 0));
        return ok();
    case Op::GetState:
        out.U8(uint8_t(m_vm->GetControllerState()));
        return ok();
    case Op::Stop:
        m_vm->StopAll();
        m_machine.RapidStop();
        return ok();
    case Op::Pause:
        m_vm->PauseAll();
        return ok();
    case Op::Resume:
        m_vm->ResumeAll();
        return ok();
    case Op::Reset:
        break; // answered by Reset, without the lock
    case Op::RunProgram: {
        if (!m_vm->HasProgram())
            return Status(TVL_ERR_NO_PROGRAM);
        // The program last loaded, with fresh variables: compiled once, when it was loaded.
        InstallLocked(m_current, StartMode::Paused);
        return ok();
    }
    case Op::LockChallenge: {
        std::string salt;
        // The unlock state goes into this connection's session, where the later Unlock request
        // finds it.
        m_lockState.Challenge(salt, session.unlock);
        out.U8(Locked() ? 1 : 0).Bytes(salt).Bytes(session.unlock.pub);
        return ok();
    }
    case Op::Lock: {
        // The client echoes the salt it was given, so that two clients asking for a challenge
        // at once cannot mix up salt and verifier.
        std::string salt = in.Bytes(64), verifier = in.Bytes(1024);
        if (!in.Ok())
            return bad();
        return Status(m_lockState.Lock(salt, verifier));
    }
    case Op::Unlock: {
        std::string clientPublic = in.Bytes(1024), clientProof = in.Bytes(64);
        if (!in.Ok())
            return bad();
        std::string serverProof;
        uint32_t wait = 0;
        int32_t code =
            m_lockState.Unlock(clientPublic, clientProof, session.unlock, serverProof, wait);
        // A delayed unlock also tells how long to wait, after the code.
        if (code == TVL_ERR_UNLOCK_DELAYED)
            return Writer().I32(code).U32(wait).Take();
        if (code != 0)
            return Status(code);
        out.Bytes(serverProof);
        return ok();
    }
    case Op::Execute:
    case Op::DirectCommand: {
        std::string command;
        if (!ReadCommandLine(payload, command))
            return bad();
        if (Locked()) // a command can change what the program does
            return Status(TVL_ERR_LOCKED);
        std::string reply;
        // The axes jogging before the command are handed, with the session, to NoteJogs after it.
        std::vector<bool> jogging = JoggingAxes();
        int code = m_vm->Execute(command, reply);
        NoteJogs(session, jogging);
        // Without a reply expected, the text is also kept for a later GetReceive.
        if (noReply)
            AppendBounded(m_received, reply);
        out.Bytes(reply);
        if (code != 0) {
            Writer failed;
            failed.I32(code).Bytes(reply);
            return failed.Take();
        }
        return ok();
    }
    case Op::GetReceive:
        out.Bytes(std::exchange(m_received, {}));
        return ok();
    case Op::ReadMessage: {
        uint32_t limit = in.U32();
        if (!in.Ok())
            return bad();
        // At most limit bytes, and never within 64 bytes of the largest payload; the rest stays
        // for the next request: with 100 bytes held and a limit of 30, 30 are sent and 70 remain.
        size_t n = std::min<size_t>(
            limit, std::min(m_messages.size(), size_t(tarvel::wire::kMaxPayload - 64)));
        out.Bytes(m_messages.substr(0, n));
        m_messages.erase(0, n);
        return ok();
    }
    case Op::GetBits: {
        uint32_t first = in.U32(), count = in.U32();
        if (!in.Ok() || count > 65536)
            return bad();
        // Bit i goes to byte i/8 at bit i%8, lowest first: 10 bits take 2 bytes, and bit 9 is bit
        // 1 of the second byte.
        std::string bits((count + 7) / 8, '\0');
        for (uint32_t i = 0; i < count; ++i) {
            bool on = false;
            if (m_machine.GetBit(first + i, on) != 0)
                return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
            if (on)
                bits[i / 8] = char(uint8_t(bits[i / 8]) | (1u << (i % 8)));
        }
        out.Bytes(bits);
        return ok();
    }
    case Op::SetBits: {
        uint32_t first = in.U32(), count = in.U32();
        std::string bits = in.Bytes(8192);
        if (!in.Ok() || bits.size() < (count + 7) / 8)
            return bad();
        // Every address is checked before any is written, so a request with a bad address changes
        // no bit.
        for (uint32_t i = 0; i < count; ++i) {
            bool probe;
            if (m_machine.GetBit(first + i, probe) != 0)
                return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
        }
        for (uint32_t i = 0; i < count; ++i)
            m_machine.SetBit(first + i, (uint8_t(bits[i / 8]) >> (i % 8)) & 1);
        return ok();
    }
    case Op::GetRegisters: {
        uint32_t first = in.U32(), count = in.U32();
        if (!in.Ok() || count > 65536)
            return bad();
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t v = 0;
            if (m_machine.GetRegister(first + i, v) != 0)
                return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
            out.U16(v);
        }
        return ok();
    }
    case Op::SetRegisters: {
        uint32_t first = in.U32(), count = in.U32();
        if (!in.Ok() || count > 65536)
            return bad();
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t v = in.U16();
            if (!in.Ok())
                return bad();
            if (m_machine.SetRegister(first + i, v) != 0)
                return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
        }
        return ok();
    }
    case Op::BreakAdd:
    case Op::BreakDel: {
        std::string file = in.Bytes(256);
        uint32_t line = in.U32();
        if (!in.Ok() || line > 10000000)
            return bad();
        if (Locked())
            return Status(TVL_ERR_LOCKED);
        int code = Op(op) == Op::BreakAdd ? m_vm->AddBreakpoint(file, int(line))
                                          : m_vm->DeleteBreakpoint(file, int(line));
        return Status(code);
    }
    case Op::BreakCondition:
        break; // answered by SetBreakCondition, which compiles without the lock
    case Op::BreakClear:
        if (Locked())
            return Status(TVL_ERR_LOCKED);
        m_vm->ClearBreakpoints();
        return ok();
    case Op::StepRun: {
        uint32_t task = in.U32(), mode = in.U32(), fileIndex = in.U32(), line = in.U32();
        if (!in.Ok())
            return bad();
        if (Locked())
            return Status(TVL_ERR_LOCKED);
        // Modes 1 to 4; only mode 4 passes a file index and line, the others pass -1 for both.
        if (mode < 1 || mode > 4)
            return Status(TVL_ERR_BAD_STEP_MODE);
        return Status(m_vm->Step(int(task), int(mode), mode == 4 ? int(fileIndex) : -1,
                                 mode == 4 ? int(line) : -1));
    }
    case Op::GetTaskState: {
        uint32_t task = in.U32();
        if (!in.Ok())
            return bad();
        if (task >= uint32_t(m_model.taskSlots))
            return Status(TVL_ERR_NO_SUCH_TASK);
        tvbasic::TaskInfo info = m_vm->GetTaskInfo(int(task));
        out.U8(uint8_t(info.state))
            .U8(uint8_t(info.fileIndex < 0 ? 0xFF : info.fileIndex))
            .U16(uint16_t(info.stackDepth))
            .I32(info.line)
            .Bytes(info.fileIndex >= 0 ? FixedText(m_vm->FileName(info.fileIndex), TVL_NAME_SIZE)
                                       : "");
        return ok();
    }
    case Op::GetStackLevel: {
        uint32_t task = in.U32(), level = in.U32();
        if (!in.Ok())
            return bad();
        if (task >= uint32_t(m_model.taskSlots))
            return Status(TVL_ERR_NO_SUCH_TASK);
        tvbasic::StackLevelInfo info;
        if (!m_vm->GetStackLevel(int(task), int(level), info))
            return Status(TVL_ERR_NO_SUCH_LEVEL);
        out.U8(uint8_t(info.fileIndex < 0 ? 0xFF : info.fileIndex))
            .I32(info.line)
            .Bytes(FixedText(info.subName, TVL_NAME_SIZE));
        return ok();
    }
    case Op::EnumLocal: {
        uint32_t index = in.U32(), task = in.U32(), level = in.U32();
        if (!in.Ok())
            return bad();
        if (task >= uint32_t(m_model.taskSlots))
            return Status(TVL_ERR_NO_SUCH_TASK);
        // A negative stack depth counts as 0, so any level is refused for that task.
        if (level >= uint32_t(std::max(0, m_vm->StackDepth(int(task)))))
            return Status(TVL_ERR_NO_SUCH_LEVEL);
        auto locals = m_vm->GetLocals(int(task), int(level));
        // TVL_ENUM_FIRST starts at local 0, otherwise the one after index: index 2 gives local 3,
        // and past the last one TVL_ERR_NO_MORE_LOCALS.
        uint32_t next = index == TVL_ENUM_FIRST ? 0 : index + 1;
        if (next >= locals.size())
            return Status(TVL_ERR_NO_MORE_LOCALS);
        out.U32(next).F64(locals[next].value).Bytes(FixedText(locals[next].name, TVL_NAME_SIZE));
        return ok();
    }
    case Op::GetStoppedTask: {
        int task = m_vm->StopPauseTask();
        out.U8(uint8_t(task < 0 ? 0xFF : task));
        return ok();
    }
    case Op::GetStringType: {
        std::string word = in.Bytes(256);
        uint16_t fileIndex = in.U16();
        if (!in.Ok())
            return bad();
        int type = 0;
        double value = 0;
        int code = m_vm->GetStringType(word, fileIndex, type, value);
        if (code != 0)
            return Status(code);
        out.U16(uint16_t(type)).F64(value);
        return ok();
    }
    case Op::UploadImage:
        if (m_current.image.empty())
            return Status(TVL_ERR_NO_PROGRAM);
        out.Bytes(m_current.image);
        return ok();
    case Op::TraceStart:
    case Op::TraceRead:
    case Op::TraceStop:
        return DispatchTrace(op, payload, session);
    case Op::DownloadBegin: {
        uint8_t toRom = in.U8(), run = in.U8();
        uint32_t size = in.U32(), crc = in.U32();
        if (!in.Ok())
            return bad();
        if (Locked())
            return Status(TVL_ERR_LOCKED);
        if (!toRom && !m_model.ramDownload)
            return Status(TVL_ERR_RAM_DOWNLOAD_NOT_ALLOWED);
        // The ROM size is widened to 64 bits, so romKb times 1024 cannot overflow; the download
        // must fit both the ROM and kMaxDownload.
        if (uint64_t(size) > uint64_t(m_model.romKb) * 1024 || size > kMaxDownload)
            return Status(TVL_ERR_PROGRAM_TOO_LARGE);
        session.downloading = true;
        session.toRom = toRom != 0;
        session.runAfter = run != 0;
        session.expectedSize = size;
        session.expectedCrc = crc;
        // The last program's buffer takes the new one: its memory is mapped in already.
        session.received = std::move(m_spareBuffer);
        session.received.clear();
        session.received.reserve(size);
        session.receivedCrc = 0;
        session.crcMarks.Clear();
        return ok();
    }
    case Op::DownloadChunk: {
        uint32_t offset = in.U32();
        std::string_view bytes = in.View();
        // Chunks must come in order, each at the size received so far and none beyond the
        // announced size; any breach ends the download, so the DownloadEnd that follows is
        // refused.
        if (!in.Ok() || !session.downloading || offset != session.received.size() ||
            bytes.size() > session.expectedSize - session.received.size()) {
            session.downloading = false;
            return bad();
        }
        session.received += bytes;
        // The CRC of what follows the pack's header, while the bytes are still in the cache.
        if (size_t end = session.received.size(); end > tarvel::kPackHeaderSize) {
            size_t from = std::max(end - bytes.size(), tarvel::kPackHeaderSize);
            session.receivedCrc =
                tarvel::Crc32(session.received.data() + from, end - from, session.receivedCrc);
            session.crcMarks.Mark(end - tarvel::kPackHeaderSize, session.receivedCrc);
        }
        return ok();
    }
    case Op::DownloadEnd:
        break; // answered by FinishDownload, without the lock
    }
    return Status(TVL_ERR_COMMAND);
}

// The size and data CRC are checked before any lock is taken; the lock state is tested again after
// compiling, because the controller may have been locked meanwhile. The ROM is written before the
// swap, so a failed write leaves the old program loaded.
std::string Controller::FinishDownload(ClientSession& session) {
    // The session belongs to this client's connection alone: its pack is checked and compiled
    // while other clients and the servo tick carry on; only the swap takes the lock.
    if (!session.downloading)
        return Status(TVL_ERR_BAD_ARGUMENT);
    session.downloading = false;
    std::string pack = std::move(session.received);
    session.received.clear();
    if (pack.size() != session.expectedSize ||
        tarvel::PackDataCrc(pack) != session.expectedCrc) // DecodePack checks the data
        return Status(TVL_ERR_BAD_PACK);
    std::vector<tvbasic::PreparedBreakpoint> conditions; // the breakpoints', for the new program
    {
        std::lock_guard guard(m_lock);
        if (Locked())
            return Status(TVL_ERR_LOCKED);
        conditions = m_vm->ConditionsToCompile();
    }
    PreparedPack prepared;
    if (int code = PreparePack(pack, prepared, &session.crcMarks); code != 0)
        return Status(code);
    tvbasic::Vm::CompileConditions(prepared.program, conditions);
    bool simulating = false;
    {
        std::lock_guard guard(m_lock);
        if (Locked()) // locked while this compiled
            return Status(TVL_ERR_LOCKED);
        if (session.toRom && !m_state.WriteRom(pack))
            return Status(TVL_ERR_ROM_WRITE);
        InstallLocked(prepared, session.runAfter ? StartMode::Paused : StartMode::No,
                      std::move(conditions));
        // A buffer above 32 MiB is freed rather than kept for the next download.
        if (pack.capacity() <= kSpareBufferLimit)
            m_spareBuffer = std::move(pack); // its memory is mapped in already
        simulating = m_vm->AnyTaskActive() || m_machine.AnyAxisMoving();
    }
    if (simulating)
        m_wake.notify_all();
    return Status(0);
}

std::string Controller::SetBreakCondition(std::string_view payload, ClientSession& session) {
    // A client that greeted with an older version has not agreed to this request.
    if (session.version < tarvel::wire::kBreakConditionVersion)
        return Status(TVL_ERR_PROTOCOL_VERSION);
    // The program is compiled against the one loaded when asked; if a download swaps it before the
    // condition is set, the pointer differs and the condition compiles again, up to three times,
    // after which the answer is TVL_ERR_BUSY.
    Reader in(payload);
    std::string file = in.Bytes(256);
    uint32_t line = in.U32(), hitCount = in.U32();
    std::string condition = in.Bytes(tarvel::wire::kMaxBreakCondition);
    if (!in.Ok() || line > 10000000 || hitCount > 0x7fffffff)
        return Status(TVL_ERR_BAD_ARGUMENT);
    // Refusals carry the compiler's message, empty for others.
    auto answer = [](int code, const std::string& message) {
        return code == 0 ? Status(0) : Writer().I32(code).Bytes(message).Take();
    };
    // The condition is compiled against the program loaded when asked, while other clients
    // and the servo tick carry on; only setting it takes the lock. A download that replaced
    // the program meanwhile makes it compile again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::shared_ptr<const tvbasic::Program> program;
        {
            std::lock_guard guard(m_lock);
            if (Locked())
                return Status(TVL_ERR_LOCKED);
            program = m_vm->LoadedProgram();
        }
        tvbasic::PreparedBreakpoint prepared;
        std::string message;
        int code = tvbasic::Vm::PrepareBreakpointCondition(program, file, int(line), condition,
                                                           int(hitCount), prepared, &message);
        if (code != 0)
            return answer(code, message);
        std::lock_guard guard(m_lock);
        if (Locked()) // locked while this compiled
            return Status(TVL_ERR_LOCKED);
        // The same program object as when compiled, so the prepared condition fits it.
        if (m_vm->LoadedProgram() == program)
            return answer(m_vm->SetBreakpointCondition(std::move(prepared)), {});
    }
    return Status(TVL_ERR_BUSY);
}

} // namespace rhxsimu
