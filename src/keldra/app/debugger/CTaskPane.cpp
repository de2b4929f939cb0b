#include "debugger/CTaskPane.h"

#include "app/CKeldraApp.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"

CTaskPane::CTaskPane(wxWindow* parent, CControllerLink& link)
    : wxPanel(parent, wxID_ANY), m_link(link), m_timer(this) {
    wxGetApp().Lang().TranslateDialog(this);
    Bind(wxEVT_TIMER, &CTaskPane::OnTimer, this);
    m_timer.Start(kFirstPollMs);
}

void CTaskPane::Poll() {
    m_link.PollState();
    int period = kFirstPollMs;
    if (m_link.IsConnected())
        period = m_link.GetConnectType() == TVL_CONNECT_SERIAL ? kSerialPollMs : kEthernetPollMs;
    if (m_timer.GetInterval() != period)
        m_timer.Start(period);
}
