/*
 * Draws a scope capture: a dark grid, one min/max trace per channel reduced to one column per
 * pixel, a legend with each channel's range, and the two cursors with their readings. Render draws
 * into any graphics context, so the window's paint and SavePng produce the same picture. Mouse
 * input changes the shared ScopeView, with wheel zoom, drag pan and clicks that place cursors, and
 * then repaints.
 */
#include "panes/CScopePlot.h"

#include "scope/ScopeReduce.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>

namespace {
constexpr int kGridX = 10, kGridY = 8;
}

const wxColour& CScopePlot::ChannelColour(size_t channel) {
    static const wxColour colours[] = {
        wxColour(255, 220, 0),   wxColour(0, 220, 255),  wxColour(255, 80, 200),
        wxColour(80, 255, 80),   wxColour(255, 140, 40), wxColour(160, 140, 255),
        wxColour(255, 255, 255), wxColour(255, 80, 80),
    };
    // The eight colours repeat: channel 8 takes the first again, and channel 9 the second.
    return colours[channel % std::size(colours)];
}

CScopePlot::CScopePlot(wxWindow* parent, ScopeView& view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 240)), m_view(view) {
    // With a paint-style background the window is not erased first; Render fills the whole area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CScopePlot::OnPaint, this);
    for (auto type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &CScopePlot::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragX = -1; });
}

double CScopePlot::TimeAt(int x, int width) const {
    // Maps a pixel to a time linearly across the view: with width 400 and a view starting at 1000
    // and spanning 2000, x 100 gives 1500. A width of 0 is treated as 1.
    return m_view.Start() + m_view.Width() * double(x) / double(std::max(width, 1));
}

void CScopePlot::Render(wxGraphicsContext& gc, const wxSize& size) const {
    const double w = size.x, h = size.y;
    gc.SetBrush(wxBrush(wxColour(16, 16, 24)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(0, 0, w, h);
    gc.SetPen(wxPen(wxColour(60, 60, 70)));
    for (int i = 1; i < kGridX; ++i)
        gc.StrokeLine(w * i / kGridX, 0, w * i / kGridX, h);
    for (int i = 1; i < kGridY; ++i)
        gc.StrokeLine(0, h * i / kGridY, w, h * i / kGridY);
    // The grid is drawn even with no capture; a window under 2 pixels in either direction draws
    // nothing more.
    if (m_capture == nullptr || w < 2 || h < 2)
        return;
    const TraceCapture& capture = *m_capture;
    std::vector<ChannelRange> ranges = m_view.AutoRanges(capture);
    std::vector<ColumnRange> columns;
    for (size_t c = 0; c < capture.Channels().size(); ++c) {
        // There is one entry per pixel column, holding its low and high values, or with any false
        // when the column has none.
        ReduceToColumns(capture, c, m_view.Start(), m_view.End(), size.x, columns);
        double low = ranges[c].low, span = ranges[c].high - ranges[c].low;
        // The channel's range fills the height less one pixel at each end: with h 240, low maps to
        // 239 and high to 1.
        auto y = [&](double v) { return h - 1 - (v - low) / span * (h - 2); };
        wxGraphicsPath path = gc.CreatePath();
        bool started = false;
        for (size_t x = 0; x < columns.size(); ++x) {
            // An empty column is skipped, and the next drawn column is joined straight to the last
            // one, bridging the gap.
            if (!columns[x].any)
                continue;
            double top = y(columns[x].high), bottom = y(columns[x].low);
            // Joined to the previous column, then the column's own stroke.
            if (!started)
                path.MoveToPoint(double(x), bottom);
            else
                path.AddLineToPoint(double(x), bottom);
            path.AddLineToPoint(double(x), top);
            started = true;
        }
        gc.SetPen(wxPen(ChannelColour(c), 1));
        gc.StrokePath(path);
    }
    // Legend.
    gc.SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)), *wxWHITE);
    double ly = 4;
    for (size_t c = 0; c < capture.Channels().size(); ++c) {
        gc.SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)), ChannelColour(c));
        wxString text = wxString::Format("%s  %s .. %s", TraceChannelName(capture.Channels()[c]),
                                         FormatSample(ranges[c].low), FormatSample(ranges[c].high));
        gc.DrawText(text, 4, ly);
        ly += 14;
    }
    // Cursors and their readings.
    gc.SetPen(wxPen(wxColour(230, 230, 230), 1, wxPENSTYLE_SHORT_DASH));
    for (const auto& cursor : m_view.cursor) {
        if (!cursor)
            continue;
        // A cursor's time becomes an x by the inverse of TimeAt: a cursor at start plus half the
        // view width lands at w/2.
        double x = (*cursor - m_view.Start()) / m_view.Width() * w;
        gc.StrokeLine(x, 0, x, h);
    }
    gc.SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)), *wxWHITE);
    double ry = h - 16;
    std::vector<std::string> readings = m_view.CursorReadings(capture);
    // Readings are drawn upwards from h - 16, so the last reading sits lowest and each earlier one
    // sits 14 pixels higher.
    for (auto it = readings.rbegin(); it != readings.rend(); ++it, ry -= 14)
        gc.DrawText(wxString::FromUTF8(*it), 4, ry);
}

void CScopePlot::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc)
        Render(*gc, GetClientSize());
}

bool CScopePlot::SavePng(const wxString& path) const {
    wxSize size = GetClientSize();
    // A window too small to show is exported at 800 by 400.
    if (size.x < 16 || size.y < 16)
        size = wxSize(800, 400);
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (!gc)
            return false;
        Render(*gc, size);
    }
    return bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

void CScopePlot::OnMouse(wxMouseEvent& event) {
    int width = GetClientSize().x;
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        double t = TimeAt(event.GetX(), width);
        // Wheel up narrows the view to 0.8 of its width and wheel down widens it by 1.25, both
        // about the time under the pointer.
        m_view.Zoom(event.GetWheelRotation() > 0 ? 0.8 : 1.25, t);
    } else if (event.LeftDown()) {
        m_dragX = event.GetX();
        m_dragged = false;
        CaptureMouse();
    } else if (event.Dragging() && m_dragX >= 0) {
        // Dragging right by 40 pixels in a 400-pixel plot pans by -0.1 view widths.
        int dx = event.GetX() - m_dragX;
        if (dx != 0) {
            m_view.Pan(-double(dx) / std::max(width, 1));
            m_dragX = event.GetX();
            m_dragged = true;
        }
    } else if (event.LeftUp() && m_dragX >= 0) {
        if (HasCapture())
            ReleaseMouse();
        // A left click without movement places the first cursor; the right button places the
        // second.
        if (!m_dragged)
            m_view.cursor[0] = TimeAt(event.GetX(), width);
        m_dragX = -1;
    } else if (event.RightDown()) {
        m_view.cursor[1] = TimeAt(event.GetX(), width);
    } else {
        // Other mouse events go on to default handling and cause no repaint.
        event.Skip();
        return;
    }
    Refresh();
}
