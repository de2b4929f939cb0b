#include "debugger/CDebugCommands.h"

#include "app/CommandIds.h"
#include "controller/CControllerLink.h"
#include "debugger/CDebugSession.h"

namespace {
const int kCommandIds[] = {ID_DEBUG_START_STOP,    ID_DEBUG_GO,
                           ID_DEBUG_PAUSE,     ID_DEBUG_RESET_PROGRAM, ID_DEBUG_STEP_INTO,
                           ID_DEBUG_STEP_OVER, ID_DEBUG_STEP_OUT};

// Debug control (entering debug mode, running and stepping) comes with its
// own area; until then its commands stay disabled.
constexpr bool kDebugControlAvailable = false;
} // namespace

CDebugCommands::CDebugCommands(CDebugSession& session, CControllerLink& link)
    : m_session(session), m_link(link) {
    Bind(wxEVT_MENU, &CDebugCommands::OnPause, this, ID_DEBUG_PAUSE);
    for (int id : kCommandIds)
        Bind(wxEVT_UPDATE_UI, &CDebugCommands::OnUpdate, this, id);
}

bool CDebugCommands::IsEnabled(int id) const {
    bool connected = m_link.IsConnected();
    bool debugging = m_session.IsDebugging();
    switch (id) {
    case ID_DEBUG_PAUSE:
        return connected && m_link.GetState() == kStateRunning && debugging;
    case ID_DEBUG_START_STOP:
        return kDebugControlAvailable && connected;
    case ID_DEBUG_GO:
        return kDebugControlAvailable && connected && m_link.GetState() != kStateRunning;
    case ID_DEBUG_RESET_PROGRAM:
        return kDebugControlAvailable && connected && debugging;
    case ID_DEBUG_STEP_INTO:
    case ID_DEBUG_STEP_OVER:
    case ID_DEBUG_STEP_OUT:
        return kDebugControlAvailable && connected && debugging && !m_session.SelectedTaskIdle();
    default:
        return false;
    }
}

void CDebugCommands::Pause() {
    if (m_link.IsConnected())
        m_session.Pause();
}
