/*
 * Greys stale readings and gives them a tip saying they are the last value read, for grid cells
 * and for windows of their own.
 */
#include "panes/ReadingMarks.h"

#include "lang/Tr.h"
#include "ui/GridCellInfo.h"

#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/window.h>

namespace {

wxString StaleTip() {
    return Tr("Not connected: the last value read");
}

} // namespace

void MarkCellAge(GridCellInfo& cell, ReadingAge age) {
    // A live age leaves the cell untouched, so the colour and tip the caller set stay.
    if (age != ReadingAge::Stale)
        return;
    cell.textColour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    cell.tip = StaleTip();
}

void MarkWindowAge(wxWindow* window, ReadingAge age) {
    bool stale = age == ReadingAge::Stale;
    wxString tip = stale ? StaleTip() : wxString();
    // The current tip shows whether the window already has the wanted look; an equal tip skips the
    // recolour and repaint.
    if (window->GetToolTipText() == tip)
        return;
    window->SetForegroundColour(stale ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                                      : wxNullColour);
    if (stale)
        window->SetToolTip(tip);
    else
        window->UnsetToolTip();
    window->Refresh();
}
