/*
 * Shows an AxisParamTable in a virtual grid list. The list asks for each cell through OnGetCell,
 * so the pane keeps no cell text of its own. A timer drives Poll, which asks the table for one
 * more row per tick, redraws only that row and matches the timer period to the connection type.
 * The axis selection is stored as text in the app settings and turned into columns. Cell edits end
 * in CommitEdit, which sends them through the table and reports refusals.
 */
#include "panes/CAxisParaPane.h"

#include "app/AppSettings.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/CSelectionDlg.h"
#include "panes/ReadingMarks.h"
#include "ui/CGridEvent.h"
#include "ui/CGridListCtrl.h"
#include "util/OutputLog.h"

#include <wx/button.h>

namespace {
constexpr int kColumnWidth = 100;
}

// The selection is read before BuildColumns because the column titles depend on it. The timer
// starts at the Ethernet period, and Poll corrects it once connected.
CAxisParaPane::CAxisParaPane(wxWindow* parent, CControllerLink& link)
    : wxPanel(parent, wxID_ANY), m_link(link), m_timer(this) {
    m_select = new wxButton(this, wxID_ANY, "Axis select", wxPoint(0, 0), wxSize(100, 24));
    m_list = new CGridListCtrl(this, wxID_ANY);
    TrDialog(this);
    m_table.SetSelection(WxToLang(AppSettings::ReadSelection(AppSettings::ParaAxisList)));
    BuildColumns();
    m_list->SetItemCount(AxisParamTable::kRows);
    m_select->Bind(wxEVT_BUTTON, &CAxisParaPane::OnSelect, this);
    m_list->Bind(EVT_GRID_GETCELL, &CAxisParaPane::OnGetCell, this);
    m_list->Bind(EVT_GRID_ENDEDIT, &CAxisParaPane::OnEndEdit, this);
    Bind(wxEVT_SIZE, &CAxisParaPane::OnSize, this);
    Bind(wxEVT_TIMER, &CAxisParaPane::OnTimer, this);
    m_timer.Start(kEthernetPollMs);
}

// Column 0 has no title and holds the row labels. From column 1 on, the table builds each title
// from the translated word "Axis".
void CAxisParaPane::BuildColumns() {
    m_list->DeleteAllColumns();
    m_list->AppendColumn("", wxLIST_FORMAT_LEFT, kColumnWidth);
    std::string word = TrText("Axis");
    for (int c = 1; c < m_table.ColumnCount(); ++c)
        m_list->AppendColumn(LangToWx(m_table.ColumnTitle(c, word)), wxLIST_FORMAT_LEFT,
                             kColumnWidth);
    m_list->Refresh();
}

void CAxisParaPane::ApplySelection(const std::string& text) {
    AppSettings::WriteSelection(AppSettings::ParaAxisList, LangToWx(text));
    m_table.SetSelection(text);
    BuildColumns();
}

// While disconnected, the list is redrawn only when MarkLinkLost reports a change. A hidden pane
// polls nothing, but its timer keeps running.
void CAxisParaPane::Poll() {
    if (!m_link.IsConnected()) {
        if (m_table.MarkLinkLost())
            m_list->Refresh();
        return;
    }
    if (IsShownOnScreen()) {
        if (m_table.PollNext(m_link))
            m_list->RefreshItem(m_table.LastPolledRow());
        // Connection types below TVL_CONNECT_ETHERNET get the slower serial period. The timer is
        // restarted only when the period differs, because Start resets the countdown.
        int period =
            m_link.GetConnectType() < TVL_CONNECT_ETHERNET ? kSerialPollMs : kEthernetPollMs;
        if (m_timer.GetInterval() != period)
            m_timer.Start(period);
    }
}

// A code of 0 means the write succeeded, and only that row is redrawn. Refusals of cells that
// cannot be edited, or refusals while disconnected, are not reported.
void CAxisParaPane::CommitEdit(int row, int column, const wxString& text) {
    std::string message;
    int code = m_table.CommitEdit(m_link, row, column, WxToLang(text), message);
    if (code == 0) {
        m_list->RefreshItem(row);
        return;
    }
    if (!m_table.Editable(row, column) || !m_link.IsConnected())
        return;
    // Refused here (not a number) or by the controller: the Output pane says why.
    if (message.empty())
        m_link.ReportError(code);
    else
        LogMessage("%s\r\n", message.c_str());
}

// The dialog starts from the stored selection text, not from the table. It is destroyed after
// every showing.
void CAxisParaPane::OnSelect(wxCommandEvent&) {
    std::string text = WxToLang(AppSettings::ReadSelection(AppSettings::ParaAxisList));
    CSelectionDlg* dialog = CSelectionDlg::ForAxes(this, m_link.Spec().virtualAxes, text);
    if (dialog->ShowModal() == wxID_OK)
        ApplySelection(dialog->SelectionText());
    dialog->Destroy();
}

void CAxisParaPane::OnGetCell(CGridEvent& event) {
    GridCellInfo& cell = event.Cell();
    cell.text = LangToWx(m_table.CellText(event.Row(), event.Column()));
    cell.editable = m_table.Editable(event.Row(), event.Column());
    MarkCellAge(cell, m_table.CellAge(event.Row(), event.Column()));
}

void CAxisParaPane::OnEndEdit(CGridEvent& event) {
    if (!event.IsCancelled())
        CommitEdit(event.Row(), event.Column(), event.Text());
}

// The button keeps a fixed 100 by 24 slot at the top, and the list fills the rest. The list's
// height is clamped at zero for very small panes.
void CAxisParaPane::OnSize(wxSizeEvent& event) {
    wxSize size = GetClientSize();
    m_select->SetSize(0, 0, 100, 24);
    m_list->SetSize(0, 24, size.x, std::max(0, size.y - 24));
    event.Skip();
}
