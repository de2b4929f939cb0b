#pragma once
// The scope's plot: each channel drawn on its own vertical scale, each pixel column as the
// stroke from its lowest to its highest sample, a legend, the cursors and their readings.
// Mouse: left click sets cursor 1, right click cursor 2, the wheel zooms around the pointer,
// a drag pans.

#include "scope/ScopeView.h"

#include <wx/window.h>

class TraceCapture;
class wxGraphicsContext;

class CScopePlot : public wxWindow {
public:
    CScopePlot(wxWindow* parent, ScopeView& view);

    void SetCapture(const TraceCapture* capture) { m_capture = capture; }
    // Draws the plot into any graphics context of the given size (the screen, or a bitmap
    // for export).
    void Render(wxGraphicsContext& gc, const wxSize& size) const;
    // The plot as a picture of its current size.
    bool SavePng(const wxString& path) const;
    // The time at x pixels of a plot of width pixels.
    double TimeAt(int x, int width) const;

    static const wxColour& ChannelColour(size_t channel);

private:
    void OnPaint(wxPaintEvent&);
    void OnMouse(wxMouseEvent& event);

    ScopeView& m_view;
    const TraceCapture* m_capture = nullptr;
    int m_dragX = -1;
    bool m_dragged = false;
};
