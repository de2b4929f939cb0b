#pragma once
// Helpers of the GUI tests: answering message boxes and file dialogs, letting
// the event loop run, and GTK's warnings.

#include "ui/UserMessages.h"

#include <glib.h>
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

// GTK's warnings and criticals so far in this run, each also printed: a control squeezed
// below its size or drawn before it has one. The tests' main records them.
const std::vector<std::string>& GtkWarnings();
// Those of the start, until the main window was shown and laid out.
const std::vector<std::string>& StartupGtkWarnings();

// The warnings GTK gave while alive.
class GtkWarningRecorder {
public:
    std::vector<std::string> Given() const {
        return {GtkWarnings().begin() + static_cast<long>(m_first), GtkWarnings().end()};
    }

private:
    size_t m_first = GtkWarnings().size();
};

// The tests run no event loop of wx (its Pending and Dispatch do nothing without one): the
// waiting X events and due timers are dispatched from GLib's main context, a bounded number.
inline void DispatchWaiting() {
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

inline void PumpEvents() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        DispatchWaiting();
        wxTheApp->ProcessIdle();
    }
}
