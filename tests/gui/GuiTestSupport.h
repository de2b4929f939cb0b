#pragma once
// Helpers of the GUI tests: answering message boxes and file dialogs, and
// letting the event loop run.

#include "ui/UserMessages.h"

#include <string>
#include <vector>
#include <wx/app.h>

// Records every message box and answers with a fixed button while alive.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = wxOK) {
        UserMessages::SetMessageHandler([this, answer](const wxString& text, long) {
            shown.push_back(text.utf8_string());
            return answer;
        });
    }
    ~MessageRecorder() { UserMessages::SetMessageHandler(nullptr); }
    std::vector<std::string> shown;
};

inline void PumpEvents() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}
