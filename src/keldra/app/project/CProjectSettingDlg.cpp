/*
 * Builds the Project Setting dialog: the project's path (read-only), a choice of controller type
 * filled from ProjectDialogRules::ChooseType, and a version field. OK is bound to OnOk, which
 * closes the dialog only when Apply returns true; Cancel keeps wxDialog's default handling. Apply
 * checks the version length, then hands the type and version to ProjectDialogRules::ApplySetting,
 * whose result decides whether the dialog closes.
 */
#include "project/CProjectSettingDlg.h"

#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "project/CProject.h"
#include "project/ProjectDialogRules.h"
#include "ui/UserMessages.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CProjectSettingDlg::CProjectSettingDlg(wxWindow* parent, CProject& project)
    : wxDialog(parent, wxID_ANY, "Project Setting"), m_project(project) {
    // Two columns with 6-pixel gaps. Only column 1, the fields, grows.
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Project Name:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kPathId, LangToWx(project.GetPath()), wxDefaultPosition,
                             wxSize(320, -1), wxTE_READONLY),
              1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Controller Type:"), 0, wxALIGN_CENTER_VERTICAL);
    m_type = new wxChoice(this, kTypeId);
    ProjectDialogRules::TypeChoice choice = ProjectDialogRules::ChooseType(project.GetTypeName());
    for (const std::string& entry : choice.entries)
        m_type->Append(LangToWx(entry));
    // With no match the choice stays unselected, and Apply then passes an empty type.
    if (choice.selected >= 0)
        m_type->SetSelection(choice.selected);
    grid->Add(m_type, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Program Version:"), 0, wxALIGN_CENTER_VERTICAL);
    m_version = new wxTextCtrl(this, kVersionId, LangToWx(project.GetUserVersion()));
    grid->Add(m_version, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    TrDialog(this);
    // This bound handler runs before wxDialog's own OK handling and does not skip, so the dialog
    // does not close when Apply fails.
    Bind(wxEVT_BUTTON, &CProjectSettingDlg::OnOk, this, wxID_OK);
    CentreOnParent();
}

bool CProjectSettingDlg::Apply() {
    std::string version = WxToLang(m_version->GetValue());
    // The length is that of the converted string, checked before anything is stored; an over-long
    // version changes nothing.
    if (version.size() > static_cast<size_t>(CProject::kMaxVersionLength)) {
        UserMessages::Show(
            wxString::Format("Enter no more than %d characters.", CProject::kMaxVersionLength),
            wxOK | wxICON_EXCLAMATION, this);
        m_version->SetFocus();
        return false;
    }
    int selected = m_type->GetSelection();
    // Without a selection the type is passed as an empty string.
    std::string type = selected == wxNOT_FOUND ? "" : WxToLang(m_type->GetString(selected));
    return ProjectDialogRules::ApplySetting(m_project, type, version);
}

void CProjectSettingDlg::OnOk(wxCommandEvent&) {
    if (Apply())
        EndModal(wxID_OK);
}
