/*
 * Shows the session's watch rows in a virtual grid list. The list holds only a row count; the text
 * and editability of each cell are asked of DebugPaneRows when the cell is drawn. Edits of the
 * expression column and the Delete key go through DebugPaneRows to the session, and the list is
 * then redrawn. The timer redraws the list when the session reports changed watches, and it keeps
 * its period matched to the kind of connection.
 */
#include "debugger/CWatchPane.h"

#include "controller/CControllerLink.h"
#include "debugger/CDebugSession.h"
#include "debugger/DebugPaneRows.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "ui/CGridEvent.h"
#include "ui/CGridListCtrl.h"

CWatchPane::CWatchPane(wxWindow* parent, CControllerLink& link, CDebugSession& session)
    : wxPanel(parent, wxID_ANY), m_link(link), m_session(session), m_timer(this) {
    m_list = new CGridListCtrl(this, kListId);
    m_list->AppendColumn(Tr("Watch Name", CLangTable::Control), wxLIST_FORMAT_LEFT, 130);
    m_list->AppendColumn(Tr("Value", CLangTable::Control), wxLIST_FORMAT_LEFT, 85);
    TrDialog(this);
    m_list->Bind(EVT_GRID_GETCELL, &CWatchPane::OnGetCell, this);
    m_list->Bind(EVT_GRID_ENDEDIT, &CWatchPane::OnEndEdit, this);
    m_list->EventWindow()->Bind(wxEVT_KEY_DOWN, &CWatchPane::OnKeyDown, this);
    Bind(wxEVT_SIZE, &CWatchPane::OnSize, this);
    Bind(wxEVT_TIMER, &CWatchPane::OnTimer, this);
    m_timer.Start(kFirstPollMs);
}

void CWatchPane::Poll() {
    if (m_session.TakeFlag(CDebugSession::WatchesChanged))
        RefreshList();
    // Connection kinds ordered below Ethernet get the slower period, and Ethernet and above keep
    // the first 200 ms. The timer is restarted only when the period differs, because Start begins
    // the countdown again.
    int period = m_link.GetConnectType() < TVL_CONNECT_ETHERNET ? kSerialPollMs : kFirstPollMs;
    if (m_timer.GetInterval() != period)
        m_timer.Start(period);
}

void CWatchPane::RefreshList() {
    m_list->Freeze();
    m_list->SetItemCount(DebugPaneRows::WatchRowCount(m_session));
    m_list->Thaw();
    m_list->Refresh();
}

void CWatchPane::CommitEdit(int row, const wxString& text) {
    // Taking the flag keeps the next tick from redrawing what RefreshList below already redraws.
    // The list is redrawn even when the commit fails, so the row shows its stored text again.
    if (DebugPaneRows::CommitWatchEdit(m_session, row, WxToLang(text)))
        m_session.TakeFlag(CDebugSession::WatchesChanged);
    RefreshList();
}

void CWatchPane::DeleteSelected() {
    // GetNextItem gives -1 when no row is selected. The list is redrawn only when a row was
    // removed.
    int row = static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    if (DebugPaneRows::DeleteWatchRow(m_session, row)) {
        m_session.TakeFlag(CDebugSession::WatchesChanged);
        RefreshList();
    }
}

void CWatchPane::OnGetCell(CGridEvent& event) {
    DebugPaneRows::WatchCell cell =
        DebugPaneRows::WatchCellAt(m_session, event.Row(), event.Column());
    // Only the value column's "Error" is translated, so an expression typed as Error stays as
    // written.
    if (cell.text == "Error" && event.Column() == 1)
        cell.text = TrText("Error", CLangTable::Control);
    event.Cell().text = LangToWx(cell.text);
    event.Cell().editable = cell.editable;
}

void CWatchPane::OnEndEdit(CGridEvent& event) {
    // Cancelled edits change nothing, and the value column is never committed.
    if (!event.IsCancelled() && event.Column() == 0)
        CommitEdit(event.Row(), event.Text());
}

void CWatchPane::OnKeyDown(wxKeyEvent& event) {
    // While an in-place editor is open, Delete is skipped on to it, so it deletes text and not the
    // watch.
    if (event.GetKeyCode() == WXK_DELETE && !event.HasAnyModifiers() && !m_list->ActiveEditor()) {
        DeleteSelected();
        return;
    }
    event.Skip();
}

void CWatchPane::OnSize(wxSizeEvent& event) {
    m_list->SetSize(GetClientSize());
    event.Skip();
}
