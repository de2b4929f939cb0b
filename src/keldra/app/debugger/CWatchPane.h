#pragma once
// The Watch pane: the project's watch expressions with their values on the
// stopped program. While the debugger is attached the list ends with an empty
// row for a new watch; editing an expression renames it (a change of letter
// case too), emptying it removes it, and Delete removes the selected one.
// Its timer redraws the list when the watches changed (200 ms, 400 ms on a
// serial connection).

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class CDebugSession;
class CGridEvent;
class CGridListCtrl;

class CWatchPane : public wxPanel {
public:
    static constexpr int kFirstPollMs = 200;
    static constexpr int kSerialPollMs = 400;
    static constexpr int kListId = 1214;

    CWatchPane(wxWindow* parent, CControllerLink& link, CDebugSession& session);
    // One tick of the timer.
    void Poll();
    CGridListCtrl* List() const { return m_list; }
    // The end of an in-place edit of row's expression, and the Delete key.
    void CommitEdit(int row, const wxString& text);
    void DeleteSelected();

private:
    void RefreshList();
    void OnGetCell(CGridEvent& event);
    void OnEndEdit(CGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent&) { Poll(); }

    CControllerLink& m_link;
    CDebugSession& m_session;
    CGridListCtrl* m_list;
    wxTimer m_timer;
};
