#pragma once
// The in-place editor of a CGridListCtrl cell: Enter keeps the text, Escape
// cancels, losing the focus keeps the text. Ending it hands the outcome to the
// list, which notifies the pane.

#include <wx/textctrl.h>

class CGridListCtrl;

class CGridEdit : public wxTextCtrl {
public:
    CGridEdit(CGridListCtrl* list, wxWindow* parent, int row, int column, const wxString& text,
              const wxRect& rect, long alignStyle, bool endOnFocusLoss);

    int Row() const { return m_row; }
    int Column() const { return m_column; }
    // Closes the editor once; a second call while closing does nothing.
    void End(bool cancel);

    static constexpr int kControlId = 1001;

private:
    void OnCharHook(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    CGridListCtrl* m_list;
    int m_row;
    int m_column;
    wxString m_initialText;
    bool m_endOnFocusLoss;
    bool m_ending = false;
};
