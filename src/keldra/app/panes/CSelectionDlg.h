#pragma once
// The axis and IO selection dialogs: a flat list of check items, each carrying its number,
// exchanging the choice as a selection text ("0 3 ").

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxCheckListBox;

class CSelectionDlg : public wxDialog {
public:
    // The axes of the controller last read (count 0: no items): "Axises Select".
    static CSelectionDlg* ForAxes(wxWindow* parent, int axisCount, const std::string& text);
    // The 16 groups of 16 inputs or outputs: "IO Select".
    static CSelectionDlg* ForIoGroups(wxWindow* parent, const std::string& text);

    // The selection text: given before showing, replaced on OK.
    const std::string& SelectionText() const { return m_text; }
    wxCheckListBox* List() const { return m_list; }
    // What OK does: the checked items as a new selection text, then close with OK.
    void Confirm();

private:
    CSelectionDlg(wxWindow* parent, const char* title, int limit,
                  const std::vector<std::string>& items, const std::string& text);
    void OnOk(wxCommandEvent&) { Confirm(); }

    wxCheckListBox* m_list = nullptr;
    int m_limit;
    std::string m_text;
};
