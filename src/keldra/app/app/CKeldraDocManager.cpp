#include "app/CKeldraDocManager.h"

#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "app/CRecentProjects.h"

#include <wx/mdi.h>

wxDocument* CKeldraDocManager::CreateDocument(const wxString& path, long flags) {
    if (path.empty() || (flags & wxDOC_NEW))
        return wxDocManager::CreateDocument(path, flags);
    wxGetApp().OpenDocumentFile(path);
    // Projects have no document object; callers only need to know it was handled.
    return nullptr;
}

wxDocument* CKeldraDocManager::CreateSourceDocument(const wxString& path) {
    wxDocument* doc = wxDocManager::CreateDocument(path, wxDOC_SILENT);
#ifdef __WXGTK__
    // A source window that fails to open is added and destroyed at once; the
    // MDI frame would still bring "the new window" forward at idle time and
    // attach the menu bar of the window in front a second time (an assertion).
    if (!doc)
        if (auto* frame = wxDynamicCast(wxGetApp().MainFrame(), wxMDIParentFrame))
            frame->m_justInserted = false;
#endif
    return doc;
}

void CKeldraDocManager::AddFileToHistory(const wxString& file) {
    if (file.Right(4).Lower() == ".tvp")
        wxDocManager::AddFileToHistory(file);
}

wxFileHistory* CKeldraDocManager::OnCreateFileHistory() {
    return new CRecentProjects;
}
