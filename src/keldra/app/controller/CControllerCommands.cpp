/*
 * Handles the controller menu and toolbar commands for the main window by binding each command id
 * to a handler on this event handler. Every command reads the shared CControllerLink; IsEnabled
 * decides from its connected and locked state whether each of the eight commands is enabled, and
 * the update-UI handler applies that answer. ConnectSimulator first tries the simulator's address
 * and only starts the simulator process when nothing answers there, then polls until it does. Lock
 * and Unlock reread the controller's specification after acting, so IsLocked reflects the
 * controller rather than the request.
 */
#include "controller/CControllerCommands.h"

#include "app/CommandIds.h"
#include "controller/CConnectDlg.h"
#include "controller/CControllerLink.h"
#include "controller/CControllerStateDlg.h"
#include "controller/CLockDlg.h"
#include "controller/CSimulatorProcess.h"
#include "controller/CUnlockDlg.h"
#include "debugger/CDebugSession.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "project/CProject.h"
#include "util/OutputLog.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace {

// A started simulator needs a moment before it listens; it is asked again
// until it answers, it ends, or this time has passed.
constexpr long kSimulatorStartMs = 5000;
constexpr long kSimulatorRetryMs = 100;

// The commands whose enabled state OnUpdate maintains; each id here needs a case in IsEnabled, or
// it is always disabled.
const int kCommandIds[] = {
    ID_CONNECT,          ID_CONNECT_SIMULATOR, ID_DISCONNECT, ID_CONTROLLER_STATE,
    ID_CONTROLLER_RESET, ID_EMERGENCY_STOP,    ID_LOCK,       ID_UNLOCK};

} // namespace

CControllerCommands::CControllerCommands(CControllerLink& link, CDebugSession& session,
                                         CProject& project, CSimulatorProcess& simulator,
                                         SimulatorAddress simulatorAddress,
                                         const wxString& programDir)
    : m_link(link), m_session(session), m_project(project), m_simulator(simulator),
      m_simulatorAddress(std::move(simulatorAddress)), m_programDir(programDir) {
    Bind(wxEVT_MENU, &CControllerCommands::OnConnect, this, ID_CONNECT);
    Bind(wxEVT_MENU, &CControllerCommands::OnConnectSimulator, this, ID_CONNECT_SIMULATOR);
    Bind(wxEVT_MENU, &CControllerCommands::OnDisconnect, this, ID_DISCONNECT);
    Bind(wxEVT_MENU, &CControllerCommands::OnState, this, ID_CONTROLLER_STATE);
    Bind(wxEVT_MENU, &CControllerCommands::OnReset, this, ID_CONTROLLER_RESET);
    Bind(wxEVT_MENU, &CControllerCommands::OnEmergencyStop, this, ID_EMERGENCY_STOP);
    Bind(wxEVT_MENU, &CControllerCommands::OnLock, this, ID_LOCK);
    Bind(wxEVT_MENU, &CControllerCommands::OnUnlock, this, ID_UNLOCK);
    for (int id : kCommandIds)
        Bind(wxEVT_UPDATE_UI, &CControllerCommands::OnUpdate, this, id);
}

// Connecting is offered only while disconnected, the other commands only while connected, and Lock
// and Unlock according to whether the controller is currently locked.
bool CControllerCommands::IsEnabled(int id) const {
    bool connected = m_link.IsConnected();
    switch (id) {
    case ID_CONNECT:
    case ID_CONNECT_SIMULATOR:
        return !connected;
    case ID_DISCONNECT:
    case ID_CONTROLLER_STATE:
    case ID_CONTROLLER_RESET:
    case ID_EMERGENCY_STOP:
        return connected;
    case ID_LOCK:
        return connected && !m_link.IsLocked();
    case ID_UNLOCK:
        return connected && m_link.IsLocked();
    default:
        return false;
    }
}

void CControllerCommands::OnUpdate(wxUpdateUIEvent& event) {
    event.Enable(IsEnabled(event.GetId()));
}

wxString CControllerCommands::SimulatorDir() const {
    // An empty override means the program directory.
    return m_simulatorDir.empty() ? m_programDir : m_simulatorDir;
}

bool CControllerCommands::ConnectSimulator() {
    // The address is asked for afresh on every connect, so a change in settings applies without
    // rebuilding this object.
    std::string address = WxToLang(m_simulatorAddress());
    if (m_link.OpenEth(address) == 0) {
        m_link.ReportConnection();
        return m_link.IsConnected();
    }

    wxString program = SimulatorDir() + CSimulatorProcess::FileName();
    CSimulatorProcess& simulator = m_simulator;
    // A missing executable and a failed start give the same message.
    if (!wxFileName::FileExists(program) || !simulator.Start(program.fn_str().data(), address)) {
        TrMessage("Can not start rhx simulator!", kMbOk | kMbIconError);
        return false;
    }
    wxBusyCursor busy;
    wxMilliSleep(200);
    // After a first 200 ms pause, the loop retries every 100 ms until the open succeeds, the
    // process exits, or 5000 ms have passed since the pause ended.
    wxLongLong until = wxGetLocalTimeMillis() + kSimulatorStartMs;
    while (m_link.OpenEth(address) != 0) {
        if (!simulator.IsRunning() || wxGetLocalTimeMillis() > until) {
            // A simulator that never answers is of no use: do not leave it behind.
            simulator.Stop();
            TrMessage("Can not connect to rhx simulator!", kMbOk | kMbIconError);
            return false;
        }
        wxMilliSleep(kSimulatorRetryMs);
    }
    m_link.ReportConnection();
    return m_link.IsConnected();
}

bool CControllerCommands::Disconnect() {
    // Nothing to close counts as success.
    if (!m_link.IsConnected())
        return true;
    if (m_session.IsDebugging()) {
        // Cancelling here leaves both the debug session and the link as they were and reports
        // false.
        if (TrMessage("Disconnect will exit debug!", kMbOkCancel | kMbIconQuestion) == kIdCancel)
            return false;
        m_session.Leave(); // hides the debug panes through the host
    }
    m_link.Close();
    return true;
}

void CControllerCommands::ResetController() {
    if (!m_link.IsConnected())
        return;
    if (TrMessage("Do you really want to reset the controller?", kMbOkCancel | kMbIconQuestion) ==
        kIdCancel)
        return;
    m_link.ResetController();
    // Closing after the reset goes through Disconnect, so while debugging the user is asked first.
    Disconnect();
}

void CControllerCommands::EmergencyStop() {
    if (m_link.IsConnected())
        m_link.Stop();
}

void CControllerCommands::Lock(const wxString& password) {
    if (!m_link.IsConnected())
        return;
    m_link.Lock(WxToLang(password));
    // The specification is reread so IsLocked reports what the controller actually did, not what
    // was asked.
    m_link.ReadSpecification();
    ReportLockState(m_link.IsLocked() ? "Controller locked." : "The controller did not lock.");
}

void CControllerCommands::Unlock(const wxString& password) {
    if (!m_link.IsConnected())
        return;
    const int code = m_link.Unlock(WxToLang(password));
    m_link.ReadSpecification();
    if (!m_link.IsLocked()) {
        ReportLockState("Controller unlocked.");
        return;
    }
    // The controller keeps its lock when the password is wrong, and after
    // wrong passwords makes the next try wait: say which.
    const char* why = "Wrong password: the controller stays locked.";
    // Only the delayed code gets its own message and a log entry with the library's detail; any
    // other result that leaves the lock in place is reported as a wrong password.
    if (code == TVL_ERR_UNLOCK_DELAYED) {
        m_link.ReportError(code); // with the seconds left
        why = "The controller waits after wrong passwords: try again later.";
    }
    ReportLockState(why);
    TrMessage(why, kMbOk | kMbIconWarning);
}

void CControllerCommands::ReportLockState(const char* english) {
    const wxString text = Tr(english);
    TheOutputLog().Append(WxToLang(text + "\r\n"));
    // The status bar is written only when the top window is a frame; the Output pane always gets
    // the line.
    if (auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame))
        frame->SetStatusText(text, kStatusMessage);
}

void CControllerCommands::OnConnect(wxCommandEvent&) {
    // The dialog connects through its own handlers; its result is not needed here.
    CConnectDlg dialog(wxTheApp->GetTopWindow(), m_link);
    dialog.ShowModal();
}

void CControllerCommands::OnState(wxCommandEvent&) {
    CControllerStateDlg dialog(wxTheApp->GetTopWindow(), m_link);
    dialog.ShowModal();
}

void CControllerCommands::OnLock(wxCommandEvent&) {
    CLockDlg dialog(wxTheApp->GetTopWindow());
    // Lock runs only when the dialog was confirmed, which its OK handler allows only after the
    // password checks pass.
    if (dialog.ShowModal() == wxID_OK)
        Lock(dialog.Password());
}

void CControllerCommands::OnUnlock(wxCommandEvent&) {
    CUnlockDlg dialog(wxTheApp->GetTopWindow());
    if (dialog.ShowModal() == wxID_OK)
        Unlock(dialog.Password());
}
