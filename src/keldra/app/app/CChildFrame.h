#pragma once
// The frame of one source window. It carries the source documents' menu,
// which replaces the main window's while a source window is active, and puts
// away its view's hover tip when the window moves or changes size.

#include <wx/docmdi.h>

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);
    ~CChildFrame() override;

private:
    void CancelHoverTip();

    wxMenu* m_recentMenu = nullptr;
};
