// The controller's life: start and shutdown, the servo loop, retained VR on its way to disk,
// the message buffer, and what run mode and the Modbus server ask of it directly. Requests of
// the wire protocol: ControllerDispatch.cpp.
#include "Controller.h"

#include <chrono>
#include <utility>

namespace rhxsimu {

namespace {

constexpr size_t kMessageLimit = 256 * 1024;
constexpr auto kVrSaveEvery = std::chrono::milliseconds(200);

} // namespace

void Controller::AppendBounded(std::string& buffer, std::string_view text) {
    buffer.append(text);
    if (buffer.size() > kMessageLimit)
        buffer.erase(0, buffer.size() - kMessageLimit); // the oldest text goes first
}

Controller::Controller(ControllerModel model, std::string stateDir, bool virtualTime)
    : m_model(std::move(model)), m_state(std::move(stateDir)), m_virtualTime(virtualTime),
      m_machine(m_model) {
    tvbasic::VmConfig config;
    config.taskSlots = m_model.taskSlots;
    config.maxBreakpoints = m_model.maxBreakpoints;
    m_vm = std::make_unique<tvbasic::Vm>(m_machine, *this, config);
    m_state.ReadVr(m_machine.Vr());
}

Controller::~Controller() {
    Shutdown();
}

void Controller::Start() {
    Reset();
    m_servo = std::thread([this] { ServoLoop(); });
    m_vrWriter = std::thread([this] { VrWriterLoop(); });
}

void Controller::VrWriterLoop() {
    // Disk writes (with their sync) happen here, never on the servo tick.
    std::unique_lock guard(m_vrLock);
    for (;;) {
        m_vrChanged.wait(guard, [this] { return m_vrPending || m_stop; });
        if (m_vrPending) {
            std::vector<double> copy = std::move(m_vrToSave);
            m_vrPending = false;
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
    if (m_stop.exchange(true))
        return;
    m_wake.notify_all();
    if (m_servo.joinable())
        m_servo.join();
    {
        std::lock_guard guard(m_lock);
        if (m_machine.VrDirty())
            QueueVrSave(false);
    }
    {
        std::lock_guard guard(m_vrLock);
        m_vrChanged.notify_all();
    }
    if (m_vrWriter.joinable())
        m_vrWriter.join(); // the last pending VR goes to disk first
}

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
    if (m_printOut)
        m_printOut(text);
    else
        AppendBounded(m_messages, text);
}

void Controller::RuntimeError(int, int code, std::string_view line) {
    m_pendingError = code;
    if (m_errorOut) {
        m_errorOut(line);
        return;
    }
    AppendBounded(m_messages, line);
    AppendBounded(m_messages, "\r\n");
    m_pendingError = code;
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
    ServoPace pace{start, true};
    for (;;) {
        {
            std::lock_guard guard(m_lock);
            if (!m_vm->AnyTaskActive())
                return true;
        }
        if (timeoutSeconds > 0 && Clock::now() - start > limit)
            return false;
        ServoStep(pace);
    }
}

std::string Controller::TakeMessages() {
    std::lock_guard guard(m_lock);
    return std::exchange(m_messages, {});
}

void Controller::ExchangeImage(
    const std::function<void(std::vector<uint8_t>& bits, std::vector<uint16_t>& regs)>& serve) {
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
        if (now - m_lastVrSave >= kVrSaveEvery || ended) {
            QueueVrSave(ended);
            m_lastVrSave = now;
        }
    }
}

void Controller::ServoLoop() {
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
        for (int i = 0; i < 50 && m_waitingClients == 0 && !TraceWaitsForReader(); ++i)
            TickOnce();
        if (pace.untilIdle && !m_vm->AnyTaskActive())
            return;
        bool idleWait =
            m_vm->AllWaiting() && !m_machine.AnyAxisMoving() && m_vm->NextWakeTime() < 0;
        guard.unlock();
        if (idleWait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // waits for an input
        else
            std::this_thread::yield();
        return;
    }
    pace.next += std::chrono::milliseconds(1);
    bool more;
    {
        std::lock_guard guard(m_lock);
        TickOnce();
        // Catch up after a stall, but never run away: beyond 100 ms the clock is reset.
        auto now = Clock::now();
        int catchUp = 0;
        while (now > pace.next + std::chrono::milliseconds(1) && catchUp < 100) {
            pace.next += std::chrono::milliseconds(1);
            TickOnce();
            ++catchUp;
        }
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

} // namespace rhxsimu
