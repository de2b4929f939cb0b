#pragma once
// The Task pane. Its timer polls the controller state whether the pane is
// shown or not: 200 ms at first, then 400 ms on a serial and 150 ms on an
// Ethernet connection. The task table itself comes with the debugger.

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;

class CTaskPane : public wxPanel {
public:
    static constexpr int kFirstPollMs = 200;
    static constexpr int kSerialPollMs = 400;
    static constexpr int kEthernetPollMs = 150;

    CTaskPane(wxWindow* parent, CControllerLink& link);
    // One tick of the timer.
    void Poll();

private:
    void OnTimer(wxTimerEvent&) { Poll(); }

    CControllerLink& m_link;
    wxTimer m_timer;
};
