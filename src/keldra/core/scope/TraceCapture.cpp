/*
 * Holds fetched trace samples in two parallel vectors: m_numbers keeps each sample's number, and
 * m_values keeps its channel values row by row. Each row holds channels.size() doubles, so
 * Value(i, c) is at i * channels + c. Append extends both vectors and advances m_next, KeepAtMost
 * trims both from the front, and TimeMs and WriteCsv read them back.
 */
#include "TraceCapture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

TraceCapture::TraceCapture(std::vector<TraceChannel> channels, double periodMs)
    : m_channels(std::move(channels)), m_periodMs(periodMs) {}

void TraceCapture::Append(uint64_t first, uint32_t count, const double* values) {
    if (count == 0)
        return;
    // Loss is counted only after the first block has been kept, so a capture that begins at a
    // later number does not count the samples before it as lost.
    if (first > m_next && !m_numbers.empty())
        m_lost += first - m_next;
    for (uint32_t k = 0; k < count; ++k)
        m_numbers.push_back(first + k);
    // values must hold count times the channel count doubles, channel by channel for each sample.
    m_values.insert(m_values.end(), values, values + size_t(count) * m_channels.size());
    m_next = first + count;
}

double TraceCapture::TimeMs(size_t i) const {
    double origin = m_trigger == kNone ? 0.0 : double(m_trigger);
    // E.g. trigger 100, sample 150, period 0.5 ms gives 25 ms; samples before the trigger get
    // negative times.
    return (double(m_numbers[i]) - origin) * m_periodMs;
}

void TraceCapture::KeepAtMost(size_t samples) {
    if (m_numbers.size() <= samples)
        return;
    size_t drop = m_numbers.size() - samples;
    // Drops the oldest samples from both vectors; m_next and m_lost stay as they are.
    m_numbers.erase(m_numbers.begin(), m_numbers.begin() + std::ptrdiff_t(drop));
    m_values.erase(m_values.begin(), m_values.begin() + std::ptrdiff_t(drop * m_channels.size()));
}

// Keeps the channels and the period, so the same capture can be filled again.
void TraceCapture::Clear() {
    m_next = 0;
    m_trigger = kNone;
    m_lost = 0;
    m_numbers.clear();
    m_values.clear();
}

std::string FormatSample(double value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("nan");
}

std::string FormatReading(double value) {
    if (!std::isfinite(value))
        return FormatSample(value);
    const double size = std::fabs(value);
    // E.g. 57.69999999999993: wholeDigits 2, decimals 5, printed as 57.70000 and trimmed to 57.7;
    // 1234567.8 gives 7 whole digits, 0 decimals, 1234568.
    const int wholeDigits = size < 1 ? 1 : int(std::floor(std::log10(size))) + 1;
    const int decimals = std::clamp(7 - wholeDigits, 0, 6);
    // A finite double prints with at most 309 whole digits under %f, which fits here.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Zeros are trimmed only after a decimal point, so that 1000 keeps its zeros.
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    // A tiny negative value such as -0.0000001 prints as -0.000000 and trims to -0.
    return out == "-0" ? "0" : out;
}

void TraceCapture::WriteCsv(std::ostream& out, size_t from, size_t to) const {
    out << "time_ms";
    for (const TraceChannel& c : m_channels)
        out << ',' << TraceChannelName(c);
    out << '\n';
    std::string line;
    for (size_t i = from; i < to && i < Size(); ++i) {
        line = FormatSample(TimeMs(i));
        for (size_t c = 0; c < m_channels.size(); ++c) {
            line += ',';
            line += FormatSample(Value(i, c));
        }
        line += '\n';
        out << line;
    }
}
