#include "app/CChildFrame.h"

#include "app/MainMenus.h"

#include <wx/menu.h>

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxSize(700, 500)) {
    SetMenuBar(CreateDocumentMenuBar(&m_recentMenu));
}

CChildFrame::~CChildFrame() {
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        manager->FileHistoryRemoveMenu(m_recentMenu);
}
