// GoogleTest main for the GUI tests: starts the real application once under
// the X display (Xvfb in CI), with settings in a temporary home folder, and
// turns wx assertions into test failures instead of dialogs.

#include "app/CKeldraApp.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/init.h>
#include <wx/window.h>

namespace {
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}
} // namespace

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
    int result = RUN_ALL_TESTS();
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(home);
    return result;
}
