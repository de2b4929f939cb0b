#pragma once
// The password dialogs of Lock and Unlock: a warning, the password (and for
// Lock its confirmation) and a check box that masks the typed characters.
// The dialog keeps the password only until the command has passed it on.

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class CPasswordDlg : public wxDialog {
public:
    enum class Mode { Lock, Unlock };
    CPasswordDlg(wxWindow* parent, Mode mode);

    const wxString& Password() const { return m_password; }
    // Whether the typed characters are masked (check box 1018).
    bool IsMasked() const;
    void SetMasked(bool masked);
    wxTextCtrl* PasswordField() const;
    wxTextCtrl* ConfirmField() const;

    // The OK button: false (and "Password error!") when the input is refused.
    bool Accept();

private:
    // Each field exists twice, masked and plain; only one is shown.
    struct Field {
        wxTextCtrl* masked = nullptr;
        wxTextCtrl* plain = nullptr;
    };
    Field MakeField(wxWindow* parent, int id);
    void ApplyMask(Field& field);
    void OnOk(wxCommandEvent&);
    void OnMask(wxCommandEvent&);

    Mode m_mode;
    Field m_passwordField;
    Field m_confirmField;
    wxCheckBox* m_mask = nullptr;
    wxString m_password;
};
