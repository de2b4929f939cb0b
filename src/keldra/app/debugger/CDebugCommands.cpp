/*
 * Routes the seven debug menu commands to the CDebugControl it owns. It is also that control's
 * host, passed as this, for saving, the Enter Debug dialog, downloads and panes. Each command id
 * is bound twice: to OnCommand for the action and to OnUpdate, where IsEnabled takes the enabled
 * state from the control's Can queries. Host calls are passed on to the main frame's project
 * commands, build commands and panes.
 */
#include "debugger/CDebugCommands.h"

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "debugger/CEnterDebugDlg.h"
#include "debugger/CTaskPane.h"
#include "project/CBuildCommands.h"
#include "project/CProjectCommands.h"

#include <wx/app.h>

namespace {
// These are the ids bound in the constructor. An id added to the switches below must also be
// listed here, or it never reaches them.
const int kCommandIds[] = {ID_DEBUG_START_STOP,    ID_DEBUG_GO,        ID_DEBUG_PAUSE,
                           ID_DEBUG_RESET_PROGRAM, ID_DEBUG_STEP_INTO, ID_DEBUG_STEP_OVER,
                           ID_DEBUG_STEP_OUT};
} // namespace

CDebugCommands::CDebugCommands(CDebugSession& session, CControllerLink& link, CProject& project,
                               CLangTable& lang, CMainFrame& frame)
    : m_frame(frame), m_control(link, project, lang, session, this) {
    for (int id : kCommandIds) {
        Bind(wxEVT_MENU, &CDebugCommands::OnCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CDebugCommands::OnUpdate, this, id);
    }
}

bool CDebugCommands::IsEnabled(int id) const {
    switch (id) {
    case ID_DEBUG_START_STOP:
        return m_control.CanToggle();
    case ID_DEBUG_GO:
        return m_control.CanGo();
    case ID_DEBUG_PAUSE:
        return m_control.CanPause();
    case ID_DEBUG_RESET_PROGRAM:
        return m_control.CanResetProgram();
    case ID_DEBUG_STEP_INTO:
    // All three steps share one enable rule.
    case ID_DEBUG_STEP_OVER:
    case ID_DEBUG_STEP_OUT:
        return m_control.CanStep();
    default:
        return false;
    }
}

void CDebugCommands::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case ID_DEBUG_START_STOP:
        m_control.ToggleDebugging();
        break;
    case ID_DEBUG_GO:
        m_control.Go();
        break;
    case ID_DEBUG_PAUSE:
        m_control.Pause();
        break;
    case ID_DEBUG_RESET_PROGRAM:
        m_control.ResetProgram();
        break;
    case ID_DEBUG_STEP_INTO:
        m_control.Step(StepKind::Into);
        break;
    case ID_DEBUG_STEP_OVER:
        m_control.Step(StepKind::Over);
        break;
    case ID_DEBUG_STEP_OUT:
        m_control.Step(StepKind::Out);
        break;
    default:
        // Ids outside the list return here, without the follow-up below.
        return;
    }
    // A step, or a Go to a near breakpoint, stops again within milliseconds.
    if (m_control.State() == DebugState::Running)
        if (CTaskPane* pane = m_frame.TaskPane())
            pane->FollowSoon();
}

void CDebugCommands::SaveAll() {
    m_frame.ProjectCommands().SaveAll();
}

bool CDebugCommands::RunEnterDebugDialog(const EnterDebugChoice& choice, int& mode) {
    // The dialog opens over the application's top window, not over a window of this handler.
    CEnterDebugDlg dialog(wxTheApp->GetTopWindow(), choice);
    // m_enterDlg is set only while the modal loop runs. mode is written only when the dialog
    // closed with OK, and is left untouched otherwise.
    m_enterDlg = &dialog;
    int answer = dialog.ShowModal();
    m_enterDlg = nullptr;
    if (answer != wxID_OK)
        return false;
    mode = dialog.ChosenMode();
    return true;
}

IDebugControlHost::DownloadResult CDebugCommands::RequestDownload(DownloadOperation operation) {
    return m_frame.BuildCommands().DownloadForDebug(operation);
}

void CDebugCommands::ShowDebugPanes() {
    m_frame.ShowDebugPanes();
}
