// GoogleTest main for the GUI tests: starts the real application once under
// the X display (Xvfb in CI), with settings in a temporary home folder, turns
// wx assertions into test failures and records GTK's warnings for the tests.

#include "app/CKeldraApp.h"

#include "GuiTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <glib.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/init.h>
#include <wx/window.h>

namespace {
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}
std::vector<std::string> gtkWarnings;
std::vector<std::string> startupGtkWarnings;

// GTK writes most warnings as structured messages, which pass only through the writer (one
// per process; the application installs none).
GLogWriterOutput RecordGtkWarning(GLogLevelFlags level, const GLogField* fields, gsize count,
                                  gpointer data) {
    if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
        std::string domain, message;
        for (gsize i = 0; i < count; ++i) {
            std::string key = fields[i].key;
            if (fields[i].length < 0 && (key == "GLIB_DOMAIN" || key == "MESSAGE"))
                (key == "MESSAGE" ? message : domain) = static_cast<const char*>(fields[i].value);
        }
        static const std::set<std::string> toolkit = {"Gtk", "Gdk", "GLib", "GLib-GObject",
                                                      "Pango"};
        if (toolkit.count(domain))
            gtkWarnings.push_back(domain + ": " + message);
    }
    return g_log_writer_default(level, fields, count, data);
}
} // namespace

const std::vector<std::string>& GtkWarnings() {
    return gtkWarnings;
}
const std::vector<std::string>& StartupGtkWarnings() {
    return startupGtkWarnings;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // test discovery needs no display
    auto home =
        std::filesystem::temp_directory_path() / ("keldra-gui-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / ".state").c_str(), 1);
    // Controller discovery asks this machine only, never the network.
    setenv("TVL_SEARCH_TARGETS", "127.0.0.1", 1);

    g_log_set_writer_func(RecordGtkWarning, nullptr, nullptr);
    wxApp::SetInstance(new CKeldraApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start wxWidgets (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "application start-up failed\n");
        return 1;
    }
    PumpEvents(); // the main window shown and laid out
    startupGtkWarnings = gtkWarnings;
    int result = RUN_ALL_TESTS();
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(home);
    return result;
}
