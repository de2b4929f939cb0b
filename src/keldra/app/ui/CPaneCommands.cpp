/*
 * Handles the View commands for the docking panes, the toolbar and the status bar, and moves the
 * focus between panes. Each spec in CDockPanes::Specs() gets a toggle handler and an update-UI
 * handler on its toggleId. The update handler also hides Task and Watch once the session stops
 * debugging, so the menu check follows.
 */
#include "ui/CPaneCommands.h"

#include "app/CommandIds.h"
#include "debugger/CDebugSession.h"
#include "ui/CDockPanes.h"

#include <algorithm>
#include <vector>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

CPaneCommands::CPaneCommands(wxFrame* frame, CDockPanes& panes, CDebugSession& session)
    : m_frame(frame), m_panes(panes), m_session(session) {
    for (const PaneSpec& paneDef : CDockPanes::Specs()) {
        Bind(wxEVT_MENU, &CPaneCommands::OnToggle, this, paneDef.toggleId);
        Bind(wxEVT_UPDATE_UI, &CPaneCommands::OnUpdateToggle, this, paneDef.toggleId);
    }
    Bind(wxEVT_MENU, &CPaneCommands::OnToolBar, this, ID_VIEW_TOOLBAR);
    Bind(wxEVT_MENU, &CPaneCommands::OnStatusBar, this, ID_VIEW_STATUS_BAR);
    Bind(wxEVT_UPDATE_UI, &CPaneCommands::OnUpdateBars, this, ID_VIEW_TOOLBAR);
    Bind(wxEVT_UPDATE_UI, &CPaneCommands::OnUpdateBars, this, ID_VIEW_STATUS_BAR);
    Bind(wxEVT_MENU, &CPaneCommands::OnNextPane, this, ID_NEXT_PANE);
    Bind(wxEVT_MENU, &CPaneCommands::OnNextPane, this, ID_PREV_PANE);
}

void CPaneCommands::OnToggle(wxCommandEvent& event) {
    if (const PaneSpec* paneDef = CDockPanes::SpecByToggle(event.GetId()))
        m_panes.Toggle(*paneDef);
}

void CPaneCommands::OnUpdateToggle(wxUpdateUIEvent& event) {
    const PaneSpec* paneDef = CDockPanes::SpecByToggle(event.GetId());
    if (!paneDef)
        return;
    // Hiding happens in update-UI, so a debug-only pane closes at the first UI update after
    // debugging ends.
    bool debugOnly = paneDef->toggleId == ID_PANE_TASK || paneDef->toggleId == ID_PANE_WATCH;
    if (debugOnly && !m_session.IsDebugging() && m_panes.IsShown(*paneDef))
        m_panes.Show(*paneDef, false);
    event.Check(m_panes.IsShown(*paneDef));
    event.Enable(!debugOnly || m_session.IsDebugging());
}

void CPaneCommands::OnToolBar(wxCommandEvent&) {
    if (wxToolBar* bar = m_frame->GetToolBar()) {
        bar->Show(!bar->IsShown());
        // A size event makes the frame lay out its client area again around the shown or hidden
        // bar.
        m_frame->SendSizeEvent();
    }
}

void CPaneCommands::OnStatusBar(wxCommandEvent&) {
    if (wxStatusBar* bar = m_frame->GetStatusBar()) {
        bar->Show(!bar->IsShown());
        m_frame->SendSizeEvent();
    }
}

void CPaneCommands::OnUpdateBars(wxUpdateUIEvent& event) {
    // The cast gives both branches of the conditional one type.
    wxWindow* bar = event.GetId() == ID_VIEW_TOOLBAR ? static_cast<wxWindow*>(m_frame->GetToolBar())
                                                     : m_frame->GetStatusBar();
    event.Check(bar && bar->IsShown());
}

// The stops form a ring. The first stop whose window contains the focus is the current one, found
// by walking up from the focus. Without a match, focus goes to stop 0 whichever way is asked; e.g.
// with 3 stops, backward from stop 0 gives (0 - 1 + 3) % 3 = 2.
void CPaneCommands::OnNextPane(wxCommandEvent& event) {
    // The source windows count as one stop, then every visible pane in order.
    std::vector<wxWindow*> stops;
    if (auto* mdi = wxDynamicCast(m_frame, wxMDIParentFrame))
        if (wxMDIChildFrame* child = mdi->GetActiveChild())
            stops.push_back(child);
    for (const PaneSpec& paneDef : CDockPanes::Specs())
        if (m_panes.IsShown(paneDef))
            stops.push_back(m_panes.Window(paneDef));
    if (stops.empty())
        return;
    wxWindow* focus = wxWindow::FindFocus();
    int at = -1;
    for (size_t i = 0; i < stops.size() && at < 0; ++i)
        for (wxWindow* w = focus; w; w = w->GetParent())
            if (w == stops[i]) {
                at = static_cast<int>(i);
                break;
            }
    int n = static_cast<int>(stops.size());
    int step = event.GetId() == ID_NEXT_PANE ? 1 : -1;
    int next = at < 0 ? 0 : (at + step + n) % n;
    stops[next]->SetFocus();
}
