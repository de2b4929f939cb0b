/*
 * Keeps the scope's time window and turns it into sample ranges, value ranges and cursor texts.
 * Fit, Zoom, Pan and SetWindow stop following, and only unpausing resumes it. Follow moves the
 * window only while it is following and not paused.
 */
#include "scope/ScopeView.h"

#include "scope/ScopeReduce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void ScopeView::SetPaused(bool paused) {
    m_paused = paused;
    if (!paused)
        m_following = true;
}

void ScopeView::Follow(const TraceCapture& capture) {
    if (!m_following || m_paused || capture.Size() == 0)
        return;
    double newest = capture.TimeMs(capture.Size() - 1);
    m_start = newest - m_width;
}

void ScopeView::Fit(const TraceCapture& capture) {
    if (capture.Size() == 0)
        return;
    double first = capture.TimeMs(0), last = capture.TimeMs(capture.Size() - 1);
    m_start = first;
    // One period is added so the last sample lies inside the window. A single sample gives a width
    // of one period.
    m_width = std::max(last - first + capture.PeriodMs(), capture.PeriodMs());
    m_following = false;
}

void ScopeView::Zoom(double factor, double t) {
    if (!(factor > 0))
        return;
    double width = std::clamp(m_width * factor, 0.01, 1e9);
    // Keeps t at the same place in the window. Example: start 0, width 1000 and factor 0.5 around
    // t 500 give width 500 and start 250.
    m_start = t - (t - m_start) * (width / m_width);
    m_width = width;
    m_following = false;
}

void ScopeView::Pan(double share) {
    m_start += share * m_width;
    m_following = false;
}

void ScopeView::SetWindow(double start, double width) {
    if (width > 0) {
        m_start = start;
        m_width = width;
        m_following = false;
    }
}

std::vector<ChannelRange> ScopeView::AutoRanges(const TraceCapture& capture) const {
    std::vector<ChannelRange> ranges(capture.Channels().size());
    size_t first = 0, last = 0;
    ShownSamples(capture, first, last);
    for (size_t c = 0; c < ranges.size(); ++c) {
        bool any = false;
        double low = 0, high = 0;
        for (size_t i = first; i < last; ++i) {
            double v = capture.Value(i, c);
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
        // The second term keeps a flat signal visible: a constant 0 gives margin 0.001, so the
        // range is -0.001 to 0.001. A channel with no shown sample keeps the default range of -1
        // to 1.
        double margin = std::max((high - low) * 0.05, std::max(std::fabs(high), 1.0) * 1e-3);
        ranges[c] = any ? ChannelRange{low - margin, high + margin} : ChannelRange{};
    }
    return ranges;
}

void ScopeView::ShownSamples(const TraceCapture& capture, size_t& first, size_t& last) const {
    first = FirstSampleAt(capture, Start());
    last = FirstSampleAt(capture, End());
}

std::optional<double> ScopeView::ValueAt(const TraceCapture& capture, size_t channel, double t) {
    if (capture.Size() == 0 || channel >= capture.Channels().size())
        return std::nullopt;
    size_t i = FirstSampleAt(capture, t);
    // Past the last sample, the last one is used. Otherwise the earlier neighbour wins only when
    // it is strictly nearer, so a tie takes the later sample.
    if (i == capture.Size())
        i = capture.Size() - 1;
    else if (i > 0 && t - capture.TimeMs(i - 1) < capture.TimeMs(i) - t)
        --i;
    return capture.Value(i, channel);
}

std::vector<std::string> ScopeView::CursorReadings(const TraceCapture& capture) const {
    std::vector<std::string> lines;
    char text[160];
    // No cursor gives no lines. Otherwise the first line holds the cursor times, then each channel
    // gets a line, with differences only when both cursors are set and have values.
    if (!cursor[0] && !cursor[1])
        return lines;
    std::string head;
    for (int k = 0; k < 2; ++k) {
        if (cursor[k]) {
            std::snprintf(text, sizeof text, "t%d=%s ms  ", k + 1,
                          FormatReading(*cursor[k]).c_str());
            head += text;
        }
    }
    if (cursor[0] && cursor[1]) {
        std::snprintf(text, sizeof text, "dt=%s ms",
                      FormatReading(*cursor[1] - *cursor[0]).c_str());
        head += text;
    }
    lines.push_back(head);
    for (size_t c = 0; c < capture.Channels().size(); ++c) {
        std::string line = TraceChannelName(capture.Channels()[c]) + ": ";
        std::optional<double> v[2];
        for (int k = 0; k < 2; ++k)
            if (cursor[k] && (v[k] = ValueAt(capture, c, *cursor[k])))
                line += FormatReading(*v[k]) + "  ";
        if (v[0] && v[1])
            line += "d=" + FormatReading(*v[1] - *v[0]);
        lines.push_back(line);
    }
    return lines;
}
