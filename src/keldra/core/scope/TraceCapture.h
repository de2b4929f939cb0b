// The samples of one trace as the client has fetched them: blocks appended in order, gaps
// counted, and the samples written as CSV.
#pragma once

#include "TraceChannel.h"

#include <cstdint>
#include <ostream>
#include <vector>

class TraceCapture {
public:
    TraceCapture() = default;
    TraceCapture(std::vector<TraceChannel> channels, double periodMs);

    const std::vector<TraceChannel>& Channels() const { return m_channels; }
    double PeriodMs() const { return m_periodMs; }

    // The sample number to fetch next.
    uint64_t Next() const { return m_next; }
    // Appends a block of count samples (values channel by channel) whose first sample is
    // number first. A first beyond Next() means samples were lost: they are counted and the
    // capture goes on after the gap (times stay true: each sample keeps its own number).
    void Append(uint64_t first, uint32_t count, const double* values);
    // The sample that met the trigger; times are counted from it when set.
    void SetTrigger(uint64_t sample) { m_trigger = sample; }
    bool HasTrigger() const { return m_trigger != kNone; }
    uint64_t Lost() const { return m_lost; }

    size_t Size() const { return m_numbers.size(); }
    uint64_t Number(size_t i) const { return m_numbers[i]; }
    double Value(size_t i, size_t channel) const {
        return m_values[i * m_channels.size() + channel];
    }
    // Time of sample i in ms: from the trigger when there is one, else from sample 0.
    double TimeMs(size_t i) const;
    // Keeps the newest samples, at most that many (a live view's bounded memory).
    void KeepAtMost(size_t samples);
    void Clear();

    // "time_ms,<channel names>" then one line per sample in [from, to).
    void WriteCsv(std::ostream& out, size_t from, size_t to) const;
    void WriteCsv(std::ostream& out) const { WriteCsv(out, 0, Size()); }

private:
    static constexpr uint64_t kNone = UINT64_MAX;
    std::vector<TraceChannel> m_channels;
    double m_periodMs = 1;
    uint64_t m_next = 0;
    uint64_t m_trigger = kNone;
    uint64_t m_lost = 0;
    std::vector<uint64_t> m_numbers;
    std::vector<double> m_values;
};

// A double as the shortest text that reads back the same.
std::string FormatSample(double value);
// A value as a person reads it: seven significant digits (what the controller's single-precision
// values hold) without trailing zeros or an exponent, so that 57.69999999999993 reads 57.7.
std::string FormatReading(double value);
