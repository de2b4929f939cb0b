// Step Over in the running IDE, from the command to the arrow drawn on the
// new line, against a real simulated controller on loopback: median and 95th
// percentile over 200 steps, as ratios of the Task pane's timer period on an
// Ethernet connection. The goal is the arrow within one period plus one round
// trip; a round trip (a state read) is measured in the same run.
// Needs an X display (xvfb-run).
#include "SimulatorProcess.h"
#include "TempDir.h"

#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "debugger/CDebugCommands.h"
#include "debugger/CEnterDebugDlg.h"
#include "debugger/CTaskPane.h"
#include "editor/CSourceView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/stc/stc.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSteps = 200;

void Command(int id) {
    CMainFrame* frame = wxGetApp().MainFrame();
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

// Runs the event loop (timers, painting) until done says so or the time is up.
template <typename Done> bool RunUntil(wxGUIEventLoop& loop, Done done, int timeoutMs) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        loop.DispatchTimeout(1);
        wxTheApp->ProcessPendingEvents();
    }
    return true;
}

CSourceView* ActiveSourceView() {
    return wxDynamicCast(wxGetApp().DocManager()->GetCurrentView(), CSourceView);
}

int ArrowLine(CSourceView* view) {
    return view ? view->Editor().MarkerNext(0, Sci::kArrowMask) : -1;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

int Bench() {
    TempDir dir;
    // A loop that never ends: every Step Over moves the arrow to another line.
    dir.Write("loop.bas", "DIM a\na = 0\nWHILE 1\n    a = a + 1\n    a = a * 2\n"
                          "    a = a / 2\nWEND\n");
    dir.Write("step.tvp", "[Controller]\nTypeName=RHX100\nUserVersion=1.0\nFiles=1\n"
                          "[FileList]\nFile1=loop.bas\nFileType1=1\nAutoRun1=0\n");
    SimulatorProcess simulator;
    if (!simulator.Running()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    wxConfigBase::Get()->Write("/Settings/SimulatorAddress", wxString(simulator.Address()));
    CMainFrame* frame = wxGetApp().MainFrame();
    if (!wxGetApp().OpenDocumentFile(dir.File("step.tvp")) || !frame->ConnectSimulator()) {
        std::fprintf(stderr, "no project or no connection\n");
        return 1;
    }
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);

    // Start debugging with a download to RAM, then run to the loop.
    wxTheApp->CallAfter([frame] {
        if (CEnterDebugDlg* dialog = frame->DebugCommands().EnterDialog()) {
            dialog->SetMode(kEnterDownRam);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->GetEventHandler()->ProcessEvent(ok);
        }
    });
    Command(ID_DEBUG_START_STOP);
    CDebugSession& session = wxGetApp().Session();
    if (!session.IsDebugging() ||
        !RunUntil(
            loop, [&] { return session.IsAttached() && ActiveSourceView(); }, 10000)) {
        std::fprintf(stderr, "the debugger did not attach to the program\n");
        return 1;
    }
    CSourceView* view = ActiveSourceView();
    wxWindow* editor = view->Editor().Window();
    Clock::time_point painted;
    int paintedLine = -1;
    editor->Bind(wxEVT_STC_PAINTED, [&](wxStyledTextEvent& event) {
        painted = Clock::now();
        paintedLine = ArrowLine(view);
        event.Skip();
    });

    std::vector<double> stepMs;
    for (int i = 0; i < kSteps; ++i) {
        int before = ArrowLine(view);
        paintedLine = before;
        auto start = Clock::now();
        Command(ID_DEBUG_STEP_OVER);
        if (!RunUntil(
                loop, [&] { return paintedLine >= 0 && paintedLine != before; }, 5000)) {
            std::fprintf(stderr, "step %d: the arrow did not move from line %d\n", i, before + 1);
            return 1;
        }
        stepMs.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
    }

    // One round trip: a state read, as the Task pane's timer makes on every tick.
    std::vector<double> tripMs;
    for (int i = 0; i < kSteps; ++i) {
        auto start = Clock::now();
        wxGetApp().Link().PollState();
        tripMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Command(ID_DEBUG_START_STOP);

    const double period = CTaskPane::kEthernetPollMs;
    const double trip = Percentile(tripMs, 0.5);
    const double goal = (period + trip) / period;
    std::printf("Step Over to the arrow, %d steps; Task pane timer period %.0f ms, round trip "
                "median %.3f ms\n",
                kSteps, period, trip);
    for (auto [name, p] : {std::pair{"median", 0.5}, std::pair{"p95", 0.95}}) {
        double ms = Percentile(stepMs, p);
        std::printf("  %-6s %8.1f ms = %5.2f x timer period (goal at most %.2f: %s)\n", name, ms,
                    ms / period, goal, ms / period <= goal ? "met" : "missed");
    }
    return 0;
}

void PrintAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                 const wxString& msg) {
    std::fprintf(stderr, "wx assertion %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
}

} // namespace

int main(int argc, char** argv) {
    auto home = std::filesystem::temp_directory_path() /
                ("keldra-bench-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / ".state").c_str(), 1);
    setenv("TVL_SEARCH_TARGETS", "127.0.0.1", 1);
    wxApp::SetInstance(new CKeldraApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    (void)argc;
    if (!wxEntryStart(wxArgc, wxArgv))
        return 1;
    wxSetAssertHandler(PrintAssert);
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the IDE (no display?)\n");
        return 1;
    }
    int result = Bench();
    wxGetApp().Link().Close();
    if (wxWindow* top = wxTheApp->GetTopWindow())
        top->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(home);
    return result;
}
