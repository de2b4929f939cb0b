// What the scope shows: a time window (following the newest samples unless paused or moved),
// a vertical range per channel, two cursors with their readings, zoom and pan.
#pragma once

#include "scope/TraceCapture.h"

#include <optional>
#include <string>
#include <vector>

struct ChannelRange {
    double low = -1;
    double high = 1;
};

class ScopeView {
public:
    // The window's width in ms, and whether it follows the newest sample.
    double Width() const { return m_width; }
    double Start() const { return m_start; }
    double End() const { return m_start + m_width; }
    bool Following() const { return m_following; }
    bool Paused() const { return m_paused; }
    void SetPaused(bool paused);

    // Moves the window to end at the newest sample (while following).
    void Follow(const TraceCapture& capture);
    // Shows the whole capture.
    void Fit(const TraceCapture& capture);
    // Zooms by factor (< 1 in) around time t; stops following.
    void Zoom(double factor, double t);
    // Pans by a share of the width (negative: back); stops following.
    void Pan(double share);
    void SetWindow(double start, double width);

    // Each channel's range: the lowest and highest value shown, widened a little.
    std::vector<ChannelRange> AutoRanges(const TraceCapture& capture) const;

    // Cursors: a time each, or none.
    std::optional<double> cursor[2];
    // "t1 ... t2 ... dt" and per channel its values and difference at the cursors.
    std::vector<std::string> CursorReadings(const TraceCapture& capture) const;
    // The value of a channel at time t: the sample nearest to it.
    static std::optional<double> ValueAt(const TraceCapture& capture, size_t channel, double t);

    // The samples shown now, [first, last).
    void ShownSamples(const TraceCapture& capture, size_t& first, size_t& last) const;

private:
    double m_start = 0;
    double m_width = 1000;
    bool m_following = true;
    bool m_paused = false;
};
