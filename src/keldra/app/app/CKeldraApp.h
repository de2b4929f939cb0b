#pragma once
// The application object: brings the program up in a fixed order, routes
// opened files by extension, owns the application commands and takes
// everything down again at exit.

#include "app/AppControllerHost.h"
#include "app/AppProjectHost.h"
#include "controller/CControllerLink.h"
#include "controller/CSimulatorProcess.h"
#include "debugger/CDebugSession.h"
#include "editor/CFindState.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <wx/app.h>

class CKeldraDocManager;
class CMainFrame;
class wxCmdLineParser;

class CKeldraApp : public wxApp {
public:
    CKeldraApp();

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    // Routes a path by extension: .tvp opens the project, .bas and .tvb a
    // source document; anything else is refused with a message.
    bool OpenDocumentFile(const wxString& path);
    // The project is asked first, then each modified document; false = cancelled.
    bool SaveAllModified();

    CProject& Project() { return m_project; }
    // The search texts and options shared by every source view.
    CFindState& FindState() { return m_findState; }
    CLangTable& Lang() { return m_lang; }
    CControllerLink& Link() { return m_link; }
    CDebugSession& Session() { return m_session; }
    // The simulator the IDE started, stopped at exit at the latest.
    CSimulatorProcess& Simulator() { return m_simulator; }
    // The simulator's address: --simulator-address for this run, else the setting.
    wxString SimulatorAddress() const;
    CMainFrame* MainFrame() const { return m_mainFrame; }
    wxDocManager* DocManager() const;
    const wxString& ProgramDir() const { return m_programDir; }
    // Where data files live: beside the executable or in ../share/keldra.
    wxString DataDir() const;
    const wxString& LanguageFilePath() const { return m_languageFilePath; }
    // The language this run shows (AppSettings::English or Chinese).
    int LanguageInUse() const { return m_languageInUse; }
    // The language the next start will show: the stored choice, else the one in use.
    int ChosenLanguage() const;

private:
    void OnAbout(wxCommandEvent&);
    void OnEnglish(wxCommandEvent&);
    void OnChinese(wxCommandEvent&);
    void OnUpdateEnglish(wxUpdateUIEvent& event);
    void OnUpdateChinese(wxUpdateUIEvent& event);
    void ChooseLanguage(int language);

    wxDocManager* m_docManager = nullptr;
    CMainFrame* m_mainFrame = nullptr;
    CLangTable m_lang;
    CProject m_project;
    CFindState m_findState;
    AppProjectHost m_projectHost;
    AppControllerHost m_controllerHost;
    CControllerLink m_link{m_project, m_lang, &m_controllerHost};
    // Takes the project's watch list and breakpoint mirror for its lifetime.
    CDebugSession m_session{m_link, m_project, m_lang, &m_controllerHost};
    CSimulatorProcess m_simulator;
    wxString m_modulePath;
    wxString m_programDir;
    wxString m_languageFilePath;
    int m_languageInUse = 0;
    wxString m_commandLineFile;
    bool m_connectSimulatorAtStart = false;
    wxString m_simulatorAddress;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(CKeldraApp);
