#pragma once
// "Project Setting": the project file's path, the controller type and the
// program version. OK stores what changed in the project (which then counts
// as modified); a version too long keeps the dialog open.

#include <wx/dialog.h>

class CProject;
class wxChoice;
class wxTextCtrl;

class CProjectSettingDlg : public wxDialog {
public:
    enum { kPathId = 1015, kTypeId = 1018, kVersionId = 1016 };

    CProjectSettingDlg(wxWindow* parent, CProject& project);

    wxChoice* TypeChoice() const { return m_type; }
    wxTextCtrl* VersionText() const { return m_version; }
    // What OK does; false when the dialog stays open.
    bool Apply();

private:
    void OnOk(wxCommandEvent&);

    CProject& m_project;
    wxChoice* m_type;
    wxTextCtrl* m_version;
};
