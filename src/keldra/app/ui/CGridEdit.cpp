#include "ui/CGridEdit.h"

#include "ui/CGridListCtrl.h"

#include <wx/app.h>

CGridEdit::CGridEdit(CGridListCtrl* list, wxWindow* parent, int row, int column,
                     const wxString& text, const wxRect& rect, long alignStyle, bool endOnFocusLoss)
    : wxTextCtrl(parent, kControlId, text, rect.GetPosition(), rect.GetSize(),
                 alignStyle | wxTE_PROCESS_ENTER | wxBORDER_SIMPLE),
      m_list(list), m_row(row), m_column(column), m_initialText(text),
      m_endOnFocusLoss(endOnFocusLoss) {
    SetFont(list->GetFont());
    // Enter and Escape reach the editor before a dialog takes them as its
    // default or cancel button.
    Bind(wxEVT_CHAR_HOOK, &CGridEdit::OnCharHook, this);
    Bind(wxEVT_KILL_FOCUS, &CGridEdit::OnKillFocus, this);
}

void CGridEdit::End(bool cancel) {
    if (m_ending)
        return;
    m_ending = true;
    wxString text = GetValue();
    Hide();
    m_list->OnEditorEnded(this, cancel, text);
    wxTheApp->ScheduleForDestruction(this);
}

void CGridEdit::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        End(false);
        return;
    case WXK_ESCAPE:
        End(true);
        return;
    default:
        event.Skip();
    }
}

void CGridEdit::OnKillFocus(wxFocusEvent& event) {
    event.Skip();
    // Not closed inside the focus change itself: the toolkit is still
    // moving the focus when this arrives.
    if (m_endOnFocusLoss && !m_ending)
        CallAfter([this] { End(false); });
}
