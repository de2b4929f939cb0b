/*
 * Passes events from the controller connection and the debug session on to the main window, the
 * output log and the open source views. The source views are looked up through the document
 * manager on each call. Views opened or closed during a session therefore need no registration.
 */
#include "app/AppControllerHost.h"

#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "editor/CSourceView.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "util/OutputLog.h"
#include <functional>
#include <wx/docview.h>

namespace {

// The source views: the arrow and the values shown at it follow the debugger.
void ForEachSourceView(const std::function<void(CSourceView&)>& visit) {
    wxDocManager* docs = wxGetApp().DocManager();
    if (!docs)
        return;
    // Views of other kinds, and source views without an editor, are passed over.
    for (wxDocument* doc : docs->GetDocumentsVector())
        for (wxView* view : doc->GetViewsVector())
            if (auto* source = wxDynamicCast(view, CSourceView); source && source->HasEditor())
                visit(*source);
}

} // namespace

void AppControllerHost::Log(const std::string& text) {
    TheOutputLog().Append(text);
}

void AppControllerHost::DebugModeEnded() {
    if (CMainFrame* frame = wxGetApp().MainFrame())
        frame->HideDebugPanes();
    ForEachSourceView([](CSourceView& view) { view.ShowLineMarker(); });
}

void AppControllerHost::ProgramLeftPaused() {
    const wxString text = Tr("Debug mode ended: the program stays paused. Go (F5) continues it.");
    // The translated text is turned back into the log's encoding, ending with CR LF.
    TheOutputLog().Append(WxToLang(text + "\r\n"));
    if (CMainFrame* frame = wxGetApp().MainFrame())
        frame->SetStatusText(text, kStatusMessage);
}

void AppControllerHost::ProgramResumed() {
    ForEachSourceView([](CSourceView& view) { view.ClearInlineValues(); });
}

void AppControllerHost::BreakpointsMoved() {
    CSourceView::RedrawAllMarkers();
}
