// Entering and leaving debug mode and running the program under the debugger,
// against a real simulated controller on a free loopback port.
#include "debugger/CDebugControl.h"

#include "FakeProjectHost.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

// ------------------------------------------------------------ the dialog's choices

TEST(EnterDebugChoiceTest, OffersWhatTheProjectAndTheControllerAllow) {
    // Each row gives the four inputs in the order ChooseEnterDebugMode takes them, then the
    // expected enabled flags, the selected mode and programMatches.
    struct Case {
        bool open, readable, match, ram;
        std::array<bool, 4> enabled;
        int selected;
        bool matches;
    };
    // o and x stand for true and false, so the sixteen rows read as a truth table over every
    // combination of the four inputs.
    const bool o = true, x = false;
    // Going by the rows, the first two enabled flags follow the RAM and ROM downloads and the last
    // two follow reset and attach. For instance, {o, x, x, o} has a project and a controller that
    // takes RAM, so only the downloads are enabled and RAM is selected. programMatches is false
    // only when a project is open and the readable program differs from it.
    const Case cases[] = {
        // no project, no program: nothing to choose, OK enters without a download
        {x, x, x, x, {x, x, x, x}, kEnterNone, o},
        {x, x, x, o, {x, x, x, x}, kEnterNone, o},
        {x, x, o, x, {x, x, x, x}, kEnterNone, o},
        {x, x, o, o, {x, x, x, x}, kEnterNone, o},
        // no project, a program: reset it or attach to it
        {x, o, x, x, {x, x, o, o}, kEnterAttach, o},
        {x, o, x, o, {x, x, o, o}, kEnterAttach, o},
        {x, o, o, x, {x, x, o, o}, kEnterAttach, o},
        {x, o, o, o, {x, x, o, o}, kEnterAttach, o},
        // a project, no program: only downloads, RAM when the controller takes it
        {o, x, x, x, {x, o, x, x}, kEnterDownRom, o},
        {o, x, x, o, {o, o, x, x}, kEnterDownRam, o},
        {o, x, o, x, {x, o, x, x}, kEnterDownRom, o},
        {o, x, o, o, {o, o, x, x}, kEnterDownRam, o},
        // a project and a different program: a download is proposed
        {o, o, x, x, {x, o, o, o}, kEnterDownRom, x},
        {o, o, x, o, {o, o, o, o}, kEnterDownRam, x},
        // the same program: attach
        {o, o, o, x, {x, o, o, o}, kEnterAttach, o},
        {o, o, o, o, {o, o, o, o}, kEnterAttach, o},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags each failure with the row's inputs, since the rows carry no names of
        // their own.
        SCOPED_TRACE(testing::Message() << "open " << c.open << " readable " << c.readable
                                        << " match " << c.match << " ram " << c.ram);
        EnterDebugChoice choice = ChooseEnterDebugMode({c.open, c.readable, c.match, c.ram});
        EXPECT_EQ(choice.enabled, c.enabled);
        EXPECT_EQ(choice.selected, c.selected);
        // The loop below checks every mode from kEnterNone up to kEnterModeCount. With row {o, o,
        // x, x}, for example, attach and reset-only need confirmation while both downloads do not.
        EXPECT_EQ(choice.programMatches, c.matches);
        // Only running or attaching to a program that is not the project's is asked.
        for (int mode = kEnterNone; mode < kEnterModeCount; ++mode)
            EXPECT_EQ(choice.NeedsConfirmation(mode),
                      !c.matches && (mode == kEnterResetOnly || mode == kEnterAttach))
                << mode;
    }
}

// ------------------------------------------------------------ debug control

// The application as debug control sees it: the dialog answers as the test
// says, downloads go straight through the connection.
class ScriptedHost : public IControllerHost, public IDebugHost, public IDebugControlHost {
public:
    // The project is held by reference, so it must outlive the host; the fixture declares project
    // before host.
    explicit ScriptedHost(CProject& project) : m_project(project) {}

    void Log(const std::string& text) override { log += text; }
    void DebugModeEnded() override { ++panesHidden; }
    void SaveAll() override { ++saves; }
    // Each call is counted and its choice is kept in offered. An empty answer returns false and
    // leaves mode untouched, as Cancel would.
    bool RunEnterDebugDialog(const EnterDebugChoice& choice, int& mode) override {
        ++dialogs;
        offered = choice;
        if (!answer)
            return false;
        mode = *answer;
        return true;
    }
    // Every request is recorded. With closeProgressEarly the result's flag is false and nothing is
    // built or sent; otherwise the flag is true and the build or download code comes back.
    DownloadResult RequestDownload(DownloadOperation operation) override {
        downloads.push_back(operation);
        if (closeProgressEarly)
            return {false, 0};
        int code = m_project.BuildImage();
        // Only a zero build code goes on to the download. link must already be set, as SetUp does,
        // and any operation other than kDownloadToRom goes to RAM.
        if (code == 0)
            code = link->Download(m_project.Image()->Bytes().data(), m_project.GetDir(),
                                  operation == kDownloadToRom ? DownloadTarget::Rom
                                                              : DownloadTarget::Ram);
        return {true, code};
    }
    void ShowDebugPanes() override { ++panesShown; }

    CControllerLink* link = nullptr;
    // Defaults to the RAM download, so a test that enters debug mode without saying otherwise gets
    // a program onto an empty controller.
    std::optional<int> answer = kEnterDownRam; // empty: Cancel
    bool closeProgressEarly = false;
    EnterDebugChoice offered;
    std::vector<DownloadOperation> downloads;
    std::string log;
    // These counters let the tests check how often the dialog ran, how often saves happened and
    // how often the panes were shown or hidden.
    int dialogs = 0, saves = 0, panesShown = 0, panesHidden = 0;

private:
    CProject& m_project;
};

// StepRun calls that reach the library.
int g_stepRuns = 0;
// Counts the call, then hands every argument unchanged to TVL_StepRun, so stepping still reaches
// the simulator. The counter is a global because the library table holds a plain function pointer,
// which cannot capture test state; SetUp sets it back to zero.
int32_t CountedStepRun(TVL_HANDLE handle, uint16_t task, uint32_t mode, uint32_t count,
                       uint32_t fileIndex, uint32_t line) {
    ++g_stepRuns;
    return TVL_StepRun(handle, task, mode, count, fileIndex, line);
}

class DebugControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo project is copied into the temporary directory, so tests may rewrite its files
        // (demo.tvp, motion.bas) without touching the source tree.
        for (const auto& entry :
             std::filesystem::directory_iterator(KELDRA_SOURCE_DIR "/data/demo"))
            std::filesystem::copy_file(entry.path(), dir.Path() / entry.path().filename());
        // Every message box is answered OK at once and its text is kept in shown, so no test waits
        // on a dialog.
        lang.SetMessageHandler([this](const std::string& text, int, int) {
            shown.push_back(text);
            return kIdOk;
        });
        project.SetHost(&projectHost);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        host.link = &link;
        // Only StepRun is set in the table handed to the link, so tests can count the step
        // requests that get through.
        TvlApi api;
        api.StepRun = &CountedStepRun;
        link.SetApi(api);
        g_stepRuns = 0;
        // The simulator is started by its member initializer with virtual time; a dead process
        // fails the test before any connection is tried.
        ASSERT_TRUE(simulator.Running());
        ASSERT_EQ(link.OpenEth(simulator.Address()), 0);
        link.ReportConnection();
        // Connecting writes to the log, so clearing it leaves each test only its own messages.
        host.log.clear();
    }
    // Closing the link before the members are destroyed ends any debug mode while the simulator
    // process still exists.
    void TearDown() override { link.Close(); }

    // Polls as the Task pane's timer does until the debugger attaches to a
    // stopped program (bounded).
    bool WaitForStop() {
        // Twenty seconds of wall time bound every wait, with a poll every ten milliseconds. A
        // dropped connection ends the wait at once with false.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            // A stop counts when following the polled state attaches, or when control already
            // reports Attached.
            if (session.Follow(link.PollState()) || control.State() == DebugState::Attached)
                return true;
            if (!link.IsConnected())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    const TaskSlot& Stopped() const { return session.Task(session.SelectedTask()); }
    // The stopped task's file and line (one-based, as the editor shows it).
    std::string Where() const {
        return Stopped().fileName + ":" + std::to_string(Stopped().line + 1);
    }

    // Members are built in declaration order. link, session and control take references to
    // project, lang and host, so they must stay below them.
    TempDir dir;
    SimulatorProcess simulator{{"--virtual-time"}};
    CLangTable lang;
    FakeProjectHost projectHost;
    CProject project;
    ScriptedHost host{project};
    CControllerLink link{project, lang, &host};
    CDebugSession session{link, project, lang, &host};
    CDebugControl control{link, project, lang, session, &host};
    std::vector<std::string> shown;
};

TEST_F(DebugControlTest, StartWithADownloadToRamThenGoStepAndStop) {
    const std::string main = dir.File("main.bas");
    ASSERT_TRUE(session.ToggleBreakpoint(main, 24)); // in SUB MoveTo
    EXPECT_EQ(control.State(), DebugState::Connected);
    EXPECT_TRUE(control.CanToggle());
    EXPECT_FALSE(control.CanResetProgram());
    EXPECT_FALSE(control.CanStep());

    // StartDebugging runs the dialog, and the host's default answer picks the RAM download.
    ASSERT_TRUE(control.StartDebugging());
    // The empty controller offered only the downloads.
    EXPECT_EQ(host.offered.enabled, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(host.offered.selected, kEnterDownRam);
    EXPECT_EQ(host.downloads, std::vector<DownloadOperation>{kDownloadToRam});
    EXPECT_EQ(host.panesShown, 1);
    EXPECT_EQ(control.State(), DebugState::Running);
    // No message box was raised along the way.
    EXPECT_TRUE(shown.empty());

    // Downloaded, the program waits at its start.
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(link.GetState(), kStatePaused);
    EXPECT_TRUE(control.CanGo());
    EXPECT_TRUE(control.CanResetProgram());

    control.Go();
    EXPECT_EQ(control.State(), DebugState::Running);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:25");
    EXPECT_EQ(Stopped().stackDepth, 2);

    struct Step {
        StepKind kind;
        const char* where;
    };
    for (Step s : {Step{StepKind::Over, "main.bas:26"}, Step{StepKind::Out, "main.bas:12"},
                   Step{StepKind::Over, "main.bas:13"}, Step{StepKind::Into, "main.bas:14"}}) {
        ASSERT_TRUE(control.CanStep());
        control.Step(s.kind);
        EXPECT_EQ(control.State(), DebugState::Running);
        ASSERT_TRUE(WaitForStop());
        EXPECT_EQ(Where(), s.where);
    }

    // Toggling while in debug mode leaves it.
    control.ToggleDebugging();
    EXPECT_EQ(control.State(), DebugState::Connected);
    EXPECT_EQ(host.panesHidden, 1);
    EXPECT_FALSE(control.CanStep());
    EXPECT_EQ(project.Breakpoints().size(), 1u) << "the project keeps its breakpoints";
}

TEST_F(DebugControlTest, ALockedControllerStaysOutOfDebugMode) {
    // The lock is taken through the link, so the simulator holds it until the unlock at the end.
    ASSERT_EQ(link.Lock("secret"), 0);
    // A locked controller is refused before the dialog runs, and the Step that follows does not
    // reach StepRun either.
    EXPECT_FALSE(control.StartDebugging());
    EXPECT_EQ(host.log, "Controller is locked, can not enter debug mode.\r\n");
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_EQ(control.State(), DebugState::Connected);
    control.Step(StepKind::Into);
    EXPECT_EQ(g_stepRuns, 0);
    EXPECT_EQ(link.Unlock("secret"), 0);
}

TEST_F(DebugControlTest, CancelOrAFailedDownloadSendsNothingAndStaysOut) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> shown;
        bool errorLogged;
    };
    // The cases share the fixture, so each one resets the answer and the early-close flag before
    // its own prepare runs. In "download refused", a syntax error written into motion.bas makes
    // the download fail, which is expected to raise a message box and put an Error: entry in the
    // log.
    const Case cases[] = {
        {"cancel", [&] { host.answer.reset(); }, {}, false},
        {"progress closed early", [&] { host.closeProgressEarly = true; }, {}, false},
        {"download refused",
         [&] { dir.Write("motion.bas", "GLOBAL SUB SetupAxis(a)\n  x = = 1\nEND SUB\n"); },
         {"Download failed!\nError 2000: syntax error"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.answer = kEnterDownRam;
        host.closeProgressEarly = false;
        c.prepare();
        shown.clear();
        host.log.clear();
        // Outside debug mode, a Step first enters it through the dialog and a download; every
        // failure here must stop before any StepRun.
        control.Step(StepKind::Into);
        EXPECT_EQ(g_stepRuns, 0);
        EXPECT_EQ(control.State(), DebugState::Connected);
        EXPECT_EQ(host.panesShown, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(host.log.find("Error:") != std::string::npos, c.errorLogged) << host.log;
    }
}

TEST_F(DebugControlTest, TheDialogProposesAttachingOnlyToTheProjectsOwnProgram) {
    // Starting and stopping once leaves the project's program on the controller, so examining it
    // afterwards finds a match.
    ASSERT_TRUE(control.StartDebugging());
    control.StopDebugging();
    EXPECT_EQ(control.State(), DebugState::Connected);

    // The same program: attach, nothing to confirm.
    EnterDebugChoice same = control.ExamineController();
    EXPECT_EQ(same.selected, kEnterAttach);
    EXPECT_TRUE(same.programMatches);
    EXPECT_EQ(same.enabled, (std::array<bool, 4>{true, true, true, true}));

    // Another autorun number makes another program.
    std::string text = dir.Read("demo.tvp");
    // Ten characters is the length of AutoRun3=1. Reopening the edited project makes its program
    // differ from the stored one.
    text.replace(text.find("AutoRun3=1"), 10, "AutoRun3=2");
    dir.Write("demo.tvp", text);
    ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
    EnterDebugChoice other = control.ExamineController();
    // A differing program proposes the RAM download and asks before attaching.
    EXPECT_EQ(other.selected, kEnterDownRam);
    EXPECT_FALSE(other.programMatches);
    EXPECT_TRUE(other.NeedsConfirmation(kEnterAttach));

    // No project: reset or attach to what the controller holds.
    project.CloseProject();
    EnterDebugChoice none = control.ExamineController();
    EXPECT_EQ(none.enabled, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(none.selected, kEnterAttach);

    // "No download, Reset" starts the stored program again, paused at its start.
    host.answer = kEnterResetOnly;
    host.downloads.clear();
    ASSERT_TRUE(control.StartDebugging());
    EXPECT_TRUE(host.downloads.empty());
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(link.GetState(), kStatePaused);
}

TEST_F(DebugControlTest, GoOnAnEndedProgramRunsItAgainFromTheStart) {
    ASSERT_TRUE(session.ToggleBreakpoint(dir.File("main.bas"), 19)); // in report:
    control.Go();                                                    // debug mode is entered first
    // Go outside debug mode entered it through the dialog exactly once.
    EXPECT_EQ(host.dialogs, 1);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:20");
    // With the breakpoint disabled, the program runs to its end and the controller goes idle.
    session.EnableBreakpoint(dir.File("main.bas"), 19, false);
    control.Go();
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(link.GetState(), kStateIdle); // ended

    session.EnableBreakpoint(dir.File("main.bas"), 19, true);
    control.Go();
    // Go on the ended program does not run the dialog again, because debug mode is still on. The
    // program restarts from the start and stops at the breakpoint once more.
    EXPECT_EQ(host.dialogs, 1);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:20");
}

TEST_F(DebugControlTest, ALostConnectionDuringAStepOrGoLeavesDebugModeWithAMessage) {
    for (const char* what : {"step", "go"}) {
        SCOPED_TRACE(what);
        // Each pass uses its own simulator, destroyed when the pass ends, and reconnects the
        // fixture's link to it.
        SimulatorProcess fresh{{"--virtual-time"}};
        ASSERT_EQ(link.OpenEth(fresh.Address()), 0);
        link.ReportConnection();
        host.panesHidden = 0;
        ASSERT_TRUE(control.StartDebugging());
        ASSERT_TRUE(WaitForStop());
        // Killing the process mid-session makes the next step or go find the connection gone.
        fresh.Kill();
        host.log.clear();
        auto started = std::chrono::steady_clock::now();
        if (std::string(what) == "step")
            control.Step(StepKind::Over);
        else
            control.Go();
        // The loss must be noticed within two seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(control.State(), DebugState::Disconnected);
        EXPECT_EQ(host.panesHidden, 1);
        EXPECT_NE(host.log.find("Debug mode ended: the connection to the controller was lost."),
                  std::string::npos)
            << host.log;
        EXPECT_FALSE(control.CanGo());
    }
}

// A breakpoint on a line without code could never stop: the simulator puts it
// on the next line with code and says which, and the IDE's list follows.
TEST_F(DebugControlTest, ABreakpointOnALineWithoutCodeStopsOnTheNextLineWithCode) {
    const std::string main = dir.File("main.bas");
    ASSERT_TRUE(session.ToggleBreakpoint(main, 22)); // SUB MoveTo's header
    ASSERT_TRUE(control.StartDebugging());
    EXPECT_NE(host.log.find("main.bas line 23 holds no code: the breakpoint moves to line 25."),
              std::string::npos)
        << host.log;
    ASSERT_EQ(project.Breakpoints().size(), 1u);
    EXPECT_EQ(project.Breakpoints()[0].line, 24);
    ASSERT_TRUE(WaitForStop());
    control.Go();
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:25");

    // F9 on the header again takes the breakpoint away; one on the blank line
    // before the report label stops at the report's first statement.
    EXPECT_TRUE(session.ToggleBreakpoint(main, 22));
    EXPECT_TRUE(project.Breakpoints().empty());
    EXPECT_TRUE(session.ToggleBreakpoint(main, 17));
    ASSERT_EQ(project.Breakpoints().size(), 1u);
    EXPECT_EQ(project.Breakpoints()[0].line, 19);
    control.Go();
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:20");
}

} // namespace
