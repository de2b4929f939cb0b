#pragma once
// The Debug menu's breakpoint commands: Kill All Breakpoints (while the
// project holds one) and Edit Breakpoints (always). Afterwards every open
// source window redraws its markers. Pushed onto the frame's handler chain.

#include <wx/event.h>

class CDebugSession;
class CEditBreakpointsDlg;
class CProject;
class wxWindow;

class CBreakpointCommands : public wxEvtHandler {
public:
    // parent: the window the Edit Breakpoints dialog opens over.
    CBreakpointCommands(CProject& project, CDebugSession& session, wxWindow* parent);

    bool IsEnabled(int id) const;
    void KillAll();
    // Runs the Edit Breakpoints dialog; true when it ended with OK.
    bool EditBreakpoints();
    // The Edit Breakpoints dialog while it runs, else null.
    CEditBreakpointsDlg* EditDialog() const { return m_dialog; }

private:
    void OnUpdate(wxUpdateUIEvent& event) { event.Enable(IsEnabled(event.GetId())); }

    CProject& m_project;
    CDebugSession& m_session;
    wxWindow* m_parent;
    CEditBreakpointsDlg* m_dialog = nullptr;
};
