/*
 * Builds and runs the dialog for opening a controller link, either over a serial port or over
 * Ethernet. Values entered are kept in one function-static Remembered record, so each new dialog
 * starts with what the last one used. The connect handlers first close any open link, then store
 * the fields in that record and call the link's open functions; Opened turns the returned code
 * into either an error report or a connection report followed by closing the modal dialog. The
 * port and address lists are refilled from the link each time their drop-down opens.
 */
#include "controller/CConnectDlg.h"

#include "common/TextUtil.h"
#include "controller/AddressList.h"
#include "controller/CControllerLink.h"
#include "controller/SerialPorts.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"

#include <vector>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

enum {
    ID_PORT = 1000,
    ID_CONNECT_PORT = 1001,
    ID_ADDRESS = 1002,
    ID_CONNECT_ETHERNET = 1003,
    ID_BAUD = 1004,
    ID_AUTO_CONNECT = 1006,
    ID_PARITY = 1007,
};

// AutoConnect tries ports 0 to 39, waiting up to kProbeMs for each one to answer.
constexpr int kProbePorts = 40;
constexpr uint32_t kProbeMs = 300;
// Passed straight to the link's Ethernet search as its answer buffer size and wait time.
constexpr uint32_t kSearchSize = 10230;
constexpr uint32_t kSearchMs = 50;
// Address text is cut to this many characters wherever it is read from the field.
constexpr size_t kMaxAddress = 255;

wxString ControlText(const char* english) {
    return Tr(english, CLangTable::Control);
}

} // namespace

// One record for the whole program, created on first use and shared by every dialog instance.
CConnectDlg::Remembered& CConnectDlg::Memory() {
    static Remembered memory;
    return memory;
}

CConnectDlg::CConnectDlg(wxWindow* parent, CControllerLink& link)
    : wxDialog(parent, wxID_ANY, "Connect to Controller"), m_link(link) {
    const wxString bauds[] = {"4800",  "9600",  "14400",  "19200",  "38400",
                              "56000", "57600", "115200", "128000", "256000"};
    m_port = new wxComboBox(this, ID_PORT, wxEmptyString, wxDefaultPosition, wxSize(120, -1), 0,
                            nullptr, wxTE_PROCESS_ENTER);
    m_baud = new wxComboBox(this, ID_BAUD, wxEmptyString, wxDefaultPosition, wxSize(120, -1),
                            WXSIZEOF(bauds), bauds, wxTE_PROCESS_ENTER);
    m_parity = new wxChoice(this, ID_PARITY);
    m_address = new wxComboBox(this, ID_ADDRESS, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                               0, nullptr, wxTE_PROCESS_ENTER);
    m_address->Append("127.0.0.1");

    auto* serial = new wxFlexGridSizer(2, 6, 6);
    serial->Add(new wxStaticText(this, wxID_ANY, "Port:"), 0, wxALIGN_CENTER_VERTICAL);
    serial->Add(m_port, 1, wxEXPAND);
    serial->Add(new wxStaticText(this, wxID_ANY, "Baud Rate:"), 0, wxALIGN_CENTER_VERTICAL);
    serial->Add(m_baud, 1, wxEXPAND);
    serial->Add(new wxStaticText(this, wxID_ANY, "Parity:"), 0, wxALIGN_CENTER_VERTICAL);
    serial->Add(m_parity, 1, wxEXPAND);
    auto* serialButtons = new wxBoxSizer(wxHORIZONTAL);
    serialButtons->Add(new wxButton(this, ID_CONNECT_PORT, "Connect"), 0, wxRIGHT, 6);
    serialButtons->Add(new wxButton(this, ID_AUTO_CONNECT, "AutoConnect"));
    auto* serialBox = new wxStaticBoxSizer(wxVERTICAL, this, "Serial Port");
    serialBox->Add(serial, 0, wxEXPAND | wxALL, 4);
    serialBox->Add(serialButtons, 0, wxALL, 4);

    auto* ethernet = new wxBoxSizer(wxHORIZONTAL);
    ethernet->Add(new wxStaticText(this, wxID_ANY, "IP Address:"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    ethernet->Add(m_address, 1, wxRIGHT, 6);
    ethernet->Add(new wxButton(this, ID_CONNECT_ETHERNET, "Connect"));
    auto* ethernetBox = new wxStaticBoxSizer(wxVERTICAL, this, "Ethernet");
    ethernetBox->Add(ethernet, 0, wxEXPAND | wxALL, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(serialBox, 0, wxEXPAND | wxALL, 8);
    column->Add(ethernetBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(column);

    // Translation runs after every labelled control exists; the parity entries are appended later
    // already translated through ControlText, so TrDialog does not need to see them.
    TrDialog(this);

    Remembered& memory = Memory();
    // The remembered port goes into the field before FillPortList, which treats the field's text
    // as the current port.
    m_port->SetValue(wxString::Format("%d", memory.port));
    FillPortList();
    m_baud->SetValue(wxString::Format("%d", memory.baud));
    m_address->SetValue(memory.address);
    m_parity->Append(ControlText("No Parity"));
    m_parity->Append(ControlText("Odd Parity"));
    m_parity->Append(ControlText("Even Parity"));
    m_parity->SetSelection(0);

    Bind(wxEVT_COMBOBOX_DROPDOWN, &CConnectDlg::OnPortDrop, this, ID_PORT);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &CConnectDlg::OnAddressDrop, this, ID_ADDRESS);
    Bind(wxEVT_BUTTON, &CConnectDlg::OnConnectPort, this, ID_CONNECT_PORT);
    Bind(wxEVT_BUTTON, &CConnectDlg::OnAutoConnect, this, ID_AUTO_CONNECT);
    Bind(wxEVT_BUTTON, &CConnectDlg::OnConnectEthernet, this, ID_CONNECT_ETHERNET);
    Bind(wxEVT_TEXT_ENTER, &CConnectDlg::OnConnectPort, this, ID_PORT);
    Bind(wxEVT_TEXT_ENTER, &CConnectDlg::OnConnectPort, this, ID_BAUD);
    Bind(wxEVT_TEXT_ENTER, &CConnectDlg::OnConnectEthernet, this, ID_ADDRESS);
    CentreOnParent();
}

void CConnectDlg::FillPortList() {
    wxString current = m_port->GetValue();
    if (m_link.GetConnectType() == TVL_CONNECT_SERIAL && m_port->FindString(current) == wxNOT_FOUND)
        m_port->Append(current); // our own connection's port cannot be opened again
    // The selection is read before the present ports are appended; if nothing ends up selected,
    // the earlier selection or else the first entry is chosen. Ports already listed are not added
    // twice.
    int selection = m_port->GetSelection();
    for (int port : SerialPorts::ListPresent()) {
        wxString text = wxString::Format("%d", port);
        if (m_port->FindString(text) == wxNOT_FOUND)
            m_port->Append(text);
    }
    if (m_port->GetSelection() == wxNOT_FOUND && m_port->GetCount() > 0)
        m_port->SetSelection(selection == wxNOT_FOUND ? 0 : selection);
}

void CConnectDlg::FillAddressList() {
    wxString current = m_address->GetValue().Left(kMaxAddress);
    if (m_link.GetConnectType() == TVL_CONNECT_ETHERNET &&
        m_address->FindString(current) == wxNOT_FOUND)
        m_address->Append(current);
    std::string answer;
    // Any nonzero result from the search leaves the list as it stands, including the current
    // address appended above.
    if (m_link.SearchEth(answer, kSearchSize, kSearchMs) != 0)
        return;
    for (const std::string& address : SplitSearchAnswer(answer.c_str())) {
        wxString text = LangToWx(address);
        if (m_address->FindString(text) == wxNOT_FOUND)
            m_address->Append(text);
    }
}

// Any open link is closed first, because the new settings apply to a fresh open.
void CConnectDlg::PrepareSerial() {
    if (m_link.IsConnected())
        m_link.Close();
    Remembered& memory = Memory();
    memory.port = TextUtil::ParseInt(WxToLang(m_port->GetValue()));
    memory.baud = TextUtil::ParseInt(WxToLang(m_baud->GetValue()));
    int parity = m_parity->GetSelection();
    // A selection of -1 (nothing chosen) or anything past the third entry falls back to 0, no
    // parity.
    memory.parity = parity < 0 || parity > 2 ? 0 : parity;
    m_link.SetSerialDefaults(memory.baud, memory.parity);
}

void CConnectDlg::Failed(int code) {
    // The library's reason goes to the output log; the box says what happened.
    m_link.ReportError(code);
    TrMessage("Connect Failed", kMbOk | kMbIconError);
}

// Zero means success. EndModal is only called for a modal dialog, so calling a connect method on a
// dialog that was never shown modally still connects without ending anything.
bool CConnectDlg::Opened(int code) {
    if (code != 0) {
        Failed(code);
        return false;
    }
    m_link.ReportConnection();
    if (IsModal())
        EndModal(wxID_OK);
    return true;
}

bool CConnectDlg::ConnectByPort() {
    PrepareSerial();
    return Opened(m_link.OpenCom(Memory().port));
}

bool CConnectDlg::AutoConnect() {
    PrepareSerial();
    wxProgressDialog progress(GetTitle(), "AutoConnect", kProbePorts, this,
                              wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
    for (int port = 0; port < kProbePorts; ++port) {
        // Update returns false once the user presses Abort, which ends the search and shows the
        // failure box.
        if (!progress.Update(port, wxString::Format("COM%d", port)))
            break;
        if (m_link.ProbeCom(port, kProbeMs) == 0) {
            progress.Update(kProbePorts);
            // The answering port is written into the field so ConnectByPort reads it back: if port
            // 3 answers, the field becomes "3" and Memory().port becomes 3.
            m_port->SetValue(wxString::Format("%d", port));
            return ConnectByPort(); // closes the probing handle and opens the port properly
        }
    }
    TrMessage("Connect Failed", kMbOk | kMbIconError);
    return false;
}

bool CConnectDlg::ConnectByEthernet() {
    if (m_link.IsConnected())
        m_link.Close();
    wxString address = m_address->GetValue().Left(kMaxAddress);
    // The address is remembered before the open, so a failed address is still offered the next
    // time the dialog opens.
    Memory().address = address;
    return Opened(m_link.OpenEth(WxToLang(address)));
}
