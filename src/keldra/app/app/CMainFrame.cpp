#include "app/CMainFrame.h"

#include "app/CKeldraApp.h"
#include "app/CommandIds.h"
#include "project/CProjectCommands.h"

#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocMDIParentFrame) EVT_CLOSE(CMainFrame::OnClose)
    EVT_DROP_FILES(CMainFrame::OnDropFiles) wxEND_EVENT_TABLE()

        CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768)) {
    SetMenuBar(CreateMenus());
    CreateStatusBar();
    m_projectCommands = new CProjectCommands(wxGetApp().Project());
    PushEventHandler(m_projectCommands);
    DragAcceptFiles(true);
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    PopEventHandler(true);
}

wxMenuBar* CMainFrame::CreateMenus() {
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "New\tCtrl+N");
    file->Append(wxID_OPEN, "Open...\tCtrl+O");
    file->Append(ID_FILE_SAVE_ALL, "Save A&ll");
    file->AppendSeparator();
    file->Append(ID_PROJECT_NEW, "New Project");
    file->Append(ID_PROJECT_OPEN, "Open Project");
    file->Append(ID_PROJECT_CLOSE, "Close Project");
    file->AppendSeparator();
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Recent File");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit");
    GetDocumentManager()->FileHistoryUseMenu(recent);
    GetDocumentManager()->FileHistoryAddFilesToMenu(recent);

    auto* view = new wxMenu;
    auto* language = new wxMenu;
    language->AppendCheckItem(ID_LANG_ENGLISH, "&English");
    language->AppendCheckItem(ID_LANG_CHINESE, "&Chinese");
    view->AppendSubMenu(language, "Language");

    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Keldra...");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    return bar;
}

wxString CMainFrame::ProductTitle() {
    return "Keldra V1.7";
}

void CMainFrame::UpdateTitle() {
    const CProject& project = wxGetApp().Project();
    wxString title = ProductTitle();
    if (!project.GetFileName().empty())
        title = wxString::FromUTF8(project.GetFileName()) + " - " + title;
    SetTitle(title);
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // The project is asked first; the framework then asks for each document.
    if (event.CanVeto() && !wxGetApp().Project().SaveModified()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
    for (int i = 0; i < event.GetNumberOfFiles(); ++i)
        wxGetApp().OpenDocumentFile(event.GetFiles()[i]);
}
