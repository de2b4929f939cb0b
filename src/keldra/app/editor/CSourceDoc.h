#pragma once
// A source document: one .bas file, or one library's listing (.tvb, read
// only). Its text lives in the view's editing component as UTF-8 and is
// converted to and from the code page of the settings only here, where it
// meets the file. Saves are atomic; nothing is lost without a question.

#include "editor/FileStamp.h"

#include <string>
#include <wx/docview.h>

class CControllerLink;
class CSourceView;
class CScintillaCtrl;

class CSourceDoc : public wxDocument {
public:
    // The link reads a library's listing and makes libraries.
    explicit CSourceDoc(CControllerLink& link) : m_link(link) {}

    bool IsLibrary() const { return m_library; }
    CSourceView* FirstView() const;
    std::string Path() const { return GetFilename().utf8_string(); }

    // Asks whether to load the file again when another program changed it
    // since it was opened or saved (its modification time or size differ).
    void CheckOutsideChange();
    // Makes a library from the file as saved on disk.
    void MakeLib();
    // Why the document opened read-only ("" when it did not, or only the
    // file's permission asked for it).
    const wxString& ReadOnlyReason() const { return m_readOnlyReason; }

    bool OnNewDocument() override;
    bool OnSaveModified() override;
    bool IsModified() const override;
    void Modify(bool modified) override;
    wxString GetUserReadableName() const override;
    // The title of the document's window again (after the read-only state changed).
    void RefreshTitle();

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    CScintillaCtrl* Editor() const;
    bool OpenLibrary(const wxString& file);
    bool OpenSource(const wxString& file);

    CControllerLink& m_link;
    bool m_library = false;
    bool m_hasStamp = false;
    FileStamp m_stamp;
    wxString m_readOnlyReason;
    wxDECLARE_CLASS(CSourceDoc);
};
