#pragma once
// The document manager: every path opened through it (recent list, Open,
// dropped files) goes through the application's routing by extension, and
// only projects enter the recent list.

#include <wx/docview.h>

class CKeldraDocManager : public wxDocManager {
public:
    // Initialised here rather than by the base, so that our file history is made.
    CKeldraDocManager() : wxDocManager(0, false) { Initialize(); }

    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;
    void AddFileToHistory(const wxString& file) override;
    // Opens a source document, bypassing the routing.
    wxDocument* CreateSourceDocument(const wxString& path);

protected:
    // The recent list of four projects.
    wxFileHistory* OnCreateFileHistory() override;
};
