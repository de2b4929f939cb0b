#include "controller/CControllerStateDlg.h"

#include "app/CKeldraApp.h"
#include "controller/StateReport.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
enum { ID_REPORT = 1015 };
}

CControllerStateDlg::CControllerStateDlg(wxWindow* parent, CControllerLink& link)
    : wxDialog(parent, wxID_ANY, "Controller State", wxDefaultPosition, wxSize(460, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_report = new wxTextCtrl(this, ID_REPORT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_report, 1, wxEXPAND | wxALL, 8);
    column->Add(new wxButton(this, wxID_CANCEL, "Exit"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizer(column);
    wxGetApp().Lang().TranslateDialog(this);
    wxString text = LangToWx(BuildStateReport(link, wxGetApp().Lang()));
    text.Replace("\r\n", "\n");
    m_report->ChangeValue(text);
    CentreOnParent();
}
