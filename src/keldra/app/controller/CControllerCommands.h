#pragma once
// The controller commands of the main window: connect (dialog or the
// simulator), disconnect, state report, reset, emergency stop, lock and
// unlock (downloads and compare are CBuildCommands'). Pushed onto the frame's
// handler chain; the update handlers ask the connection small questions.

#include <functional>
#include <wx/event.h>
#include <wx/string.h>

class CControllerLink;
class CDebugSession;
class CProject;
class CSimulatorProcess;

class CControllerCommands : public wxEvtHandler {
public:
    // The simulator's address, asked each time it is connected to.
    using SimulatorAddress = std::function<wxString()>;

    // simulator: the one the IDE starts when none answers at the address,
    // from programDir unless SetSimulatorDir says otherwise.
    CControllerCommands(CControllerLink& link, CDebugSession& session, CProject& project,
                        CSimulatorProcess& simulator, SimulatorAddress simulatorAddress,
                        const wxString& programDir);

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
    CSimulatorProcess& m_simulator;
    SimulatorAddress m_simulatorAddress;
    wxString m_programDir;
    wxString m_simulatorDir;
};
