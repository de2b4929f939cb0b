#include "app/AppControllerHost.h"

#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "util/OutputLog.h"

void AppControllerHost::Log(const std::string& text) {
    TheOutputLog().Append(text);
}

void AppControllerHost::DebugModeEnded() {
    if (CMainFrame* frame = wxGetApp().MainFrame())
        frame->HideDebugPanes();
}
