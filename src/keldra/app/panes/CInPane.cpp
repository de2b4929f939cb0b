/*
 * Shows an InputTable in a virtual grid list of four columns whose cells come from OnGetCell. The
 * chosen groups are kept as text in the app settings and handed to the table's group selection.
 * Reload reads the table from the controller and sets the row count, and both the Refresh button
 * and each new selection call it. A timer calls Poll, which lets the table update the input states
 * and redraws the list when the table reports a change.
 */
#include "panes/CInPane.h"

#include "app/AppSettings.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/CSelectionDlg.h"
#include "panes/ReadingMarks.h"
#include "ui/CGridEvent.h"
#include "ui/CGridListCtrl.h"

#include <wx/button.h>

// The timer starts at 300 ms, and Poll switches it to the period of the connection type.
CInPane::CInPane(wxWindow* parent, CControllerLink& link)
    : wxPanel(parent, wxID_ANY), m_link(link), m_timer(this) {
    auto* select = new wxButton(this, 1026, "IO Select", wxPoint(0, 0), wxSize(100, 24));
    auto* refresh = new wxButton(this, 1027, "Refresh", wxPoint(100, 0), wxSize(100, 24));
    m_list = new CGridListCtrl(this, 1042);
    const std::pair<const char*, int> columns[] = {
        {"In num", 80}, {"In State", 80}, {"Invert", 80}, {"Special", 200}};
    // The column titles are translated here one by one. TrDialog then translates the buttons.
    for (auto [title, width] : columns)
        m_list->AppendColumn(Tr(title), wxLIST_FORMAT_LEFT, width);
    TrDialog(this);
    m_table.Groups().SetSelection(WxToLang(AppSettings::ReadSelection(AppSettings::InList)));
    Reload();
    select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CSelectionDlg* dialog = CSelectionDlg::ForIoGroups(
            this, WxToLang(AppSettings::ReadSelection(AppSettings::InList)));
        if (dialog->ShowModal() == wxID_OK)
            ApplySelection(dialog->SelectionText());
        dialog->Destroy();
    });
    refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reload(); });
    m_list->Bind(EVT_GRID_GETCELL, &CInPane::OnGetCell, this);
    Bind(wxEVT_SIZE, &CInPane::OnSize, this);
    Bind(wxEVT_TIMER, &CInPane::OnTimer, this);
    m_timer.Start(300);
}

void CInPane::Reload() {
    m_table.Load(m_link);
    m_list->SetItemCount(m_table.Groups().RowCount());
    m_list->Refresh();
}

void CInPane::ApplySelection(const std::string& text) {
    AppSettings::WriteSelection(AppSettings::InList, LangToWx(text));
    m_table.Groups().SetSelection(text);
    Reload();
}

void CInPane::Poll() {
    if (!m_link.IsConnected()) {
        // Forgets the load for the next connection; the states shown turn stale.
        if (m_table.Poll(m_link))
            m_list->Refresh();
        return;
    }
    // A hidden pane polls nothing and keeps its current timer period.
    if (!IsShownOnScreen())
        return;
    // The row count is set again, since a change reported by the table may alter the number of
    // rows.
    if (m_table.Poll(m_link)) {
        m_list->SetItemCount(m_table.Groups().RowCount());
        m_list->Refresh();
    }
    int period = m_link.GetConnectType() < TVL_CONNECT_ETHERNET ? kSerialPollMs : kEthernetPollMs;
    if (m_timer.GetInterval() != period)
        m_timer.Start(period);
}

// Column 0 gets no age mark. Every other column shares the table's single age.
void CInPane::OnGetCell(CGridEvent& event) {
    event.Cell().text = LangToWx(m_table.CellText(event.Row(), event.Column()));
    if (event.Column() > 0)
        MarkCellAge(event.Cell(), m_table.Age());
}

// Only the list is resized. The buttons keep their fixed places in the 24-pixel strip at the top.
void CInPane::OnSize(wxSizeEvent& event) {
    wxSize size = GetClientSize();
    m_list->SetSize(0, 24, size.x, std::max(0, size.y - 24));
    event.Skip();
}
