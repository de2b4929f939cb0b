#pragma once
// A source document: one .bas file (or a library listing, read-only), read
// and written whole. The text lives in the view's editing component.

#include <wx/docview.h>

class CKeldraView;

class CKeldraDoc : public wxDocument {
public:
    bool IsLibrary() const;
    CKeldraView* FirstView() const;

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;
    bool IsModified() const override;
    void Modify(bool modified) override;

private:
    wxDECLARE_DYNAMIC_CLASS(CKeldraDoc);
};
