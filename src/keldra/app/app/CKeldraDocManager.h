#pragma once
// The document manager: every path opened through it (recent list, Open,
// dropped files) goes through the application's routing by extension, and
// only projects enter the recent list.

#include <wx/docview.h>

class CKeldraDocManager : public wxDocManager {
public:
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;
    void AddFileToHistory(const wxString& file) override;
    // Opens a source document, bypassing the routing.
    wxDocument* CreateSourceDocument(const wxString& path);
};
