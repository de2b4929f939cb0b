#pragma once
// "Connect to Controller": a serial port (number, baud rate, parity) or an
// Ethernet address. Lists the serial ports present and the controllers a
// network search finds; AutoConnect probes the ports in turn. A connection
// that succeeds runs the after-connect report and closes the dialog.

#include <wx/dialog.h>

class CControllerLink;
class wxChoice;
class wxComboBox;

class CConnectDlg : public wxDialog {
public:
    CConnectDlg(wxWindow* parent, CControllerLink& link);

    bool ConnectByPort();
    bool AutoConnect();
    bool ConnectByEthernet();
    void FillPortList();
    void FillAddressList();

    wxComboBox* PortField() const { return m_port; }
    wxComboBox* BaudField() const { return m_baud; }
    wxChoice* ParityField() const { return m_parity; }
    wxComboBox* AddressField() const { return m_address; }

private:
    // Values remembered for the program's lifetime, shared by every opening.
    struct Remembered {
        int port = 1;
        int baud = 38400;
        int parity = 0;
        wxString address = "127.0.0.1";
    };
    static Remembered& Memory();

    void PrepareSerial();
    void Failed(int code);
    // Ends the dialog after a successful open, or reports why it failed.
    bool Opened(int code);
    void OnPortDrop(wxCommandEvent&) { FillPortList(); }
    void OnAddressDrop(wxCommandEvent&) { FillAddressList(); }
    void OnConnectPort(wxCommandEvent&) { ConnectByPort(); }
    void OnAutoConnect(wxCommandEvent&) { AutoConnect(); }
    void OnConnectEthernet(wxCommandEvent&) { ConnectByEthernet(); }

    CControllerLink& m_link;
    wxComboBox* m_port = nullptr;
    wxComboBox* m_baud = nullptr;
    wxChoice* m_parity = nullptr;
    wxComboBox* m_address = nullptr;
};
