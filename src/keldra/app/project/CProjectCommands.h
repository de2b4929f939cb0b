#pragma once
// The project commands of the main frame: New, Open, Close and Save Project,
// and Save All. Pushed onto the frame's handler chain.

#include <wx/event.h>

class CProject;

class CProjectCommands : public wxEvtHandler {
public:
    explicit CProjectCommands(CProject& project) : m_project(project) {}

    // New Project on a chosen path; false when refused or failed.
    bool NewProject(const wxString& path);
    // Saves the project, then every modified document.
    void SaveAll();

private:
    void OnNewProject(wxCommandEvent&);
    void OnOpenProject(wxCommandEvent&);
    void OnCloseProject(wxCommandEvent&);
    void OnSaveProject(wxCommandEvent&);
    void OnSaveAll(wxCommandEvent&) { SaveAll(); }
    void OnUpdateProjectOpen(wxUpdateUIEvent& event);
    void OnUpdateSaveProject(wxUpdateUIEvent& event);

    CProject& m_project;
    wxDECLARE_EVENT_TABLE();
};
