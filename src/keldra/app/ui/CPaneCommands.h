#pragma once
// The View commands that show and hide the docking panes, the toolbar and the
// status bar, and F6 / Shift+F6 to move between the panes. Task and Watch are
// offered only while debugging and disappear as soon as debug mode ends.

#include <wx/event.h>

class CDebugSession;
class CDockPanes;
class wxFrame;

class CPaneCommands : public wxEvtHandler {
public:
    CPaneCommands(wxFrame* frame, CDockPanes& panes, CDebugSession& session);

private:
    void OnToggle(wxCommandEvent& event);
    void OnUpdateToggle(wxUpdateUIEvent& event);
    void OnToolBar(wxCommandEvent&);
    void OnStatusBar(wxCommandEvent&);
    void OnUpdateBars(wxUpdateUIEvent& event);
    void OnNextPane(wxCommandEvent& event);

    wxFrame* m_frame;
    CDockPanes& m_panes;
    CDebugSession& m_session;
};
