#pragma once
// The main window: an MDI parent frame holding the source windows.

#include <wx/docmdi.h>

class CProjectCommands;

class CMainFrame : public wxDocMDIParentFrame {
public:
    CMainFrame(wxDocManager* manager, const wxString& title);
    ~CMainFrame() override;

    // The product title, with the project's file name in front while one is open.
    void UpdateTitle();
    static wxString ProductTitle();

private:
    wxMenuBar* CreateMenus();
    void OnClose(wxCloseEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);

    CProjectCommands* m_projectCommands = nullptr;
    wxDECLARE_EVENT_TABLE();
};
