/*
 * Draws each toolbar picture on demand into a 20 x 20 image whose alpha starts fully transparent,
 * through a wxGraphicsContext made on that image. ToolIcon creates the context and hands it to
 * Draw, which switches on the shape and calls small helpers that set pen and brush state and then
 * stroke or fill. The helpers share no state except the context's current pen and brush, so each
 * one sets its own before drawing and leaves them changed for whatever is drawn next. All
 * coordinates are in icon pixels, with the origin at the top left.
 */
#include "app/ToolIcons.h"

#include <cmath>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

// Our own toolbar icons, drawn at run time in one style (flat shapes with a
// dark outline on a transparent 20 x 20 square), so the set looks the same on
// every system and carries no third-party licence.

namespace {

// The shared palette: kInk outlines nearly every shape, kPaper fills pages and labels, and the
// other colours fill the shapes that carry meaning.
const wxColour kInk(50, 60, 75);
const wxColour kPaper(250, 250, 250);
const wxColour kBlue(52, 120, 200);
const wxColour kGreen(40, 160, 70);
const wxColour kRed(210, 50, 45);
const wxColour kYellow(235, 190, 60);
const wxColour kGrey(150, 155, 165);

using Gc = wxGraphicsContext;

// Replaces the context's current pen; 1.3 is the default outline width used by most shapes.
void Pen(Gc* gc, const wxColour& colour, double width = 1.3) {
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(colour).Width(width)));
}

void Fill(Gc* gc, const wxColour& colour) {
    gc->SetBrush(gc->CreateBrush(wxBrush(colour)));
}

void NoFill(Gc* gc) {
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
}

// The first point starts the path and each later one adds an edge; closing the subpath draws the
// last edge back to the start, and DrawPath both fills with the current brush and strokes with the
// current pen.
void Polygon(Gc* gc, std::initializer_list<wxPoint2DDouble> points) {
    wxGraphicsPath path = gc->CreatePath();
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    path.CloseSubpath();
    gc->DrawPath(path);
}

void Line(Gc* gc, double x1, double y1, double x2, double y2) {
    gc->StrokeLine(x1, y1, x2, y2);
}

// An arrow from (x1, y1) to (x2, y2) with a filled head.
void Arrow(Gc* gc, double x1, double y1, double x2, double y2, const wxColour& colour) {
    Pen(gc, colour, 2.2);
    double angle = std::atan2(y2 - y1, x2 - x1);
    double back = 4.5;
    double bx = x2 - back * std::cos(angle), by = y2 - back * std::sin(angle);
    Line(gc, x1, y1, bx, by);
    // The head is drawn with a thin pen so its outline does not blunt the tip; the brush is left
    // set to the arrow's colour afterwards.
    Pen(gc, colour, 1);
    Fill(gc, colour);
    double side = 4;
    Polygon(gc, {{x2, y2},
                 {bx + side * std::sin(angle), by - side * std::cos(angle)},
                 {bx - side * std::sin(angle), by + side * std::cos(angle)}});
}

// A sheet with its top right corner folded in by 4 units; the two extra lines draw the fold's
// crease.
void Page(Gc* gc, double x, double y, double w, double h) {
    Pen(gc, kInk);
    Fill(gc, kPaper);
    Polygon(gc, {{x, y}, {x + w - 4, y}, {x + w, y + 4}, {x + w, y + h}, {x, y + h}});
    Line(gc, x + w - 4, y, x + w - 4, y + 4);
    Line(gc, x + w - 4, y + 4, x + w, y + 4);
}

// The shutter and the label are placed as fractions of the side s, so one helper serves both the
// 14 and the 12 unit disks.
void Floppy(Gc* gc, double x, double y, double s) {
    Pen(gc, kInk);
    Fill(gc, kBlue);
    gc->DrawRoundedRectangle(x, y, s, s, 1.5);
    Fill(gc, kPaper);
    gc->DrawRectangle(x + s * 0.22, y + 0.5, s * 0.56, s * 0.36);
    Fill(gc, kInk);
    gc->DrawRectangle(x + s * 0.3, y + s * 0.62, s * 0.4, s * 0.3);
}

// The label is centred on (10, 15), the middle of the chip body spanning 3 to 17 across and 11 to
// 19 down, by subtracting half the measured text extent; the green arrow above points down into
// the chip.
void Chip(Gc* gc, const wxString& letter) {
    Pen(gc, kInk);
    Fill(gc, kGrey);
    gc->DrawRoundedRectangle(3, 11, 14, 8, 1);
    gc->SetFont(wxFont(wxFontInfo(6).Bold()), kPaper);
    double tw, th;
    gc->GetTextExtent(letter, &tw, &th);
    gc->DrawText(letter, 10 - tw / 2, 15 - th / 2);
    Arrow(gc, 10, 1, 10, 10.5, kGreen);
}

void Plug(Gc* gc, bool broken) {
    Pen(gc, kInk, 1.2);
    Fill(gc, broken ? kGrey : kGreen);
    // left half
    gc->DrawRoundedRectangle(2, 7, 6, 6, 1);
    Line(gc, 8, 8.5, 10, 8.5);
    Line(gc, 8, 11.5, 10, 11.5);
    // right half, pulled apart when broken
    double shift = broken ? 3 : 0;
    gc->DrawRoundedRectangle(11 + shift, 7, 6, 6, 1);
    if (broken) {
        Pen(gc, kRed, 1.8);
        Line(gc, 4, 3, 16, 17);
    }
}

// Every ToolShape value has its own case; drawing order matters, because later shapes paint over
// earlier ones, as in Copy, where the second page covers part of the first.
void Draw(ToolShape shape, Gc* gc) {
    switch (shape) {
    case ToolShape::NewPage:
        Page(gc, 4, 2, 12, 16);
        break;
    case ToolShape::OpenFolder:
        Pen(gc, kInk);
        Fill(gc, kYellow);
        Polygon(gc, {{2, 5}, {8, 5}, {9.5, 7}, {17, 7}, {17, 17}, {2, 17}});
        Fill(gc, wxColour(250, 215, 110));
        Polygon(gc, {{4, 10}, {19, 10}, {17, 17}, {2, 17}});
        break;
    case ToolShape::Save:
        Floppy(gc, 3, 3, 14);
        break;
    case ToolShape::SaveAll:
        Floppy(gc, 6, 1, 12);
        Floppy(gc, 2, 7, 12);
        break;
    case ToolShape::Plug:
        Plug(gc, false);
        break;
    case ToolShape::Unplug:
        Plug(gc, true);
        break;
    case ToolShape::ChipRam:
        Chip(gc, "RAM");
        break;
    case ToolShape::ChipRom:
        Chip(gc, "ROM");
        break;
    case ToolShape::Cut:
        Pen(gc, kInk, 1.5);
        NoFill(gc);
        gc->DrawEllipse(2.5, 12, 5, 5);
        gc->DrawEllipse(12.5, 12, 5, 5);
        Line(gc, 7, 13, 14, 2);
        Line(gc, 13, 13, 6, 2);
        break;
    case ToolShape::Copy:
        Page(gc, 2, 2, 10, 12);
        Page(gc, 8, 6, 10, 12);
        break;
    case ToolShape::Paste:
        Pen(gc, kInk);
        Fill(gc, wxColour(190, 140, 80));
        gc->DrawRoundedRectangle(3, 3, 12, 15, 1.5);
        Fill(gc, kGrey);
        gc->DrawRectangle(6, 1.5, 6, 3);
        Page(gc, 9, 8, 9, 11);
        break;
    case ToolShape::Print:
        Pen(gc, kInk);
        Fill(gc, kPaper);
        gc->DrawRectangle(5, 2, 10, 6);
        Fill(gc, kGrey);
        gc->DrawRoundedRectangle(2, 8, 16, 7, 1.5);
        Fill(gc, kPaper);
        gc->DrawRectangle(5, 13, 10, 5);
        break;
    case ToolShape::Back:
        Arrow(gc, 17, 10, 2, 10, kBlue);
        break;
    case ToolShape::Forward:
        Arrow(gc, 3, 10, 18, 10, kBlue);
        break;
    case ToolShape::ResetProgram: {
        Pen(gc, kBlue, 2.2);
        NoFill(gc);
        wxGraphicsPath arc = gc->CreatePath();
        // An open circle around the centre with a gap at the upper right, where the filled
        // triangle drawn next forms the arrow head.
        arc.AddArc(10, 10, 6.5, M_PI * 0.15, M_PI * 1.75, true);
        gc->StrokePath(arc);
        Pen(gc, kBlue, 1);
        Fill(gc, kBlue);
        Polygon(gc, {{13, 1.5}, {18.5, 5.5}, {12.5, 8.5}});
        break;
    }
    case ToolShape::Go:
        Pen(gc, kInk, 1);
        Fill(gc, kGreen);
        Polygon(gc, {{5, 3}, {17, 10}, {5, 17}});
        break;
    case ToolShape::Pause:
        Pen(gc, kInk, 1);
        Fill(gc, kBlue);
        gc->DrawRectangle(4.5, 3, 4, 14);
        gc->DrawRectangle(11.5, 3, 4, 14);
        break;
    case ToolShape::StepInto:
        Pen(gc, kInk, 1.5);
        Line(gc, 3, 17, 17, 17);
        Arrow(gc, 10, 2, 10, 14, kBlue);
        break;
    case ToolShape::StepOver: {
        Pen(gc, kInk, 1.5);
        Line(gc, 3, 17, 17, 17);
        Pen(gc, kBlue, 2.2);
        NoFill(gc);
        wxGraphicsPath arc = gc->CreatePath();
        // A half arc over the step line; the short arrow that follows continues it downward,
        // showing a jump over the statement.
        arc.AddArc(10, 12, 6.5, M_PI, M_PI * 1.9, true);
        gc->StrokePath(arc);
        Arrow(gc, 15.5, 8.5, 16.5, 13.5, kBlue);
        break;
    }
    case ToolShape::StepOut:
        Pen(gc, kInk, 1.5);
        Line(gc, 3, 17, 17, 17);
        Arrow(gc, 10, 15, 10, 2, kBlue);
        break;
    case ToolShape::RunToCursor:
        Pen(gc, kInk, 1);
        Fill(gc, kGreen);
        Polygon(gc, {{2, 4}, {11, 10}, {2, 16}});
        Pen(gc, kInk, 1.8);
        Line(gc, 15, 3, 15, 17);
        Line(gc, 12.5, 3, 17.5, 3);
        Line(gc, 12.5, 17, 17.5, 17);
        break;
    case ToolShape::Breakpoint:
        Pen(gc, kInk, 1);
        Fill(gc, kRed);
        gc->DrawEllipse(3.5, 3.5, 13, 13);
        break;
    case ToolShape::EmergencyStop: {
        Pen(gc, kInk, 1);
        Fill(gc, kRed);
        double r = 8.5;
        wxGraphicsPath path = gc->CreatePath();
        // Eight corners on a circle of radius 8.5 about (10, 10), starting at pi/8 and 45 degrees
        // apart, so the octagon has flat sides at the top, bottom and sides and stays within 1.5
        // to 18.5.
        for (int i = 0; i < 8; ++i) {
            double a = M_PI / 8 + i * M_PI / 4;
            wxPoint2DDouble p(10 + r * std::cos(a), 10 + r * std::sin(a));
            if (i == 0)
                path.MoveToPoint(p);
            else
                path.AddLineToPoint(p);
        }
        path.CloseSubpath();
        gc->DrawPath(path);
        Pen(gc, kPaper, 2);
        Line(gc, 6, 10, 14, 10);
        break;
    }
    case ToolShape::None:
        Pen(gc, kInk);
        Fill(gc, kGrey);
        gc->DrawRectangle(4, 4, 12, 12);
        break;
    }
}

} // namespace

// Alpha is cleared to zero so every pixel the shape does not touch stays transparent. When no
// graphics context can be created, the transparent blank bitmap is returned as it is.
wxBitmap ToolIcon(ToolShape shape) {
    wxImage image(kToolIconSize, kToolIconSize);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    std::fill(alpha, alpha + kToolIconSize * kToolIconSize, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc) {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        Draw(shape, gc.get());
        gc.reset(); // the drawing reaches the image when the context goes
    }
    return wxBitmap(image);
}
