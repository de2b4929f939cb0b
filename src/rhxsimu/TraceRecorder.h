// One client's trace: chosen channels sampled every n servo ticks into a bounded ring, read in
// blocks by sample number. Without a trigger it records until stopped; with one it waits for
// the trigger channel to cross a level and keeps a capture of a fixed length around it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rhxsimu {

// The channel kinds as the wire and tarvel.h number them.
enum class TraceKind : uint8_t {
    Dpos = 1,
    Mpos = 2,
    Speed = 3,
    FollowingError = 4,
    Input = 5,
    Output = 6,
    Vr = 7,
};

enum class TraceEdge : uint8_t { None = 0, Rising = 1, Falling = 2 };

enum class TraceState : uint8_t { Off = 0, Armed = 1, Recording = 2, Done = 3 };

struct TraceChannel {
    TraceKind kind = TraceKind::Dpos;
    uint32_t index = 0;
};

struct TraceSetup {
    std::vector<TraceChannel> channels;
    uint32_t periodTicks = 1;
    TraceEdge edge = TraceEdge::None;
    uint32_t triggerChannel = 0;
    double triggerLevel = 0;
    uint32_t preTriggerPercent = 0;
    uint32_t samples = 0; // length of a triggered capture; 0 without a trigger
};

// One block of samples, values interleaved channel by channel.
struct TraceBlock {
    TraceState state = TraceState::Off;
    uint64_t first = 0;            // number of the first sample in values
    uint64_t next = 0;             // the number after the newest sample readable so far
    uint64_t trigger = UINT64_MAX; // the sample that met the trigger, when it has
    uint32_t count = 0;
    std::vector<double> values;
};

class TraceRecorder {
public:
    // Values held at most, over all channels: 8 MiB of doubles.
    static constexpr size_t kCapacityValues = size_t(1) << 20;

    // Checks and takes a setup; false leaves the recorder as it was.
    bool Start(const TraceSetup& setup);
    void Stop() { m_state = TraceState::Off; }
    TraceState State() const { return m_state; }
    const TraceSetup& Setup() const { return m_setup; }
    // Samples that fit the ring.
    uint64_t CapacitySamples() const { return m_capacity; }

    // One servo tick; read(channel) gives a channel's value now.
    void Tick(const std::function<double(const TraceChannel&)>& read);
    // True when an untriggered recording holds as many samples as it can keep: the next one
    // would push out a sample nobody has read.
    bool Full() const;
    // Virtual time: whether the clock waits for this trace's reader at now. It waits while the
    // ring is full, for at most patience at a stretch; a reader that reads nothing for longer
    // loses the oldest samples, as in real time, until it reads again.
    bool HoldsClock(std::chrono::steady_clock::time_point now,
                    std::chrono::steady_clock::duration patience);

    // Up to maxSamples samples from number from on; from before what is kept starts at the
    // oldest kept sample (a gap the reader sees in first).
    TraceBlock Read(uint64_t from, uint32_t maxSamples);

private:
    uint64_t Oldest() const; // first sample still readable
    uint64_t End() const;    // after the last sample readable
    void Store(const std::vector<double>& row);

    TraceSetup m_setup;
    TraceState m_state = TraceState::Off;
    uint64_t m_capacity = 0;
    std::vector<double> m_ring;
    uint64_t m_next = 0;     // number of the next sample taken
    uint64_t m_readUpTo = 0; // samples before this number have been read
    uint64_t m_trigger = UINT64_MAX;
    uint64_t m_captureStart = 0, m_captureEnd = UINT64_MAX;
    uint32_t m_tickInPeriod = 0;
    bool m_havePrevious = false;
    double m_previous = 0;
    std::vector<double> m_row;
    std::optional<std::chrono::steady_clock::time_point> m_fullSince; // the ring, unread
};

} // namespace rhxsimu
