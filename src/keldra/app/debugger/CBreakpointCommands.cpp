/*
 * Handles the Kill All Breakpoints and Edit Breakpoints menu commands. Each menu id is bound to
 * its action and to an update handler that asks IsEnabled. Both actions end with every source view
 * redrawing its markers; the edit does so only after its dialog closes with OK.
 */
#include "debugger/CBreakpointCommands.h"

#include "app/CommandIds.h"
#include "debugger/CDebugSession.h"
#include "debugger/CEditBreakpointsDlg.h"
#include "editor/CSourceView.h"
#include "project/CProject.h"

CBreakpointCommands::CBreakpointCommands(CProject& project, CDebugSession& session,
                                         wxWindow* parent)
    : m_project(project), m_session(session), m_parent(parent) {
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { KillAll(); }, ID_BREAK_KILL_ALL);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { EditBreakpoints(); }, ID_BREAK_EDIT);
    for (int id : {ID_BREAK_KILL_ALL, ID_BREAK_EDIT})
        Bind(wxEVT_UPDATE_UI, &CBreakpointCommands::OnUpdate, this, id);
}

bool CBreakpointCommands::IsEnabled(int id) const {
    switch (id) {
    case ID_BREAK_KILL_ALL:
        // Kill All is enabled only while the project holds at least one breakpoint.
        return !m_project.Breakpoints().empty();
    case ID_BREAK_EDIT:
        return true;
    default:
        return false;
    }
}

void CBreakpointCommands::KillAll() {
    m_session.ClearBreakpoints();
    CSourceView::RedrawAllMarkers();
}

bool CBreakpointCommands::EditBreakpoints() {
    CEditBreakpointsDlg dialog(m_parent, m_project, m_session);
    // m_dialog points at the stack-owned dialog only while ShowModal runs, so EditDialog never
    // returns it after the dialog is gone.
    m_dialog = &dialog;
    const int answer = dialog.ShowModal();
    m_dialog = nullptr;
    if (answer != wxID_OK)
        return false;
    CSourceView::RedrawAllMarkers();
    return true;
}
