/*
 * Reads and writes a document's whole file through the text of its first view's styled text
 * control, converting with the C library's locale conversion. Files with the tvb extension are
 * libraries: they are opened read-only and never saved. The modified state joins wx's own flag
 * with the control's save point.
 */
#include "editor/CKeldraDoc.h"

#include "editor/CKeldraView.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stc/stc.h>

wxIMPLEMENT_DYNAMIC_CLASS(CKeldraDoc, wxDocument);

bool CKeldraDoc::IsLibrary() const {
    return wxFileName(GetFilename()).GetExt().Lower() == "tvb";
}

CKeldraView* CKeldraDoc::FirstView() const {
    return wxDynamicCast(GetFirstView(), CKeldraView);
}

bool CKeldraDoc::DoOpenDocument(const wxString& file) {
    CKeldraView* view = FirstView();
    wxFFile in(file, "rb");
    wxString bytes;
    if (!view || !in.IsOpened() || !in.ReadAll(&bytes, wxConvLibc))
        return false;
    wxStyledTextCtrl* editor = view->Editor();
    // A read-only control rejects SetText, so the flag is lifted first. Emptying the undo buffer
    // keeps the load from being undone, and the save point marks the loaded text as unmodified.
    editor->SetReadOnly(false);
    editor->SetText(bytes);
    editor->EmptyUndoBuffer();
    editor->SetSavePoint();
    editor->SetReadOnly(IsLibrary());
    return true;
}

bool CKeldraDoc::DoSaveDocument(const wxString& file) {
    CKeldraView* view = FirstView();
    // Saving fails when there is no view and for every library.
    if (!view || IsLibrary())
        return false;
    wxFFile out(file, "wb");
    // The Close result is checked too, so a failed final write fails the save.
    if (!out.IsOpened() || !out.Write(view->Editor()->GetText(), wxConvLibc) || !out.Close())
        return false;
    view->Editor()->SetSavePoint();
    return true;
}

bool CKeldraDoc::IsModified() const {
    CKeldraView* view = FirstView();
    return wxDocument::IsModified() || (view && view->Editor() && view->Editor()->GetModify());
}

void CKeldraDoc::Modify(bool modified) {
    wxDocument::Modify(modified);
    CKeldraView* view = FirstView();
    // Clearing the modified state also sets the control's save point; otherwise IsModified would
    // still report the control's own changes.
    if (!modified && view && view->Editor())
        view->Editor()->SetSavePoint();
}
