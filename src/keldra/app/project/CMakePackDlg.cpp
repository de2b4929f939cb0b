/*
 * The MakeTpk dialog collects the pack path. Browse fills the field from a save-file dialog, and
 * OK goes through Accept, which trims the field and refuses an empty path. PackPath holds the
 * result only after an accepted OK.
 */
#include "project/CMakePackDlg.h"

#include "lang/CLangTable.h"
#include "lang/Tr.h"
#include "ui/UserMessages.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CMakePackDlg::CMakePackDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "MakeTpk") {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Tpk File"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_path = new wxTextCtrl(this, kPathId, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
    row->Add(m_path, 1, wxEXPAND | wxRIGHT, 6);
    row->Add(new wxButton(this, kBrowseId, "Browse"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    TrDialog(this);
    // Binding OK to this handler without skipping replaces the dialog's default OK, so an empty
    // path keeps the dialog open.
    Bind(wxEVT_BUTTON, &CMakePackDlg::OnOk, this, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kBrowseId);
    CentreOnParent();
}

void CMakePackDlg::Browse() {
    UserMessages::FileRequest request{"MakeTpk", "tpk", "TVL PACK Files (*.tpk)|*.tpk",
                                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, m_path->GetValue()};
    wxArrayString paths = UserMessages::AskFiles(request, this);
    if (paths.empty())
        return;
    // Only the first chosen path is used.
    m_path->SetValue(paths[0]);
}

bool CMakePackDlg::Accept() {
    // A path typed into the field counts as much as one chosen with Browse.
    m_packPath = m_path->GetValue().Trim().Trim(false);
    if (m_packPath.empty()) {
        UserMessages::Show(Tr("Please Select Tpk file!"), wxOK | wxICON_EXCLAMATION, this);
        return false;
    }
    return true;
}

void CMakePackDlg::OnOk(wxCommandEvent&) {
    // Without a path, the dialog stays modal after the message.
    if (Accept())
        EndModal(wxID_OK);
}
