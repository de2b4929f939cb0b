#pragma once
// The frame of one source window. It carries the source documents' menu,
// which replaces the main window's while a source window is active.

#include <wx/docmdi.h>

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);
    ~CChildFrame() override;

private:
    wxMenu* m_recentMenu = nullptr;
};
