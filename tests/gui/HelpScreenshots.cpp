// Not a test: makes the screenshots of the user guide from the real program.
// Run with KELDRA_SHOT_DIR=data/help/Keldra under xvfb-run:
//   keldra_gui_tests --gtest_also_run_disabled_tests --gtest_filter='*HelpScreenshots*'
#include "ShellFixture.h"

#include "SimulatorProcess.h"
#include "controller/CConnectDlg.h"
#include "controller/CControllerStateDlg.h"
#include "debugger/CEditBreakpointsDlg.h"
#include "debugger/CTaskPane.h"

#include <wx/combobox.h>

#include <cstdlib>
#include <filesystem>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

// The tests run no wx event loop, so one runs here for 800 ms until the one-shot timer exits it,
// letting GTK draw. The window's screen rectangle then crops a capture of the whole screen taken
// by ImageMagick's import, and a non-zero exit fails the test.
void Shoot(wxWindow* window, const std::string& file) {
    window->Raise();
    // A real event loop runs for a moment, so that GTK draws everything.
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(800);
    loop.Run();
    wxRect r = window->GetScreenRect();
    std::string geometry = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                           std::to_string(r.x) + "+" + std::to_string(r.y);
    std::string command = "import -window root -crop " + geometry + " " + file;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Disabled and run only on request; it needs KELDRA_SHOT_DIR, connects to a simulator process and
// copies the demo project to a temporary folder.
TEST_F(ShellFixture, DISABLED_HelpScreenshots) {
    const char* dir = std::getenv("KELDRA_SHOT_DIR");
    ASSERT_NE(dir, nullptr);
    SimulatorProcess simulator;
    UseSimulatorAddress(simulator.Address());
    std::filesystem::path demo = std::filesystem::temp_directory_path() / "keldra-help-demo";
    std::filesystem::create_directories(demo);
    // overwrite_existing keeps copy_file from throwing on files left when an earlier run stopped
    // before remove_all.
    for (const char* name : {"demo.tvp", "main.bas", "motion.bas", "blink.bas"})
        std::filesystem::copy_file(std::string(KELDRA_DEMO_DIR) + "/" + name, demo / name,
                                   std::filesystem::copy_options::overwrite_existing);
    // A fixed frame size gives the main screenshot the same size on every run.
    Frame()->SetSize(0, 0, 1100, 760);
    ASSERT_TRUE(wxGetApp().OpenDocumentFile((demo / "demo.tvp").string()));
    ASSERT_TRUE(Frame()->ConnectSimulator());
    // Two commands are sent, then the task pane is polled and the log flushed, so their output is
    // shown when the screenshot is taken.
    Output()->CommandLine()->ChangeValue("?1+2");
    Output()->Send();
    Output()->CommandLine()->ChangeValue("?DPOS(0)");
    Output()->Send();
    Frame()->TaskPane()->Poll();
    Frame()->FlushLog();
    Shoot(Frame(), std::string(dir) + "/main.png");

    // The link is closed for the connect dialog's screenshot, then connected again for the state
    // dialog.
    Link().Close();
    {
        CConnectDlg connect(Frame(), Link());
        connect.AddressField()->SetValue(simulator.Address());
        connect.Show();
        Shoot(&connect, std::string(dir) + "/connect.png");
    }
    ASSERT_TRUE(Frame()->ConnectSimulator());
    {
        CControllerStateDlg state(Frame(), Link());
        state.Show();
        Shoot(&state, std::string(dir) + "/state.png");
    }
    {
        // Two breakpoints in main.bas, one disabled and one with a condition, give the dialog rows
        // to show; they are cleared afterwards so the project is left without them.
        CProject& project = wxGetApp().Project();
        project.AddBreakpoint((demo / "main.bas").string(), 24);
        project.AddBreakpoint((demo / "main.bas").string(), 19);
        project.SetBreakpointEnabled((demo / "main.bas").string(), 19, false);
        project.SetBreakpointCondition((demo / "main.bas").string(), 24, "position >= 20", 2);
        CEditBreakpointsDlg breakpoints(Frame(), project, wxGetApp().Session());
        breakpoints.Select(0);
        breakpoints.Show();
        Shoot(&breakpoints, std::string(dir) + "/breakpoints.png");
        project.ClearBreakpoints();
    }
    std::filesystem::remove_all(demo);
}

} // namespace
