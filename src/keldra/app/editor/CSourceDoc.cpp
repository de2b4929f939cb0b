/*
 * Opening either asks the controller link for a library's listing or reads a source file and
 * decodes it from the settings' code page, and the text is then loaded into the first view's
 * editing component. Saving encodes the editor's text back into that code page, asks before
 * characters would be lost, writes the file atomically and moves the editor's save point. A
 * document counts as modified when its own flag or the editor's is set, so Modify and IsModified
 * keep the two in step. A file stamp taken after each open and save lets CheckOutsideChange notice
 * that another program has changed the file.
 */
#include "editor/CSourceDoc.h"

#include "app/AppSettings.h"
#include "common/AtomicFile.h"
#include "common/WholeFile.h"
#include "controller/CControllerLink.h"
#include "editor/CScintillaCtrl.h"
#include "editor/CSourceView.h"
#include "editor/SourceEncoding.h"
#include "lang/Tr.h"
#include "ui/UserMessages.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>

// Pairs with wxDECLARE_CLASS, so that the template's CLASSINFO and the wxDynamicCast calls can
// name this class.
wxIMPLEMENT_CLASS(CSourceDoc, wxDocument);

namespace {

// Every message text goes through the translation lookup before it is shown.
wxString DialogText(const char* english) {
    return Tr(english);
}

// Only the last four characters are compared, without case, so "a.TVB" counts as a library too; a
// name shorter than that can never match.
bool IsLibraryPath(const wxString& file) {
    return file.Right(4).Lower() == ".tvb";
}

} // namespace

// Null when there is no view yet or the first view is not a source view.
CSourceView* CSourceDoc::FirstView() const {
    return wxDynamicCast(GetFirstView(), CSourceView);
}

// Null when there is no view or its editing component is gone, and every caller below checks for
// that before it touches the text.
CScintillaCtrl* CSourceDoc::Editor() const {
    CSourceView* view = FirstView();
    return view && view->HasEditor() ? &view->Editor() : nullptr;
}

bool CSourceDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument())
        return false;
    // Clearing the flag is what lets a new document be saved, since DoSaveDocument refuses
    // libraries.
    m_library = false;
    // A new document is offered for saving even before anything is typed.
    Modify(true);
    return true;
}

bool CSourceDoc::DoOpenDocument(const wxString& file) {
    // Clears what an earlier open left behind, because CheckOutsideChange reopens through this
    // same path.
    m_readOnlyReason.clear();
    m_hasStamp = false;
    bool opened = IsLibraryPath(file) ? OpenLibrary(file) : OpenSource(file);
    // The title is refreshed whether or not the open succeeded, since the read-only mark in the
    // name may have changed.
    RefreshTitle();
    return opened;
}

bool CSourceDoc::OpenLibrary(const wxString& file) {
    // The flag is set before the editor check, so even a failed open still counts as a library and
    // cannot be saved.
    m_library = true;
    CScintillaCtrl* editor = Editor();
    if (!editor)
        return false;
    std::string listing;
    if (!m_link.GetLibraryGlobals(file.utf8_string(), listing))
        return false;
    // The listing arrives in the ANSI code page and is converted to UTF-8, the only encoding the
    // editor takes.
    std::string utf8 = AnsiToUtf8(listing);
    editor->LoadText(utf8.data(), utf8.size());
    // Listings are never edited; DoSaveDocument would refuse to save one in any case.
    editor->SetReadOnly(true);
    return true;
}

bool CSourceDoc::OpenSource(const wxString& file) {
    m_library = false;
    CScintillaCtrl* editor = Editor();
    if (!editor)
        return false;
    const std::string path = file.utf8_string();
    std::string bytes;
    if (!WholeFile::Read(path, bytes)) {
        UserMessages::Show(DialogText("Can not open file") + " " + file, wxOK | wxICON_ERROR);
        return false;
    }
    const int codePage = AppSettings::ReadSourceCodePage();
    DecodedSource text = DecodeSource(std::move(bytes), codePage);
    // The raw bytes, and after loading the decoded copy too, are released at once, so a large file
    // is not held in memory several times until the function returns.
    bytes = std::string();
    FirstView()->LoadText(text.utf8);
    text.utf8 = std::string();

    // A zero byte takes precedence over bytes that the code page cannot turn back; either one sets
    // the reason, which locks the editor and is shown once.
    if (text.hasZeroByte)
        m_readOnlyReason = DialogText(
            "The file holds zero bytes: it is opened read-only so that saving cannot change it.");
    else if (text.notReversible)
        m_readOnlyReason = wxString::Format(
            DialogText(
                "The file holds bytes that are not text in code page %d: it is opened read-only so that saving cannot change it."),
            codePage);
    // The file's own read-only permission also locks the editor but leaves the reason empty, so no
    // warning is shown for it.
    editor->SetReadOnly(!m_readOnlyReason.empty() || IsReadOnlyFile(path));
    if (!m_readOnlyReason.empty())
        UserMessages::Show(file + "\n" + m_readOnlyReason, wxOK | wxICON_WARNING);
    // If the stamp cannot be read, m_hasStamp is cleared and CheckOutsideChange does nothing for
    // this document.
    m_hasStamp = ReadFileStamp(path, m_stamp);
    // For the open-file benchmark: a line on stderr once the events queued behind the load,
    // the first paint of the text among them, have been handled.
    if (wxGetEnv("KELDRA_REPORT_OPENED", nullptr))
        wxTheApp->CallAfter([path] { std::fprintf(stderr, "opened %s\n", path.c_str()); });
    return true;
}

bool CSourceDoc::DoSaveDocument(const wxString& file) {
    CScintillaCtrl* editor = Editor();
    if (m_library || !editor)
        return false;
    const int codePage = AppSettings::ReadSourceCodePage();
    EncodedSource out = EncodeSource(editor->GetWholeText(), codePage);
    if (out.lostCharacters > 0) {
        wxString question = wxString::Format(
            DialogText(
                "%d characters cannot be written in code page %d (the first on line %d): they would be saved as question marks. Save anyway?"),
            static_cast<int>(out.lostCharacters), codePage, out.firstLostLine);
        // Answering No leaves both the file and the save point untouched, so the document stays
        // modified.
        if (UserMessages::Show(file + "\n" + question, wxYES_NO | wxICON_WARNING) != wxYES)
            return false;
    }
    const std::string path = file.utf8_string();
    // On failure nothing below runs, so the editor keeps its save point and its read-only state.
    if (!AtomicFile::Write(path, out.bytes)) {
        UserMessages::Show(file + "\n" + DialogText("File write error!"), wxOK | wxICON_ERROR);
        return false;
    }
    // The file now holds the editor's text in the code page, so the read-only state from opening
    // and its reason are dropped, and the title is refreshed to lose its mark.
    editor->SetSavePoint();
    editor->SetReadOnly(false);
    m_readOnlyReason.clear();
    // A fresh stamp keeps this save from looking like an outside change.
    m_hasStamp = ReadFileStamp(path, m_stamp);
    RefreshTitle();
    return true;
}

bool CSourceDoc::OnSaveModified() {
    if (!IsModified())
        return true;
    // The one door to message boxes, so that the question can be answered in tests.
    wxString question = DialogText("Save changes to %1?");
    question.Replace("%1", GetUserReadableName());
    // Yes lets the close go on only if the save succeeds; No drops the changes by clearing both
    // flags; Cancel or any other answer stops the close.
    switch (UserMessages::Show(question, wxYES_NO | wxCANCEL | wxICON_QUESTION)) {
    case wxYES:
        return Save();
    case wxNO:
        Modify(false);
        return true;
    default:
        return false;
    }
}

bool CSourceDoc::IsModified() const {
    CScintillaCtrl* editor = Editor();
    // Either flag counts: the base flag covers Modify(true) on a new document, and the editor's
    // flag covers edits made since its save point.
    return wxDocument::IsModified() || (editor && editor->IsModified());
}

void CSourceDoc::Modify(bool modified) {
    wxDocument::Modify(modified);
    // The editor offers only a save point, so only a clear reaches it; Modify(true) sets the base
    // flag alone.
    if (CScintillaCtrl* editor = Editor(); editor && !modified)
        editor->SetSavePoint();
}

wxString CSourceDoc::GetUserReadableName() const {
    wxString name = wxDocument::GetUserReadableName();
    CScintillaCtrl* editor = Editor();
    if (editor && editor->IsReadOnly())
        name += " [" + Tr("Read Only") + "]";
    return name;
}

// Each view is told that the name changed, so its title is built again from GetUserReadableName.
void CSourceDoc::RefreshTitle() {
    for (wxView* view : GetViewsVector())
        view->OnChangeFilename();
}

void CSourceDoc::CheckOutsideChange() {
    // There is nothing to compare for libraries or unnamed documents, or when no stamp could be
    // read at the last open or save.
    if (m_library || GetFilename().empty() || !m_hasStamp)
        return;
    const std::string path = Path();
    FileStamp now;
    // If the stamp cannot be read now, nothing is asked.
    if (!ReadFileStamp(path, now) || now == m_stamp)
        return;
    // Stored first, so that the activation that the question causes does not ask again.
    m_stamp = now;
    wxString question = GetFilename() + "\r\n" + DialogText("was modified outside, load new?");
    if (IsModified())
        question += "\r\n" + DialogText("The changes made here and not saved will be lost.");
    // Answering No still keeps the new stamp, so the same outside change is not asked about again.
    if (UserMessages::Show(question, wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    if (DoOpenDocument(GetFilename())) {
        // After a successful reload the loaded text becomes the saved state, and the views are
        // updated to show it.
        Modify(false);
        UpdateAllViews();
    }
}

void CSourceDoc::MakeLib() {
    // A library cannot be made from a library's listing.
    if (m_library)
        return;
    UserMessages::FileRequest request;
    request.defaultExt = "tvb";
    request.wildcard = "Tarvel Lib Files (*.tvb)|*.tvb";
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    wxArrayString chosen = UserMessages::AskFiles(request);
    if (chosen.empty())
        return;
    const wxString target = chosen[0];
    // The chosen name is checked again, because a name typed into the dialog can carry another
    // extension.
    if (wxFileName(target).GetExt().Lower() != "tvb") {
        TrMessage("Select error file type!");
        return;
    }
    // A target marked read-only is not replaced, as it would be refused elsewhere.
    if (wxFileName::FileExists(target) &&
        (IsReadOnlyFile(target.utf8_string()) || !wxRemoveFile(target))) {
        TrMessage("File write error!");
        return;
    }
    // Unsaved edits are not saved first, so they are left out of the library.
    m_link.MakeLibrary(Path(), target.utf8_string());
}
