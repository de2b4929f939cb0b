#pragma once
// "MakeTpk": asks for the pack file that Export Tpkfile writes.

#include <wx/dialog.h>

class wxTextCtrl;

class CMakePackDlg : public wxDialog {
public:
    enum { kPathId = 1017, kBrowseId = 3 };

    explicit CMakePackDlg(wxWindow* parent);

    wxString PackPath() const { return m_packPath; }
    wxTextCtrl* PathText() const { return m_path; }
    // Browse's file dialog; the chosen path goes into the field.
    void Browse();
    // What OK does; false (with a message) while no path is given.
    bool Accept();

private:
    void OnOk(wxCommandEvent&);

    wxTextCtrl* m_path;
    wxString m_packPath;
};
