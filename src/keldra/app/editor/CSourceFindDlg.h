#pragma once
// The modeless Find and Replace dialogs: the find text with the search
// history in its drop-down list, whole word, case, regular expression, the
// direction (Find) or the replace text (Replace). At most one is open; its
// buttons act on the active source view through CFindCommands.

#include <wx/dialog.h>

class CFindState;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

class CSourceFindDlg : public wxDialog {
public:
    enum Action { FindNextAction, ReplaceAction, ReplaceAllAction };

    // Opens the dialog of the kind asked for (closing one of the other
    // kind), with initialText as the find text; it shows and stores the
    // search texts and options in state.
    static CSourceFindDlg* Open(wxWindow* parent, CFindState& state, bool findOnly,
                                const wxString& initialText);
    // The open dialog, or null.
    static CSourceFindDlg* Current() { return s_current; }
    static void CloseCurrent();

    bool IsFindOnly() const { return m_findOnly; }
    // Refills the drop-down list from the history.
    void FillHistory();
    // Copies what the dialog shows into the shared state.
    void Store(CFindState& state) const;
    // Moves the dialog out of the way of a match shown at screen point.
    void MoveOffPoint(const wxPoint& screen);

    // Test hooks: the controls.
    wxComboBox* FindText() const { return m_find; }
    wxTextCtrl* ReplaceText() const { return m_replace; }
    wxCheckBox* RegularExpression() const { return m_regex; }
    // Runs a button's action as a click would.
    void Run(Action action);

private:
    CSourceFindDlg(wxWindow* parent, CFindState& state, bool findOnly, const wxString& initialText);
    ~CSourceFindDlg() override;
    void OnClose(wxCloseEvent& event);

    static CSourceFindDlg* s_current;
    CFindState& m_state;
    bool m_findOnly;
    wxComboBox* m_find = nullptr;
    wxTextCtrl* m_replace = nullptr;
    wxCheckBox* m_wholeWord = nullptr;
    wxCheckBox* m_matchCase = nullptr;
    wxCheckBox* m_regex = nullptr;
    wxRadioButton* m_up = nullptr;
    wxRadioButton* m_down = nullptr;
};
