#pragma once
// The Task pane: in debug mode the controller's tasks, the selected task's
// call stack (innermost level first) and the selected level's locals, one
// above the other. Choosing a task or a level shows its line. Its timer
// polls the controller state whether the pane is shown or not (200 ms at
// first, then 400 ms on a serial and 150 ms on an Ethernet connection) and,
// in debug mode, lets the debug session follow the program: attach on a
// stop, detach when it runs.

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class CDebugSession;
class CGridEvent;
class CGridListCtrl;
class wxListEvent;

class CTaskPane : public wxPanel {
public:
    static constexpr int kFirstPollMs = 200;
    static constexpr int kSerialPollMs = 400;
    static constexpr int kEthernetPollMs = 150;
    // Control ids of the three lists.
    enum { kTaskListId = 1007, kStackListId = 1008, kLocalListId = 1009 };

    CTaskPane(wxWindow* parent, CControllerLink& link, CDebugSession& session);
    // After a step the stop comes within a few milliseconds: the timer looks
    // for it this often for up to one period instead of waiting a whole one.
    static constexpr int kSoonPollMs = 10;
    // One tick of the timer.
    void Poll();
    // The program was let go a short way (a step): look for its stop soon.
    void FollowSoon();
    int PollPeriod() const { return m_timer.GetInterval(); }

    CGridListCtrl* Tasks() const { return m_tasks; }
    CGridListCtrl* Stack() const { return m_stack; }
    CGridListCtrl* Locals() const { return m_locals; }
    // What the user does in the lists (also the handlers of their events).
    void ChooseTaskRow(int row);
    void ReopenTaskRow(int row);
    void ChooseStackRow(int row);

private:
    // The period of the connection's kind.
    int ConnectionPeriod() const;
    void RefreshLists();
    // Selects and focuses row of list unless it is selected already.
    static void SelectRow(CGridListCtrl* list, int row);
    static void Recount(CGridListCtrl* list, int rows);
    void OnGetCell(CGridEvent& event);
    void OnTaskSelected(wxListEvent& event);
    void OnTaskActivated(wxListEvent& event);
    void OnStackSelected(wxListEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent&) { Poll(); }

    CControllerLink& m_link;
    CDebugSession& m_session;
    CGridListCtrl* m_tasks;
    CGridListCtrl* m_stack;
    CGridListCtrl* m_locals;
    wxTimer m_timer;
    // Set while the pane itself selects rows, so that it is not taken for a choice.
    bool m_selecting = false;
    bool m_following = false;
    int m_soonTicks = 0;
};
