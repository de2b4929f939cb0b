/*
 * Builds a source window's frame with its own menu bar and closes the view's hover tip whenever
 * the frame is resized or moved; the recent-files menu it holds is detached from the document
 * manager when the frame is destroyed.
 */
#include "app/CChildFrame.h"

#include "app/MainMenus.h"
#include "editor/CScintillaCtrl.h"
#include "editor/CSourceView.h"

#include <wx/menu.h>

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxSize(700, 500)) {
    SetMenuBar(CreateDocumentMenuBar(&m_recentMenu));
    // A tip left behind would float over the text at its old place.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CancelHoverTip();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        CancelHoverTip();
    });
}

void CChildFrame::CancelHoverTip() {
    auto* view = dynamic_cast<CSourceView*>(GetView());
    if (view && view->HasEditor() && view->Editor().CallTipActive())
        view->Editor().CallTipCancel();
}

CChildFrame::~CChildFrame() {
    // At exit the document manager may already be gone, so the menu is detached only while one
    // exists.
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        manager->FileHistoryRemoveMenu(m_recentMenu);
}
