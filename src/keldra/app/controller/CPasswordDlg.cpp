/*
 * Asks for a password, typed twice when locking and once when unlocking, with a check box that
 * shows or hides the characters. Each entry is a pair of text controls, one masked and one plain,
 * of which only one is visible at a time; SetMasked moves the text to the visible one. The OK
 * handler replaces the dialog's default OK handling, so the dialog closes only after Accept has
 * stored a password that passes the checks.
 */
#include "controller/CPasswordDlg.h"

#include "lang/CLangTable.h"
#include "lang/Tr.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
enum { ID_PASSWORD = 1004, ID_CONFIRM = 1005, ID_MASK = 1018 };
}

CPasswordDlg::CPasswordDlg(wxWindow* parent, Mode mode)
    : wxDialog(parent, wxID_ANY, mode == Mode::Lock ? "Lock" : "Unlock"), m_mode(mode) {
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    // Each row puts a label beside both controls of one field in the same cell, so either control
    // can be shown in that place.
    auto addRow = [&](const char* label, Field& field, int id) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        field = MakeField(this, id);
        auto* both = new wxBoxSizer(wxHORIZONTAL);
        both->Add(field.masked, 1);
        both->Add(field.plain, 1);
        grid->Add(both, 1, wxEXPAND);
    };
    addRow("Password:", m_passwordField, ID_PASSWORD);
    if (mode == Mode::Lock)
        addRow("Confirm:", m_confirmField, ID_CONFIRM);
    m_mask = new wxCheckBox(this, ID_MASK, "*****");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, mode == Mode::Lock ? "Lock" : "Unlock");
    ok->SetDefault(); // Enter locks or unlocks
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Warning: The password must be remembered."), 0,
                wxALL, 10);
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(m_mask, 0, wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    SetMinSize(wxSize(360, -1));
    Fit();

    TrDialog(this);
    // Starts masked; at this point both controls are still visible, so the plain one's empty text
    // is copied over and then the plain one is hidden.
    SetMasked(true);
    Bind(wxEVT_BUTTON, &CPasswordDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, &CPasswordDlg::OnMask, this, ID_MASK);
    CentreOnParent();
}

CPasswordDlg::Field CPasswordDlg::MakeField(wxWindow* parent, int id) {
    Field field;
    // Only the masked control carries the row's id; the plain one gets wxID_ANY.
    field.masked = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                                  wxTE_PASSWORD);
    field.plain =
        new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    return field;
}

bool CPasswordDlg::IsMasked() const {
    return m_mask->GetValue();
}

wxTextCtrl* CPasswordDlg::PasswordField() const {
    return IsMasked() ? m_passwordField.masked : m_passwordField.plain;
}

// Returns null in Unlock mode, where no confirm row was built.
wxTextCtrl* CPasswordDlg::ConfirmField() const {
    if (!m_confirmField.masked)
        return nullptr;
    return IsMasked() ? m_confirmField.masked : m_confirmField.plain;
}

void CPasswordDlg::ApplyMask(Field& field) {
    // This check lets SetMasked pass the confirm field in Unlock mode, where addRow never filled
    // it.
    if (!field.masked)
        return;
    bool masked = IsMasked();
    wxTextCtrl* from = masked ? field.plain : field.masked;
    wxTextCtrl* to = masked ? field.masked : field.plain;
    // What was typed moves to the field that is shown now.
    if (from->IsShown())
        to->ChangeValue(from->GetValue());
    from->ChangeValue(wxEmptyString);
    from->Hide();
    to->Show();
}

void CPasswordDlg::SetMasked(bool masked) {
    m_mask->SetValue(masked);
    ApplyMask(m_passwordField);
    ApplyMask(m_confirmField);
    // Layout is needed because showing and hiding controls changes what the sizers hold.
    Layout();
}

void CPasswordDlg::OnMask(wxCommandEvent&) {
    SetMasked(m_mask->GetValue());
}

bool CPasswordDlg::Accept() {
    wxString password = PasswordField()->GetValue();
    // An empty password is always refused; in Lock mode a confirm entry that differs is refused
    // too.
    bool refused = password.empty();
    if (m_mode == Mode::Lock && password != ConfirmField()->GetValue())
        refused = true; // compared exactly, letter case included
    if (refused) {
        TrMessage("Password error!", kMbOk | kMbIconWarning);
        return false;
    }
    m_password = password;
    return true;
}

void CPasswordDlg::OnOk(wxCommandEvent&) {
    // Without EndModal the dialog stays open after the warning, so the user can correct the entry.
    if (Accept())
        EndModal(wxID_OK);
}
