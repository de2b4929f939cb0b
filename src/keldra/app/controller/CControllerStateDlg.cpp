/*
 * Shows a read-only, resizable report of the connected controller, built once in the constructor.
 * The report text comes from BuildStateReport in the current translation table, its tab-separated
 * columns are aligned, and line endings are converted before the text goes into the field.
 */
#include "controller/CControllerStateDlg.h"

#include "controller/StateReport.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "util/TextColumns.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
enum { ID_REPORT = 1015 };
}

CControllerStateDlg::CControllerStateDlg(wxWindow* parent, CControllerLink& link)
    : wxDialog(parent, wxID_ANY, "Controller State", wxDefaultPosition, wxSize(460, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_report =
        new wxTextCtrl(this, ID_REPORT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxVSCROLL | wxHSCROLL);
    // A monospaced font, and the tabs laid out as columns, so the tables line up.
    m_report->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_report, 1, wxEXPAND | wxALL, 8);
    column->Add(new wxButton(this, wxID_CANCEL, "Exit"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizer(column);
    TrDialog(this);
    // The columns are aligned before conversion, so padding is counted on the report's own text.
    wxString text = LangToWx(TextColumns::AlignTabs(BuildStateReport(link, TrTable())));
    // A multiline text control uses plain newlines, so the report's carriage-return pairs are
    // reduced to one newline each.
    text.Replace("\r\n", "\n");
    m_report->ChangeValue(text);
    CentreOnParent();
}
