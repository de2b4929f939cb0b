#pragma once
// The frame of one source window.

#include <wx/docmdi.h>

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);
};
