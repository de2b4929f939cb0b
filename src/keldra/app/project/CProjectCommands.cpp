/*
 * Handles the project-level menu commands through a static event table. New, Open and Close go to
 * the CProject and the m_openFile callback. SaveAll saves the project and then every modified
 * document. The update handlers enable Close only while a project is open and Save only while it
 * is modified.
 */
#include "project/CProjectCommands.h"

#include "app/CommandIds.h"
#include "lang/Tr.h"
#include "project/CProject.h"
#include "ui/UserMessages.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

wxBEGIN_EVENT_TABLE(CProjectCommands, wxEvtHandler)
    EVT_MENU(ID_PROJECT_NEW, CProjectCommands::OnNewProject)
        EVT_MENU(ID_PROJECT_OPEN, CProjectCommands::OnOpenProject)
            EVT_MENU(ID_PROJECT_CLOSE, CProjectCommands::OnCloseProject)
                EVT_MENU(ID_PROJECT_SAVE, CProjectCommands::OnSaveProject)
                    EVT_MENU(ID_FILE_SAVE_ALL, CProjectCommands::OnSaveAll)
                        EVT_UPDATE_UI(ID_PROJECT_CLOSE, CProjectCommands::OnUpdateProjectOpen)
                            EVT_UPDATE_UI(ID_PROJECT_SAVE, CProjectCommands::OnUpdateSaveProject)
                                wxEND_EVENT_TABLE()

                                    namespace {
    // Used by both New and Open, so only .tvp files are offered.
    const char kProjectFilter[] = "TVL Project Files (*.tvp)|*.tvp";
}

bool CProjectCommands::NewProject(const wxString& path) {
    wxFileName name(path);
    // The extension is compared in lower case, so "Plant.TVP" is accepted and "plant.txt" is
    // refused.
    if (name.GetExt().Lower() != "tvp") {
        TrMessage("Select error file type!", kMbOk | kMbIconError);
        return false;
    }
    // An existing file at the path is deleted before opening. If the deletion fails, nothing is
    // opened.
    if (name.FileExists() && !wxRemoveFile(path)) {
        TrMessage("File write error!", kMbOk | kMbIconError);
        return false;
    }
    if (!m_openFile(path))
        return false;
    // The project is marked modified before the save whose result NewProject returns.
    m_project.SetModified();
    return m_project.SaveProject();
}

void CProjectCommands::SaveAll() {
    // The project is saved before the documents. A null document manager skips the documents.
    m_project.SaveProject();
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (doc->IsModified())
                doc->Save();
}

void CProjectCommands::OnNewProject(wxCommandEvent&) {
    UserMessages::FileRequest request{"New Project", "tvp", kProjectFilter,
                                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT};
    wxArrayString paths = UserMessages::AskFiles(request, wxTheApp->GetTopWindow());
    // A cancelled request gives no paths and nothing happens.
    if (!paths.empty())
        NewProject(paths[0]);
}

void CProjectCommands::OnOpenProject(wxCommandEvent&) {
    UserMessages::FileRequest request{"Open Project", "tvp", kProjectFilter,
                                      wxFD_OPEN | wxFD_FILE_MUST_EXIST};
    wxArrayString paths = UserMessages::AskFiles(request, wxTheApp->GetTopWindow());
    // Opening goes through the same callback that NewProject uses.
    if (!paths.empty())
        m_openFile(paths[0]);
}

void CProjectCommands::OnCloseProject(wxCommandEvent&) {
    m_project.CloseProject();
}

void CProjectCommands::OnSaveProject(wxCommandEvent&) {
    m_project.SaveProject();
}

void CProjectCommands::OnUpdateProjectOpen(wxUpdateUIEvent& event) {
    event.Enable(m_project.IsOpen());
}

void CProjectCommands::OnUpdateSaveProject(wxUpdateUIEvent& event) {
    event.Enable(m_project.IsModified());
}
