#pragma once
// The project commands of the main frame: New, Open, Close and Save Project,
// and Save All. Pushed onto the frame's handler chain.

#include <functional>
#include <wx/event.h>

class CProject;

class CProjectCommands : public wxEvtHandler {
public:
    // Opens a file the way the application routes it (a .tvp as the project); false when not.
    using OpenFile = std::function<bool(const wxString& path)>;

    CProjectCommands(CProject& project, OpenFile openFile)
        : m_project(project), m_openFile(std::move(openFile)) {}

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
    OpenFile m_openFile;
    wxDECLARE_EVENT_TABLE();
};
