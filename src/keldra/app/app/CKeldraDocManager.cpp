#include "app/CKeldraDocManager.h"

#include "app/CKeldraApp.h"
#include "app/CRecentProjects.h"

wxDocument* CKeldraDocManager::CreateDocument(const wxString& path, long flags) {
    if (path.empty() || (flags & wxDOC_NEW))
        return wxDocManager::CreateDocument(path, flags);
    wxGetApp().OpenDocumentFile(path);
    // Projects have no document object; callers only need to know it was handled.
    return nullptr;
}

wxDocument* CKeldraDocManager::CreateSourceDocument(const wxString& path) {
    return wxDocManager::CreateDocument(path, wxDOC_SILENT);
}

void CKeldraDocManager::AddFileToHistory(const wxString& file) {
    if (file.Right(4).Lower() == ".tvp")
        wxDocManager::AddFileToHistory(file);
}

wxFileHistory* CKeldraDocManager::OnCreateFileHistory() {
    return new CRecentProjects;
}
