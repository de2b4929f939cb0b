#pragma once
// "Edit Breakpoints": the project's breakpoints with a check box each
// (checked: enabled), the selected one's full path, its condition and hit
// count, and Edit Code, Remove and Remove All. It works on a copy
// (CBreakpointEdit); OK hands the copy to the project, Cancel drops it. A
// condition the controller refuses keeps the dialog open with the
// compiler's message.

#include "debugger/CBreakpointEdit.h"

#include <wx/dialog.h>

class CDebugSession;
class CProject;
class wxCheckListBox;
class wxCommandEvent;
class wxKeyEvent;
class wxSpinCtrl;
class wxTextCtrl;

class CEditBreakpointsDlg : public wxDialog {
public:
    enum {
        kListId = 1006,
        kPathId = 1007,
        kEditCodeId = 1003,
        kRemoveId = 1004,
        kRemoveAllId = 1005,
        kConditionId = 1008,
        kHitCountId = 1009
    };

    CEditBreakpointsDlg(wxWindow* parent, CProject& project, CDebugSession& session);

    wxCheckListBox* List() const { return m_list; }
    wxTextCtrl* PathText() const { return m_path; }
    wxTextCtrl* Condition() const { return m_condition; }
    wxSpinCtrl* HitCount() const { return m_hitCount; }
    const CBreakpointEdit& Edit() const { return m_edit; }

    // The actions of the buttons (and of the Delete key and a double-click).
    void Select(int row);
    void RemoveSelected();
    void RemoveAll();
    // Opens the selected breakpoint's line; on success closes as OK does.
    void EditCode();
    // Hands the copy to the project and closes; false (the dialog stays)
    // when the controller refused a condition.
    bool Ok();

private:
    void ShowSelection();
    void KeepFields();
    void Finish(int code);
    void OnKey(wxKeyEvent& event);

    CProject& m_project;
    CDebugSession& m_session;
    CBreakpointEdit m_edit;
    wxCheckListBox* m_list;
    wxTextCtrl* m_path;
    wxTextCtrl* m_condition;
    wxSpinCtrl* m_hitCount;
};
