#pragma once
// "Compare": the project's files next to the program stored in the connected
// controller, one row per file name, and whether each agrees ("Same": type,
// autorun, size and checksum).

#include <wx/dialog.h>

class CControllerLink;
class CProject;
class CProjectCommands;
class wxListCtrl;
class wxTextCtrl;

class CCompareDlg : public wxDialog {
public:
    enum { kPcVersionId = 1020, kControllerVersionId = 1021, kListId = 1007 };
    enum Column { kPcFile, kPcAutoRun, kControllerFile, kControllerAutoRun, kSame, kColumnCount };

    // The project and every document are saved (projectCommands) before comparing.
    CCompareDlg(wxWindow* parent, CProject& project, CControllerLink& link,
                CProjectCommands& projectCommands);

    wxListCtrl* List() const { return m_list; }
    wxString PcVersion() const;
    wxString ControllerVersion() const;

private:
    void Fill(CProject& project, CControllerLink& link, CProjectCommands& projectCommands);

    wxListCtrl* m_list;
    wxTextCtrl* m_pcVersion;
    wxTextCtrl* m_controllerVersion;
};
