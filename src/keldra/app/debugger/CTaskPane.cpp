/*
 * Shows the debugged program's tasks, the selected task's stack and its locals in three virtual
 * lists laid out in thirds. Each cell is fetched on demand from DebugPaneRows. A timer drives
 * Poll, which reads the controller state over the link, lets the session follow it, recounts only
 * the lists the session flags as changed, and reselects the session's task and stack rows. The
 * timer period depends on the connection type, and is shorter for a number of ticks after
 * FollowSoon. m_selecting marks selections made by code so that the selection handlers do not pass
 * them back to the session.
 */
#include "debugger/CTaskPane.h"

#include "controller/CControllerLink.h"
#include "debugger/CDebugSession.h"
#include "debugger/DebugPaneRows.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "ui/CGridEvent.h"
#include "ui/CGridListCtrl.h"

#include <wx/clipbrd.h>

namespace {

struct Column {
    const char* title;
    int width;
};

CGridListCtrl* MakeList(wxWindow* parent, int id, std::initializer_list<Column> columns) {
    auto* list = new CGridListCtrl(parent, id, wxLC_SINGLE_SEL);
    // Double-click editing is off because these lists only display values.
    list->SetDoubleClickEditing(false);
    for (const Column& column : columns)
        list->AppendColumn(Tr(column.title, CLangTable::Control), wxLIST_FORMAT_LEFT, column.width);
    return list;
}

} // namespace

CTaskPane::CTaskPane(wxWindow* parent, CControllerLink& link, CDebugSession& session)
    : wxPanel(parent, wxID_ANY), m_link(link), m_session(session), m_timer(this) {
    m_tasks = MakeList(this, kTaskListId, {{"Task", 60}, {"State", 80}, {"File Line", 200}});
    m_stack = MakeList(this, kStackListId, {{"Stack", 60}, {"Sub", 80}, {"File Line", 200}});
    m_locals = MakeList(this, kLocalListId, {{"Local Name", 100}, {"Value", 90}});
    TrDialog(this);
    for (CGridListCtrl* list : {m_tasks, m_stack, m_locals})
        list->Bind(EVT_GRID_GETCELL, &CTaskPane::OnGetCell, this);
    m_tasks->Bind(wxEVT_LIST_ITEM_SELECTED, &CTaskPane::OnTaskSelected, this);
    m_tasks->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CTaskPane::OnTaskActivated, this);
    m_stack->Bind(wxEVT_LIST_ITEM_SELECTED, &CTaskPane::OnStackSelected, this);
    Bind(wxEVT_SIZE, &CTaskPane::OnSize, this);
    Bind(wxEVT_TIMER, &CTaskPane::OnTimer, this);
    // The first tick comes after kFirstPollMs; from then on Poll sets the period it needs.
    m_timer.Start(kFirstPollMs);
}

void CTaskPane::Poll() {
    // The state is read on every tick, whether or not debugging is on.
    int state = m_link.PollState();
    if (!m_session.IsDebugging())
        return; // the period stays as it is
    // A read that failed (the link may be gone: the next failure closes it)
    // is not followed by the many reads of the task table. A tick that comes
    // while a clipboard query waits for its answer (in a nested event loop)
    // leaves the editor alone: moving its selection would open the clipboard
    // again. So does a tick inside the pane's own work.
    if (!m_link.LastPollFailed() && !wxTheClipboard->IsOpened() && !m_following) {
        // m_following keeps a nested tick from following again while Follow or the refresh is
        // still running.
        m_following = true;
        m_session.Follow(state);
        RefreshLists();
        // The rows of the selected task and level stay selected, however the
        // debugger attached (a step may have been followed elsewhere).
        if (m_session.IsAttached()) {
            SelectRow(m_tasks, m_session.FindShownRow());
            SelectRow(m_stack, DebugPaneRows::SelectedStackRow(m_session));
        }
        m_following = false;
    }
    int period = ConnectionPeriod();
    // After FollowSoon, m_soonTicks short ticks of kSoonPollMs run, about one normal period in
    // all. They stop early, and the counter returns to 0, once the session is attached or the link
    // is down.
    if (m_soonTicks > 0 && !m_session.IsAttached() && m_link.IsConnected()) {
        --m_soonTicks;
        period = kSoonPollMs;
    } else {
        m_soonTicks = 0;
    }
    // The timer is restarted only when the period changes, so an unchanged period keeps its
    // current countdown.
    if (m_timer.GetInterval() != period)
        m_timer.Start(period);
}

int CTaskPane::ConnectionPeriod() const {
    // Connect types below TVL_CONNECT_ETHERNET poll at the serial period and all others at the
    // Ethernet period.
    return m_link.GetConnectType() < TVL_CONNECT_ETHERNET ? kSerialPollMs : kEthernetPollMs;
}

void CTaskPane::FollowSoon() {
    // The integer division rounds down, so a connection period shorter than kSoonPollMs gives 0
    // soon ticks and the next Poll returns to the normal period.
    m_soonTicks = ConnectionPeriod() / kSoonPollMs;
    m_timer.Start(kSoonPollMs);
}

void CTaskPane::Recount(CGridListCtrl* list, int rows) {
    // Freezing around the count change avoids drawing a half-updated list. Refresh then repaints
    // the rows, whose text may have changed even when the count did not.
    list->Freeze();
    list->SetItemCount(rows);
    list->Thaw();
    list->Refresh();
}

void CTaskPane::RefreshLists() {
    // TakeFlag consumes each flag, so each change recounts its list once.
    if (m_session.TakeFlag(CDebugSession::TasksChanged))
        Recount(m_tasks, DebugPaneRows::TaskRowCount(m_session));
    if (m_session.TakeFlag(CDebugSession::StackChanged))
        Recount(m_stack, DebugPaneRows::StackRowCount(m_session));
    if (m_session.TakeFlag(CDebugSession::LocalsChanged))
        Recount(m_locals, DebugPaneRows::LocalRowCount(m_session));
}

void CTaskPane::SelectRow(CGridListCtrl* list, int row) {
    // Negative and out-of-range rows are ignored.
    if (row < 0 || row >= list->GetItemCount())
        return;
    // A row that is already selected is left alone, so no selection event is raised.
    if (list->GetItemState(row, wxLIST_STATE_SELECTED) != 0)
        return;
    // The pane is reached through the list's parent, which is this pane for every list made in the
    // constructor.
    auto* pane = static_cast<CTaskPane*>(list->GetParent());
    // While m_selecting is set, the selection handlers ignore the event this raises.
    pane->m_selecting = true;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(row);
    pane->m_selecting = false;
}

void CTaskPane::ChooseTaskRow(int row) {
    // The lists are refreshed only when the session accepted the row.
    if (DebugPaneRows::ChooseTaskRow(m_session, row))
        RefreshLists();
}

void CTaskPane::ReopenTaskRow(int row) {
    // The row is selected only when the session reopened it.
    if (DebugPaneRows::ReopenTaskRow(m_session, row))
        SelectRow(m_tasks, row);
}

void CTaskPane::ChooseStackRow(int row) {
    if (DebugPaneRows::ChooseStackRow(m_session, row))
        RefreshLists();
}

void CTaskPane::OnGetCell(CGridEvent& event) {
    int row = event.Row(), column = event.Column();
    std::string text;
    if (event.GetEventObject() == m_tasks) {
        text = DebugPaneRows::TaskCell(m_session, row, column);
        // An empty state cell is not passed to translation.
        if (column == 1 && !text.empty())
            text = TrText(text, CLangTable::Control); // the state word
    } else if (event.GetEventObject() == m_stack) {
        text = DebugPaneRows::StackCell(m_session, row, column);
    } else {
        text = DebugPaneRows::LocalCell(m_session, row, column);
    }
    event.Cell().text = LangToWx(text);
}

void CTaskPane::OnTaskSelected(wxListEvent& event) {
    if (!m_selecting)
        ChooseTaskRow(static_cast<int>(event.GetIndex()));
}

void CTaskPane::OnTaskActivated(wxListEvent& event) {
    // Unlike the two selection handlers, activation is handled even while m_selecting is set.
    ReopenTaskRow(static_cast<int>(event.GetIndex()));
}

void CTaskPane::OnStackSelected(wxListEvent& event) {
    if (!m_selecting)
        ChooseStackRow(static_cast<int>(event.GetIndex()));
}

void CTaskPane::OnSize(wxSizeEvent& event) {
    wxSize size = GetClientSize();
    // Each list gets a third of the height, rounded down. For example, a client height of 301
    // gives three lists of 100 pixels and leaves the bottom pixel empty.
    int third = size.y / 3;
    m_tasks->SetSize(0, 0, size.x, third);
    m_stack->SetSize(0, third, size.x, third);
    m_locals->SetSize(0, 2 * third, size.x, third);
    // Skipping lets the default size handling run as well.
    event.Skip();
}
