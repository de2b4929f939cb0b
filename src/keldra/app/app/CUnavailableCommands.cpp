#include "app/CUnavailableCommands.h"

#include "app/CommandIds.h"

#include <algorithm>
#include <iterator>
#include <wx/docview.h>

namespace {

const int kUnavailable[] = {
    // commands of a source window, disabled while none is active
    ID_FILE_MAKE_LIB,
    ID_DEBUG_RUN_TO_CURSOR,
    ID_DEBUG_TOGGLE_BREAKPOINT,
    ID_DEBUG_ADD_WATCH,
    ID_VIEW_FONT,
    ID_GO_TO_DEFINE,
    ID_GO_BACK,
    ID_GO_FORWARD,
    ID_VIEW_INDENT_LINE,
    ID_VIEW_AUTO_LINEFEED,
    wxID_UNDO,
    wxID_REDO,
    wxID_CUT,
    wxID_COPY,
    wxID_PASTE,
    wxID_SELECTALL,
    wxID_CLEAR,
    // find and replace
    wxID_FIND,
    wxID_REPLACE,
    ID_EDIT_FIND_LAST,
    ID_EDIT_FIND_NEXT,
    // the source windows are tabs here: they cannot be cascaded or tiled
    wxID_MDI_WINDOW_CASCADE,
    wxID_MDI_WINDOW_TILE_HORZ,
    wxID_MDI_WINDOW_ARRANGE_ICONS,
};

} // namespace

bool CUnavailableCommands::IsUnavailable(int id) {
    return std::find(std::begin(kUnavailable), std::end(kUnavailable), id) !=
           std::end(kUnavailable);
}

namespace {

// The commands of a source window reach the frame's handlers before the
// document manager passes them on: the active view answers them first.
bool ActiveViewHandles(wxEvent& event) {
    wxDocManager* docs = wxDocManager::GetDocumentManager();
    wxView* view = docs ? docs->GetCurrentView() : nullptr;
    return view && view->ProcessEventLocally(event);
}

} // namespace

CUnavailableCommands::CUnavailableCommands() {
    for (int id : kUnavailable) {
        Bind(
            wxEVT_UPDATE_UI,
            [](wxUpdateUIEvent& event) {
                if (!ActiveViewHandles(event))
                    event.Enable(false);
            },
            id);
        Bind(
            wxEVT_MENU, [](wxCommandEvent& event) { ActiveViewHandles(event); }, id);
    }
}
