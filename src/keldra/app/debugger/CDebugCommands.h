#pragma once
// The debug commands of the main window: Compile All, Start/Stop Debug, Go,
// Pause, Reset Program and the three steps. Pushed onto the frame's handler
// chain.

#include <wx/event.h>

class CControllerLink;
class CDebugSession;

class CDebugCommands : public wxEvtHandler {
public:
    CDebugCommands(CDebugSession& session, CControllerLink& link);

    bool IsEnabled(int id) const;
    void Pause();

private:
    void OnPause(wxCommandEvent&) { Pause(); }
    void OnUpdate(wxUpdateUIEvent& event) { event.Enable(IsEnabled(event.GetId())); }

    CDebugSession& m_session;
    CControllerLink& m_link;
};
