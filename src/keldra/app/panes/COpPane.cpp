/*
 * Keeps one toggle button per output channel and shows only those of the groups chosen in the IO
 * Select dialog; the chosen list is saved in the settings. A timer drives Poll, which reads the
 * outputs through the OutputTable and redraws their states. A click asks the table to switch one
 * output and then redraws from the table. LayOut must run before ShowStates whenever the chosen
 * groups change, because only laid-out buttons are shown.
 */
#include "panes/COpPane.h"

#include "app/AppSettings.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/CSelectionDlg.h"
#include "panes/ReadingMarks.h"

#include <wx/button.h>
#include <wx/tglbtn.h>

COpPane::COpPane(wxWindow* parent, CControllerLink& link)
    : wxPanel(parent, wxID_ANY), m_link(link), m_timer(this) {
    auto* select = new wxButton(this, 1026, "IO Select", wxPoint(0, 0), wxSize(100, 24));
    TrDialog(this);
    // The saved selection is applied before LayOut, so the first layout already shows the chosen
    // groups.
    m_table.Groups().SetSelection(WxToLang(AppSettings::ReadSelection(AppSettings::OpList)));
    for (int i = 0; i < IoGroups::kChannels; ++i) {
        // Ids of their own: a fixed range would meet the framework's commands (Save, Undo...),
        // whose update handlers would grey the buttons that share their numbers.
        m_buttons[size_t(i)] = new wxToggleButton(this, wxID_ANY, wxString::Format("Op%d", i),
                                                  wxPoint(10, 10), wxSize(90, 20));
        // Every button starts hidden, and LayOut shows only those of chosen groups.
        m_buttons[size_t(i)]->Hide();
        m_buttons[size_t(i)]->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) { Click(i); });
    }
    LayOut();
    ShowStates();
    select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CSelectionDlg* dialog = CSelectionDlg::ForIoGroups(
            this, WxToLang(AppSettings::ReadSelection(AppSettings::OpList)));
        if (dialog->ShowModal() == wxID_OK)
            ApplySelection(dialog->SelectionText());
        dialog->Destroy();
    });
    Bind(wxEVT_TIMER, &COpPane::OnTimer, this);
    // This is only the first period; Poll switches to the serial or Ethernet period once
    // connected.
    m_timer.Start(300);
}

void COpPane::LayOut() {
    m_laidOut = true;
    for (wxToggleButton* b : m_buttons)
        b->Hide();
    const std::vector<int>& groups = m_table.Groups().List();
    // Groups are placed by their position k in the list, not by their number: with groups {3, 5},
    // group 5's buttons (outputs 80 to 95) fill the second slot.
    for (size_t k = 0; k < groups.size(); ++k) {
        for (int j = 0; j < 16; ++j) {
            int x = 0, y = 0;
            OutputTable::ButtonPlace(int(k), j, x, y);
            wxToggleButton* b = m_buttons[size_t(16 * groups[k] + j)];
            b->SetSize(x, y, 50, 24);
            b->Show();
        }
    }
}

void COpPane::ShowStates() {
    // Unread outputs are shown off; none can be switched without a connection.
    ReadingAge age = m_table.Age();
    for (int n = 0; n < IoGroups::kChannels; ++n) {
        if (!m_table.Groups().Chosen(n / 16))
            continue;
        wxToggleButton* button = m_buttons[size_t(n)];
        button->SetValue(age != ReadingAge::Unread && m_table.State(n));
        button->Enable(m_link.IsConnected());
        MarkWindowAge(button, age);
    }
}

void COpPane::ApplySelection(const std::string& text) {
    AppSettings::WriteSelection(AppSettings::OpList, LangToWx(text));
    m_table.Groups().SetSelection(text);
    LayOut();
    ShowStates();
}

void COpPane::Poll() {
    if (!m_link.IsConnected()) {
        // Forgetting the layout makes the next connected, visible Poll lay the buttons out again.
        m_laidOut = false;
        m_table.Poll(m_link); // keeps the states as stale
        ShowStates();
        return;
    }
    // A hidden pane neither reads the controller nor adjusts the timer.
    if (!IsShownOnScreen())
        return;
    if (!m_laidOut)
        LayOut();
    if (m_table.Poll(m_link))
        ShowStates();
    int period = m_link.GetConnectType() < TVL_CONNECT_ETHERNET ? kSerialPollMs : kEthernetPollMs;
    // Start restarts the countdown, so it runs only when the period has changed.
    if (m_timer.GetInterval() != period)
        m_timer.Start(period);
}

void COpPane::Click(int output) {
    if (m_link.IsConnected()) {
        if (int code = m_table.Toggle(m_link, output); code != 0)
            m_link.ReportError(code);
    }
    ShowStates(); // a refused switch leaves the button as the controller has it
}
