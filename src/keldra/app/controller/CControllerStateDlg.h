#pragma once
// "Controller State": the report of the connected controller's capacities,
// identity, axis features and IO cards, built once when the dialog opens.

#include <wx/dialog.h>

class CControllerLink;
class wxTextCtrl;

class CControllerStateDlg : public wxDialog {
public:
    CControllerStateDlg(wxWindow* parent, CControllerLink& link);
    wxTextCtrl* ReportField() const { return m_report; }

private:
    wxTextCtrl* m_report = nullptr;
};
