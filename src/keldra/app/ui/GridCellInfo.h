#pragma once
// The description of one cell of a CGridListCtrl. The list resets it before
// every cell request and the owning pane fills in what it wants; the record
// is owned by the list and valid only until the next request.

#include <wx/colour.h>
#include <wx/string.h>

struct GridCellInfo {
    wxString text;
    wxString tip;          // shown as the tool tip while the mouse is over the cell
    bool plain = false;    // drawn as unselected even when its row is selected
    bool editable = false; // may be edited in place
    bool bold = false;
    bool italic = false;
    int image = -1; // index into the list's small image list
    // Per-cell colour overrides; an invalid colour leaves the system colour.
    wxColour textColour;
    wxColour backColour;
    // Set by the list.
    int row = -1;
    int column = -1;
    bool selected = false; // the row is selected and the list has the keyboard focus
    int alignment = 0;     // wxLIST_FORMAT_* of the column
};
