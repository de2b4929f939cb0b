/*
 * Records one client's trace of up to eight channels into a ring of at most kCapacityValues
 * doubles, split evenly among the channels. Start validates a setup and resets every counter. Tick
 * then takes a row every periodTicks ticks, and Read hands out blocks by absolute sample number.
 * Samples are numbered from 0 without limit, and number k sits in ring slot k modulo m_capacity.
 * While armed, the recorder keeps sampling so that pre-trigger history exists; a crossing fixes
 * m_captureStart and m_captureEnd around the trigger sample. m_readUpTo, advanced by Read, feeds
 * Full and HoldsClock for virtual time.
 */
#include "TraceRecorder.h"

#include <algorithm>

namespace rhxsimu {

namespace {

constexpr uint32_t kMaxChannels = 8;
constexpr uint32_t kMaxPeriodTicks = 60000;

bool KnownKind(TraceKind kind) {
    // Accepts only the numbered kinds Dpos through Vr, rejecting values cast in from the wire.
    return uint8_t(kind) >= uint8_t(TraceKind::Dpos) && uint8_t(kind) <= uint8_t(TraceKind::Vr);
}

} // namespace

// Every check comes before the first assignment, so a rejected setup leaves the running trace
// untouched.
bool TraceRecorder::Start(const TraceSetup& setup) {
    size_t n = setup.channels.size();
    if (n == 0 || n > kMaxChannels || setup.periodTicks == 0 ||
        setup.periodTicks > kMaxPeriodTicks || setup.preTriggerPercent > 100)
        return false;
    if (!std::all_of(setup.channels.begin(), setup.channels.end(),
                     [](const TraceChannel& c) { return KnownKind(c.kind); }))
        return false;
    // With 3 channels, capacity is 1048576 / 3 = 349525 samples, and the ring holds 1048575
    // values.
    uint64_t capacity = kCapacityValues / n;
    switch (setup.edge) {
    case TraceEdge::None:
        break;
    case TraceEdge::Rising:
    case TraceEdge::Falling:
        // A triggered capture must fit the ring whole, since its length is counted in samples per
        // channel.
        if (setup.triggerChannel >= n || setup.samples == 0 || setup.samples > capacity)
            return false;
        break;
    // Rejects edge values outside the enum that came in from the wire.
    default:
        return false;
    }
    m_setup = setup;
    m_capacity = capacity;
    m_ring.assign(size_t(capacity * n), 0.0);
    m_row.assign(n, 0.0);
    m_next = 0;
    m_readUpTo = 0;
    m_trigger = UINT64_MAX;
    m_captureStart = 0;
    m_captureEnd = UINT64_MAX;
    m_tickInPeriod = 0;
    m_havePrevious = false;
    m_state = setup.edge == TraceEdge::None ? TraceState::Recording : TraceState::Armed;
    return true;
}

void TraceRecorder::Store(const std::vector<double>& row) {
    size_t at = size_t(m_next % m_capacity) * row.size();
    std::copy(row.begin(), row.end(), m_ring.begin() + std::ptrdiff_t(at));
    ++m_next;
}

void TraceRecorder::Tick(const std::function<double(const TraceChannel&)>& read) {
    if (m_state != TraceState::Armed && m_state != TraceState::Recording)
        return;
    // With periodTicks 4, samples are taken on ticks 0, 4, 8 and so on. The counter advances even
    // on skipped ticks.
    uint32_t phase = m_tickInPeriod;
    m_tickInPeriod = (m_tickInPeriod + 1) % m_setup.periodTicks;
    if (phase != 0)
        return;
    for (size_t i = 0; i < m_row.size(); ++i)
        m_row[i] = read(m_setup.channels[i]);
    uint64_t number = m_next;
    Store(m_row);
    if (m_state == TraceState::Armed) {
        double v = m_row[m_setup.triggerChannel];
        // A crossing needs a previous sample, so the first sample after arming never triggers.
        bool crossed = m_havePrevious &&
                       (m_setup.edge == TraceEdge::Rising
                            ? m_previous < m_setup.triggerLevel && v >= m_setup.triggerLevel
                            : m_previous > m_setup.triggerLevel && v <= m_setup.triggerLevel);
        m_previous = v;
        m_havePrevious = true;
        if (!crossed)
            return;
        // Example: samples 1000 and 25 percent give pre 250. A trigger at sample 100 with nothing
        // overwritten gives a start of 0 and an end of 100 + 750 = 850, so the capture holds only
        // 850 samples.
        uint64_t pre = uint64_t(m_setup.samples) * m_setup.preTriggerPercent / 100;
        uint64_t kept = m_next > m_capacity ? m_next - m_capacity : 0;
        m_trigger = number;
        // The part before the trigger is as long as the recording had run, at most pre.
        m_captureStart = std::max(number >= pre ? number - pre : 0, kept);
        m_captureEnd = number + (m_setup.samples - pre);
        m_state = TraceState::Recording;
    }
    // m_next is already one past the sample just stored, so the capture ends once sample
    // m_captureEnd - 1 is in the ring.
    if (m_setup.edge != TraceEdge::None && m_next >= m_captureEnd)
        m_state = TraceState::Done;
}

bool TraceRecorder::HoldsClock(std::chrono::steady_clock::time_point now,
                               std::chrono::steady_clock::duration patience) {
    // Leaving the full state clears the timestamp, so each stretch of fullness gets its own full
    // patience.
    if (!Full()) {
        m_fullSince.reset();
        return false;
    }
    if (!m_fullSince)
        m_fullSince = now;
    return now - *m_fullSince < patience;
}

bool TraceRecorder::Full() const {
    // A triggered capture never blocks the clock, because it is bounded and stops by itself.
    return m_state == TraceState::Recording && m_setup.edge == TraceEdge::None &&
           m_next - m_readUpTo >= m_capacity;
}

uint64_t TraceRecorder::Oldest() const {
    // kept is the oldest number not yet overwritten in the ring.
    uint64_t kept = m_next > m_capacity ? m_next - m_capacity : 0;
    if (m_setup.edge == TraceEdge::None)
        return kept;
    if (m_trigger == UINT64_MAX)
        return m_next; // armed: nothing to read yet
    return std::max(m_captureStart, kept);
}

uint64_t TraceRecorder::End() const {
    if (m_setup.edge != TraceEdge::None && m_trigger == UINT64_MAX)
        return m_next;
    return std::min(m_next, m_captureEnd);
}

TraceBlock TraceRecorder::Read(uint64_t from, uint32_t maxSamples) {
    TraceBlock block;
    block.state = m_state;
    block.trigger = m_trigger;
    if (m_state == TraceState::Off)
        return block;
    uint64_t lo = Oldest(), hi = End();
    // from is clamped into [Oldest, End]. A reader that fell behind gets first later than it asked
    // for, and one ahead gets count 0.
    uint64_t start = std::min(std::max(from, lo), hi);
    uint64_t count = std::min<uint64_t>(maxSamples, hi - start);
    size_t n = m_row.size();
    block.first = start;
    block.next = hi;
    block.count = uint32_t(count);
    block.values.resize(size_t(count) * n);
    for (uint64_t k = 0; k < count; ++k) {
        size_t at = size_t((start + k) % m_capacity) * n;
        std::copy_n(m_ring.begin() + std::ptrdiff_t(at), n,
                    block.values.begin() + std::ptrdiff_t(k * n));
    }
    // Only advances, so rereading old samples does not make the ring look less read.
    m_readUpTo = std::max(m_readUpTo, start + count);
    return block;
}

} // namespace rhxsimu
