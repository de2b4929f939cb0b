#pragma once
// A pane whose content is still to come: a plain panel, so that the pane's
// place, size and toggle already work.

#include <wx/panel.h>

class CEmptyPane : public wxPanel {
public:
    explicit CEmptyPane(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}
};
