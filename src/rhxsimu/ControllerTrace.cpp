// The controller's trace requests, the sampling on the servo tick, and the end of a client's
// session: its trace goes and the jogs it started stop.
#include "Controller.h"
#include "Payload.h"
#include "Protocol.h"
#include "RequestChecks.h"
#include "tarvel.h"

#include <algorithm>
#include <bit>
#include <chrono>

namespace rhxsimu {

using tarvel::wire::Writer;

namespace {

// The MTYPE values that count as a jog. An axis is cancelled at session end, or reported by
// JoggingAxes, only when its MTYPE truncates to one of these two.
constexpr int kMtypeForward = 10;
constexpr int kMtypeReverse = 11;

// Virtual time waits this long at most for a trace's reader before the ring overwrites.
constexpr auto kTraceReaderPatience = std::chrono::seconds(1);

} // namespace

// A session bound to a controller ends there when it is destroyed, so dropping the session drops
// its trace and stops its jogs. A session whose controller is null does nothing.
ClientSession::~ClientSession() {
    if (controller != nullptr)
        controller->EndSession(*this);
}

// EndSessionLocked takes and releases m_lock itself, so the wakeup is sent after the lock is
// already free.
void Controller::EndSession(ClientSession& session) {
    EndSessionLocked(session);
    m_wake.notify_all(); // virtual time: the stopping axes need ticks
}

// Erasing a session that has no trace does nothing. Of the axes this session jogged, only those
// whose MTYPE still reads 10 or 11 are cancelled. A failed read (nonzero return) or a move of
// another kind leaves the axis alone, but the list is cleared either way.
void Controller::EndSessionLocked(ClientSession& session) {
    std::lock_guard guard(m_lock);
    m_traces.erase(&session);
    // A jog lives as long as the button that holds it, and the button's client.
    for (int axis : session.joggedAxes) {
        double mtype = 0;
        if (m_machine.ReadAxisParam(tvbasic::kMtype, axis, mtype) == 0 &&
            (int(mtype) == kMtypeForward || int(mtype) == kMtypeReverse))
            m_machine.Cancel(axis);
    }
    session.joggedAxes.clear();
}

// One flag per axis, true where MTYPE truncates to a jog type. A failed read leaves mtype at 0, so
// that axis counts as not jogging.
std::vector<bool> Controller::JoggingAxes() {
    std::vector<bool> jogging(size_t(m_machine.AxisCount()));
    for (int axis = 0; axis < m_machine.AxisCount(); ++axis) {
        double mtype = 0;
        m_machine.ReadAxisParam(tvbasic::kMtype, axis, mtype);
        jogging[size_t(axis)] = int(mtype) == kMtypeForward || int(mtype) == kMtypeReverse;
    }
    return jogging;
}

// Compares a snapshot taken before a request with one taken after it. For example, before {F,F}
// and after {F,T} records axis 1 once for this session. An axis already jogging before is not
// claimed, and any recorded axis that no longer jogs is dropped, whoever stopped it. Only indices
// present in both snapshots are looked at.
void Controller::NoteJogs(ClientSession& session, const std::vector<bool>& before) {
    std::vector<bool> after = JoggingAxes();
    auto& mine = session.joggedAxes;
    for (size_t axis = 0; axis < after.size() && axis < before.size(); ++axis) {
        auto it = std::find(mine.begin(), mine.end(), int(axis));
        if (after[axis] && !before[axis] && it == mine.end())
            mine.push_back(int(axis));
        else if (!after[axis] && it != mine.end())
            mine.erase(it);
    }
}

// Reads one channel at the current tick: FollowingError is DPOS minus MPOS, and digital channels
// give 1 or 0. A failed read leaves 0. Vr indexes the array directly; OnTraceStart checked that
// index against its size.
double Controller::TraceValue(const TraceChannel& channel) {
    int index = int(channel.index);
    double value = 0, other = 0;
    switch (channel.kind) {
    case TraceKind::Dpos:
        m_machine.ReadAxisParam(tvbasic::kDpos, index, value);
        return value;
    case TraceKind::Mpos:
        m_machine.ReadAxisParam(tvbasic::kMpos, index, value);
        return value;
    case TraceKind::Speed:
        m_machine.ReadAxisParam(tvbasic::kMspeed, index, value);
        return value;
    case TraceKind::FollowingError:
        m_machine.ReadAxisParam(tvbasic::kDpos, index, value);
        m_machine.ReadAxisParam(tvbasic::kMpos, index, other);
        return value - other;
    case TraceKind::Input:
        return m_machine.Input(index) ? 1 : 0;
    case TraceKind::Output:
        return m_machine.Output(index) ? 1 : 0;
    case TraceKind::Vr:
        return m_machine.Vr()[size_t(index)];
    }
    return 0;
}

// Each session's recorder takes its sample through the same reader.
void Controller::TickTraces() {
    auto read = [this](const TraceChannel& c) { return TraceValue(c); };
    for (auto& [session, trace] : m_traces)
        trace.Tick(read);
}

// HoldsClock is evaluated before "|| waits", so the short-circuit never skips a recorder once an
// earlier one has returned true. The result is true if any trace holds the clock.
bool Controller::TraceWaitsForReader() {
    auto now = std::chrono::steady_clock::now();
    bool waits = false;
    for (auto& [session, trace] : m_traces)
        waits = trace.HoldsClock(now, kTraceReaderPatience) || waits; // every one keeps count
    return waits;
}

// Only Armed and Recording count as recording; Off and any other state do not.
bool Controller::TraceRecording() const {
    return std::any_of(m_traces.begin(), m_traces.end(), [](const auto& entry) {
        TraceState state = entry.second.State();
        return state == TraceState::Armed || state == TraceState::Recording;
    });
}

// Every channel is checked before a recorder is built. Axis kinds are checked against the axis
// count (BAD_AXIS), digital kinds against kDigitalChannels and Vr against the array size. A
// rejected setup leaves the session's current trace in place; an accepted one replaces it.
std::string Controller::OnTraceStart(ControllerRequest& r) {
    tarvel::wire::Reader& in = r.in;
    TraceSetup setup;
    if (!ReadTraceSetup(r.payload, setup))
        return BadArgument();
    for (const TraceChannel& c : setup.channels) {
        bool axis = c.kind == TraceKind::Dpos || c.kind == TraceKind::Mpos ||
                    c.kind == TraceKind::Speed || c.kind == TraceKind::FollowingError;
        if (axis && c.index >= uint32_t(m_machine.AxisCount()))
            return Status(TVL_ERR_BAD_AXIS);
        if ((c.kind == TraceKind::Input || c.kind == TraceKind::Output) &&
            c.index >= uint32_t(kDigitalChannels))
            return BadArgument();
        if (c.kind == TraceKind::Vr && c.index >= m_machine.Vr().size())
            return BadArgument();
    }
    TraceRecorder recorder;
    if (!recorder.Start(setup))
        return BadArgument();
    m_traces[&r.session] = std::move(recorder);
    return Status(0);
}

std::string Controller::OnTraceRead(ControllerRequest& r) {
    uint64_t from = r.in.U64();
    uint32_t most = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    auto it = m_traces.find(&r.session);
    // Without a trace, the reply keeps the block layout: state Off, first and next both from,
    // trigger UINT64_MAX, zero samples and zero channels.
    if (it == m_traces.end()) {
        Writer out;
        out.I32(0).U8(uint8_t(TraceState::Off)).U64(from).U64(from).U64(UINT64_MAX).U32(0).U8(0);
        return out.Take();
    }
    TraceBlock block = it->second.Read(from, std::min(most, tarvel::wire::kTraceBlockSamples));
    Writer out;
    out.I32(0)
        .U8(uint8_t(block.state))
        .U64(block.first)
        .U64(block.next)
        .U64(block.trigger)
        .U32(block.count)
        .U8(uint8_t(it->second.Setup().channels.size()));
    // The doubles as they lie in memory on a little-endian host: one copy, not a loop.
    if constexpr (std::endian::native == std::endian::little) {
        out.Raw(block.values.data(), block.values.size() * sizeof(double));
    } else {
        for (double v : block.values)
            out.F64(v);
    }
    return out.Take();
}

// Replies 0 even when this session had no trace.
std::string Controller::OnTraceStop(ControllerRequest& r) {
    m_traces.erase(&r.session);
    return Status(0);
}

} // namespace rhxsimu
