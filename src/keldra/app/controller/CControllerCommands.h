#pragma once
// The controller commands of the main window: connect (dialog or the
// simulator), disconnect, state report, reset, emergency stop, lock and
// unlock (downloads and compare are CBuildCommands'). Pushed onto the frame's
// handler chain; the update handlers ask the connection small questions.

#include <wx/event.h>
#include <wx/string.h>

class CControllerLink;
class CDebugSession;
class CProject;

class CControllerCommands : public wxEvtHandler {
public:
    CControllerCommands(CControllerLink& link, CDebugSession& session, CProject& project);

    // Connects to the simulator at its address, starting it from the program
    // directory when nothing answers there. True when connected.
    bool ConnectSimulator();
    // Closes the connection; while debugging only after the user agreed.
    // False when the user cancelled.
    bool Disconnect();
    void ResetController();
    void EmergencyStop();
    void Lock(const wxString& password);
    void Unlock(const wxString& password);

    // Where the simulator is looked for (the program directory; tests point it elsewhere).
    void SetSimulatorDir(const wxString& dir) { m_simulatorDir = dir; }
    wxString SimulatorDir() const;

    // Whether a command is enabled now (the rules of the menu and toolbar).
    bool IsEnabled(int id) const;

private:
    // Writes what a lock or unlock did to the Output pane and the status bar.
    void ReportLockState(const char* english);
    void OnConnect(wxCommandEvent&);
    void OnConnectSimulator(wxCommandEvent&) { ConnectSimulator(); }
    void OnDisconnect(wxCommandEvent&) { Disconnect(); }
    void OnState(wxCommandEvent&);
    void OnReset(wxCommandEvent&) { ResetController(); }
    void OnEmergencyStop(wxCommandEvent&) { EmergencyStop(); }
    void OnLock(wxCommandEvent&);
    void OnUnlock(wxCommandEvent&);
    void OnUpdate(wxUpdateUIEvent& event);

    CControllerLink& m_link;
    CDebugSession& m_session;
    CProject& m_project;
    wxString m_simulatorDir;
};
