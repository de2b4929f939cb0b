/*
 * Creates a source view as a child frame of the main MDI frame. The frame holds a styled text
 * control with VB lexing and a line-number margin. The view answers the project's IProjectView
 * calls on that control. The caret, line and name calls return 0 or do nothing while no control
 * exists.
 */
#include "editor/CKeldraView.h"

#include "app/CChildFrame.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/stc/stc.h>

wxIMPLEMENT_DYNAMIC_CLASS(CKeldraView, wxView);

bool CKeldraView::OnCreate(wxDocument* doc, long flags) {
    // When the top window is not an MDI parent frame, the view is not created.
    auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxDocMDIParentFrame);
    if (!parent)
        return false;
    auto* frame = new CChildFrame(doc, this, parent);
    m_editor = new wxStyledTextCtrl(frame, wxID_ANY);
    m_editor->SetLexer(wxSTC_LEX_VB);
    m_editor->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    // The margin is as wide as "_99999" in the line-number style, so five-digit line numbers fit.
    m_editor->SetMarginWidth(0, m_editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    SetFrame(frame);
    frame->Show(true);
    return wxView::OnCreate(doc, flags);
}

bool CKeldraView::OnClose(bool deleteWindow) {
    // When the base class refuses to close, the view stays open and active.
    if (!wxView::OnClose(deleteWindow))
        return false;
    wxView::Activate(false);
    if (deleteWindow) {
        // The frame is destroyed with the view only when the caller asks for the window to be
        // deleted.
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

std::string CKeldraView::DocumentPath() const {
    return GetDocument() ? GetDocument()->GetFilename().utf8_string() : std::string();
}

int CKeldraView::CaretPosition() const {
    return m_editor ? m_editor->GetCurrentPos() : 0;
}

int CKeldraView::CaretLine() const {
    return m_editor ? m_editor->GetCurrentLine() : 0;
}

// mode is not used; the control moves to the line and makes it visible.
void CKeldraView::GoToLine(int line, int /*mode*/) {
    if (!m_editor)
        return;
    m_editor->GotoLine(line);
    m_editor->EnsureVisibleEnforcePolicy(line);
}

void CKeldraView::SetVisibleNames(const std::string& subsAndLabels, const std::string& variables) {
    if (!m_editor)
        return;
    m_editor->SetKeyWords(3, wxString::FromUTF8(subsAndLabels));
    m_editor->SetKeyWords(2, wxString::FromUTF8(variables));
    // The whole text is restyled, so the new names are coloured at once.
    m_editor->Colourise(0, -1);
}

void CKeldraView::Activate() {
    if (auto* frame = wxDynamicCast(GetFrame(), wxDocMDIChildFrame))
        frame->Activate();
    if (wxTheApp->GetTopWindow())
        wxTheApp->GetTopWindow()->Raise();
}
