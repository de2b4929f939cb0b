/*
 * Exercises CDebugSession against tvl, which records each library call as a string in tvl.calls
 * and answers from tables the tests fill (replies, words, tasks, fail, placedLines). Each test
 * opens the demo project and connects the link when it needs the controller. It may also store a
 * program image, so that file indices resolve to the names f0.bas, f1.bas and so on. The session
 * reports to RecordingDebugHost, whose counters and log the tests check. Enter succeeds only after
 * Connect, and breakpoints, watches and conditions reach the controller only while debugging, so
 * the order of these calls in each test matters.
 */
#include "debugger/CDebugSession.h"

#include "FakeProjectHost.h"
#include "FakeTvl.h"
#include "TempDir.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <gtest/gtest.h>

namespace {

// Counts each callback and joins every log line, so tests can check how often debug mode ended,
// the program stopped or breakpoints moved.
class RecordingDebugHost : public IDebugHost {
public:
    void Log(const std::string& text) override { log += text; }
    void DebugModeEnded() override { ++debugEnded; }
    void ProgramStopped() override { ++stops; }
    void BreakpointsMoved() override { ++moves; }
    std::string log;
    int debugEnded = 0;
    int stops = 0;
    int moves = 0;
};

class DebugSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang.SetMessageHandler([this](const std::string& text, int, int) {
            shown.push_back(text);
            return kIdOk;
        });
        project.SetHost(&projectHost);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        // Five task slots and a limit of eight breakpoints; the eight reappears in the full-table
        // message.
        tvl.specRecord.taskSlots = 5;
        tvl.specRecord.maxBreakpoints = 8;
    }
    void Connect() {
        ASSERT_EQ(link.OpenEth("127.0.0.1:5503"), 0);
        link.ReportConnection();
    }
    // A stored program of BASIC files f0.bas, f1.bas, ...
    void StoreProgram(int files) {
        // The image is 64 bytes plus 36 per file, with the file count at offset 12 and each name
        // at its entry's start. Three files give 172 bytes, with f1.bas at offset 100. The link
        // reads the image back, so Connect must come first.
        tvl.image.assign(64 + 36 * files, 0);
        tvl.image[0] = 'T', tvl.image[1] = 'V', tvl.image[2] = 'J';
        ProjectImage::PutU16(tvl.image.data() + 12, static_cast<unsigned>(files));
        for (int i = 0; i < files; ++i) {
            uint8_t* entry = tvl.image.data() + 64 + 36 * i;
            std::string name = "f" + std::to_string(i) + ".bas";
            std::memcpy(entry, name.c_str(), name.size());
            entry[26] = 1;
        }
        ASSERT_EQ(link.ReadControllerImage(), 0);
    }
    // The project's breakpoints: line and enabled flag, in the list's order.
    std::vector<std::pair<int, int>> Lines() const {
        // The enabled flag becomes 0 or 1, so the list reads as {line, enabled} pairs in the
        // project's order.
        std::vector<std::pair<int, int>> out;
        for (const Breakpoint& bp : project.Breakpoints())
            out.push_back({bp.line, bp.enabled});
        return out;
    }
    bool Called(const std::string& call) const {
        return std::find(tvl.calls.begin(), tvl.calls.end(), call) != tvl.calls.end();
    }

    TempDir dir;
    FakeTvl tvl;
    FakeProjectHost projectHost;
    RecordingDebugHost host;
    CLangTable lang;
    CProject project;
    CControllerLink link{project, lang, nullptr, FakeTvl::Api()};
    CDebugSession session{link, project, lang, &host};
    std::vector<std::string> shown;
};

TEST_F(DebugSessionTest, BreakpointsAreNamedAsTheControllerKnowsTheFiles) {
    Connect();
    // Only the calls made by the breakpoint requests below are kept.
    tvl.calls.clear();
    int placed = 0;
    EXPECT_EQ(session.AddBreak(dir.File("main.bas"), 4, placed), 0);
    EXPECT_EQ(session.AddBreak(dir.File("lib.tvb"), 2, placed), 0);
    // A path outside the project directory returns 0 but sends nothing, as the expected calls
    // show.
    EXPECT_EQ(session.AddBreak("/elsewhere/main.bas", 4, placed), 0);
    EXPECT_EQ(session.DeleteBreak(dir.File("MAIN.BAS"), 4), 0);
    EXPECT_EQ(session.DeleteBreak("/elsewhere/main.bas", 4), 0);
    // Files are named without a .bas extension but keep other extensions such as .tvb, and the
    // name keeps the case the caller gave.
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakAdd main 4", "BreakAdd lib.tvb 2",
                                                   "BreakDel MAIN 4"}));
}

TEST_F(DebugSessionTest, AFullBreakpointTableIsShownWithTheControllersMaximum) {
    Connect();
    // The translated message replaces the built-in text for the full-table case.
    dir.Write("lang.dat",
              "[Dialog]\nThe breakpoints count more the controller max support=Zu viele "
              "Haltepunkte\n");
    ASSERT_TRUE(lang.Load(dir.File("lang.dat")));
    tvl.fail = {{"BreakAdd", TVL_ERR_BREAK_TABLE_FULL}};
    int placed = 0;
    EXPECT_EQ(session.AddBreak(dir.File("main.bas"), 4, placed), TVL_ERR_BREAK_TABLE_FULL);
    // A full table is shown as a box with the controller's maximum appended, and nothing is
    // logged.
    EXPECT_EQ(shown, std::vector<std::string>{"Zu viele Haltepunkte(8)."});
    EXPECT_EQ(host.log.find("add break failed"), std::string::npos);

    // Any other failure is logged with the one-based line (4 becomes 5) and raises no box; placed
    // holds the requested line.
    tvl.fail = {{"BreakAdd", 3220}};
    EXPECT_EQ(session.AddBreak(dir.File("main.bas"), 4, placed), 3220);
    EXPECT_EQ(placed, 4);
    EXPECT_EQ(host.log, "file:main.bas line:5 add break failed:3220.\r\n");
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(DebugSessionTest, ResendClearsAndSendsTheEnabledBreakpointsInOrder) {
    session.ToggleBreakpoint(dir.File("b.bas"), 9);
    session.ToggleBreakpoint(dir.File("a.bas"), 1);
    session.ToggleBreakpoint(dir.File("a.bas"), 2);
    session.EnableBreakpoint(dir.File("a.bas"), 1, false);
    Connect();
    tvl.calls.clear();
    session.ResendBreaks();
    // The table is cleared first, then the enabled breakpoints follow in the order they were
    // added.
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakClear", "BreakAdd b 9", "BreakAdd a 2"}));
}

TEST_F(DebugSessionTest, TheProjectSendsBreakpointsOnlyWhileDebugging) {
    Connect();
    tvl.calls.clear();
    session.ToggleBreakpoint(dir.File("main.bas"), 3);
    // Outside debug mode, a toggle changes only the project.
    EXPECT_TRUE(tvl.calls.empty());
    ASSERT_TRUE(session.Enter());
    session.ToggleBreakpoint(dir.File("main.bas"), 7);
    session.EnableBreakpoint(dir.File("main.bas"), 3, false);
    // Disabling a breakpoint while debugging deletes it on the controller.
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakAdd main 7", "BreakDel main 3"}));
}

TEST_F(DebugSessionTest, ConditionsGoToTheControllerWithTheirBreakpointAndRefusalsChangeNothing) {
    session.ToggleBreakpoint(dir.File("main.bas"), 3);
    session.ToggleBreakpoint(dir.File("main.bas"), 5);
    std::string error;
    // Outside debug mode the project keeps it; the controller hears of it when debugging starts.
    ASSERT_TRUE(session.SetBreakpointCondition(dir.File("main.bas"), 3, "i = 5", 0, error));
    EXPECT_FALSE(session.SetBreakpointCondition(dir.File("main.bas"), 4, "i = 5", 0, error))
        << "no breakpoint there";
    Connect();
    tvl.calls.clear();
    ASSERT_TRUE(session.Enter());
    session.ResendBreaks();
    // Each condition is sent straight after its breakpoint's BreakAdd, together with its hit
    // count.
    EXPECT_EQ(tvl.calls,
              (std::vector<std::string>{"BreakClear", "BreakAdd main 3",
                                        "BreakSetCondition main 3 [i = 5] 0", "BreakAdd main 5"}));

    tvl.calls.clear();
    // An empty condition with a hit count of 5 still goes out and is stored on the breakpoint.
    ASSERT_TRUE(session.SetBreakpointCondition(dir.File("main.bas"), 5, "", 5, error));
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakSetCondition main 5 [] 5"}));
    EXPECT_EQ(project.Breakpoints()[1].hitCount, 5);

    tvl.fail = {{"BreakSetCondition", 2000}};
    tvl.conditionMessage = "ERROR 2000: syntax error, file:\"main.bas\" line:4";
    // A refused condition fills error with the controller's message and keeps the stored
    // condition.
    EXPECT_FALSE(session.SetBreakpointCondition(dir.File("main.bas"), 3, "i = = 5", 0, error));
    EXPECT_EQ(error, tvl.conditionMessage);
    EXPECT_EQ(project.Breakpoints()[0].condition, "i = 5");

    // Re-enabling a disabled breakpoint sends its condition again; an older controller's
    // refusal leaves a plain breakpoint and says so.
    session.EnableBreakpoint(dir.File("main.bas"), 3, false);
    tvl.fail = {{"BreakSetCondition", TVL_ERR_PROTOCOL_VERSION}};
    tvl.conditionMessage.clear();
    host.log.clear();
    tvl.calls.clear();
    session.EnableBreakpoint(dir.File("main.bas"), 3, true);
    EXPECT_EQ(tvl.calls,
              (std::vector<std::string>{"BreakAdd main 3", "BreakSetCondition main 3 [i = 5] 0"}));
    EXPECT_NE(host.log.find("line:4 condition refused: Error:1008,"), std::string::npos)
        << host.log;
}

TEST_F(DebugSessionTest, ThereIsOneWatchListAndTheProjectSavesIt) {
    EXPECT_TRUE(session.AddWatch("speed"));
    // The project refuses a watch that matches an existing one regardless of case.
    EXPECT_FALSE(project.AddWatch("SPEED"));
    EXPECT_TRUE(project.AddWatch("pos"));
    EXPECT_EQ(&project.Watches(), &session.Watches());
    EXPECT_EQ(session.Watches().Expressions(), (std::vector<std::string>{"speed", "pos"}));
    EXPECT_TRUE(project.IsModified());
    ASSERT_TRUE(project.SaveProject());
    CProject reader; // a project without a debugger keeps a list of its own
    ASSERT_TRUE(reader.OpenProject(dir.File("demo.tvp")));
    // The saved list comes back through demo.tvp in the same order.
    EXPECT_EQ(reader.Watches().Expressions(), (std::vector<std::string>{"speed", "pos"}));
    EXPECT_NE(&reader.Watches(), &session.Watches());
}

TEST_F(DebugSessionTest, DebugModeShowsAtMost200WatchesAndLeavingForgetsTheirValues) {
    EXPECT_FALSE(session.Enter()); // not connected
    for (int i = 0; i < 250; ++i)
        session.AddWatch("w" + std::to_string(i));
    Connect();
    // Nothing is shown until debug mode starts.
    EXPECT_EQ(session.ShownWatchCount(), 0u);
    ASSERT_TRUE(session.Enter());
    EXPECT_TRUE(session.IsDebugging());
    // Only the first 200 of the 250 watches are shown and evaluated, so w200 gets no value even
    // though a reply exists.
    EXPECT_EQ(session.ShownWatchCount(), 200u);
    EXPECT_EQ(session.TaskCount(), 5);
    // Slots without a program report line -1.
    EXPECT_EQ(session.Task(4).line, -1);

    tvl.replies = {{"?w0", "7"}, {"?w199", "8"}, {"?w200", "9"}};
    session.SetAttached(true);
    tvl.calls.clear();
    session.EvaluateWatches();
    EXPECT_EQ(tvl.calls.size(), 200u);
    EXPECT_DOUBLE_EQ(session.Watches().Entries()[199].value, 8);
    EXPECT_FALSE(session.Watches().Entries()[200].hasValue);

    tvl.calls.clear();
    link.Close(); // leaves debug mode while the handle still works
    EXPECT_FALSE(session.IsDebugging());
    EXPECT_EQ(host.debugEnded, 1);
    // Leaving keeps every watch but forgets its value.
    EXPECT_EQ(session.Watches().Size(), 250u);
    EXPECT_FALSE(session.Watches().Entries()[0].hasValue);
    // The state is read to tell whether the program is left paused.
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"GetState", "BreakClear", "Close"}));
}

TEST_F(DebugSessionTest, WatchesAreEvaluatedWhileAttachedAndFailuresKeepTheirReason) {
    Connect();
    ASSERT_TRUE(session.Enter());
    for (const char* watch : {"speed", "pos", "bad", "lost"})
        EXPECT_TRUE(session.AddWatch(watch));
    // Adding watches while not attached runs no Execute calls.
    EXPECT_TRUE(tvl.calls.end() ==
                std::find_if(tvl.calls.begin(), tvl.calls.end(),
                             [](const std::string& c) { return c.rfind("Execute ", 0) == 0; }))
        << "nothing is evaluated before the debugger attaches";
    tvl.replies = {{"?speed", "-0.25"}, {"?pos", "12"}, {"?bad", "unknown name"}};
    session.SetAttached(true);
    session.EvaluateWatches();
    const auto& w = session.Watches().Entries();
    EXPECT_DOUBLE_EQ(w[0].value, -0.25);
    EXPECT_TRUE(w[0].hasValue);
    EXPECT_FALSE(w[0].error);
    EXPECT_DOUBLE_EQ(w[1].value, 12);
    EXPECT_TRUE(w[2].error);
    EXPECT_FALSE(w[2].hasValue);
    // A reply that is not a number marks the watch as an error; its text is the query followed by
    // the reply.
    EXPECT_EQ(w[2].errorText, "?bad: unknown name");

    // A refused query marks the entry with the controller's reason and keeps its old value.
    tvl.fail = {{"Execute", 3017}};
    // The refusal text loses its trailing line break in errorText.
    tvl.refusals = {{"?speed", "ERROR 3017: unknown word\r\n"}};
    session.EvaluateWatches();
    EXPECT_TRUE(w[0].error);
    EXPECT_EQ(w[0].errorText, "?speed: ERROR 3017: unknown word");
    EXPECT_DOUBLE_EQ(w[0].value, -0.25);
    tvl.fail.clear();

    // Editing evaluates again at once while attached.
    tvl.replies["?pos*2"] = "24";
    // The lookup ignores case, so POS finds pos. Renaming while attached evaluates the new
    // expression.
    EXPECT_TRUE(session.RenameWatch("POS", "pos*2"));
    EXPECT_DOUBLE_EQ(session.Watches().Entries()[1].value, 24);
    EXPECT_FALSE(session.RenameWatch("nothing", "x"));
    // TakeFlag reports the flag and clears it, so a second take returns false.
    EXPECT_TRUE(session.TakeFlag(CDebugSession::WatchesChanged));
    EXPECT_FALSE(session.TakeFlag(CDebugSession::WatchesChanged));
}

TEST_F(DebugSessionTest, TheCurrentFileIsToldToTheControllerOnEveryCall) {
    Connect();
    StoreProgram(3);
    tvl.calls.clear();
    // Each call sends the file's index in the stored program: f1.bas is 1, and a file not in the
    // program sends -1.
    session.SetCurrentFile("f1.bas");
    session.SetCurrentFile("other.bas");
    EXPECT_EQ(session.CurrentFileIndex(), -1);
    EXPECT_EQ(tvl.calls,
              (std::vector<std::string>{"ExecuteNoAck file_port=1", "ExecuteNoAck file_port=-1"}));
}

TEST_F(DebugSessionTest, HoverValuesComeFromTheStoppedProgramOnly) {
    Connect();
    StoreProgram(2);
    session.SetCurrentFile("f1.bas");
    tvl.words = {{"speed", {TVL_STRTYPE_VALUE, 2.5}},
                 {"units", {TVL_STRTYPE_PARAMETER, 0}},
                 {"move", {TVL_STRTYPE_LABEL, 0}}};
    std::string text;
    ASSERT_TRUE(session.Enter());
    // Before attaching, nothing is asked of the controller.
    EXPECT_FALSE(session.HoverValue("speed", text)); // running: nothing is asked
    session.SetAttached(true);
    tvl.calls.clear();
    struct Case {
        const char* word;
        bool found;
        const char* text;
    };
    // A value word shows four decimals and a parameter shows Parameter; a label or an unknown word
    // finds nothing.
    for (const Case& c : {Case{"speed", true, "2.5000"}, Case{"units", true, "Parameter"},
                          Case{"move", false, ""}, Case{"unknown", false, ""}}) {
        text.clear();
        EXPECT_EQ(session.HoverValue(c.word, text), c.found) << c.word;
        EXPECT_EQ(text, c.text) << c.word;
    }
    // Queries carry the current file's index, 1 here.
    EXPECT_TRUE(Called("GetStringType speed 1"));
}

TEST_F(DebugSessionTest, TasksStackAndLocalsFollowTheController) {
    Connect();
    StoreProgram(2);
    ASSERT_TRUE(session.Enter());
    tvl.tasks[1] = {3, 1, 2, 14, {"", "move_to"}, {{"a", 1.5}, {"b", -2}}};
    tvl.tasks[3] = {0, 7, 0, 4, {}, {}}; // idle but holds a program; file 7 is not in the table
    session.RefreshTasks();
    // Tasks 1 and 3 are listed. File 7 has no name in the two-file table, so it is shown as lib7.
    EXPECT_EQ(session.ListedTasks(), (std::vector<int>{1, 3}));
    EXPECT_EQ(session.Task(1).fileName, "f1.bas");
    EXPECT_EQ(session.Task(3).fileName, "lib7");
    EXPECT_TRUE(session.TakeFlag(CDebugSession::TasksChanged));
    // Reading the same states again raises no TasksChanged.
    session.RefreshTasks();
    EXPECT_FALSE(session.TakeFlag(CDebugSession::TasksChanged));

    session.SetAttached(true);
    session.SelectTask(1);
    EXPECT_EQ(session.FindShownRow(), 0);
    EXPECT_FALSE(session.SelectedTaskIdle());
    const TaskSlot& slot = session.Task(1);
    EXPECT_EQ(slot.levels[1].subName, "move_to");
    EXPECT_EQ(slot.levels[1].line, 11);
    // A depth of 2 gives two levels, so the innermost is level 1.
    EXPECT_EQ(session.SelectedLevel(), 1); // the innermost level
    ASSERT_EQ(slot.levels[1].localCount, 2);
    EXPECT_EQ(slot.levels[1].locals[1].name, "b");
    EXPECT_DOUBLE_EQ(slot.levels[1].locals[1].value, -2);
    EXPECT_TRUE(session.SelectLevel(0));
    // Level 2 does not exist at a depth of 2, so the selection stays at 0.
    EXPECT_FALSE(session.SelectLevel(2));
    EXPECT_EQ(session.SelectedLevel(), 0);

    // A failed stack read empties the file names from that level on.
    tvl.fail = {{"GetTaskStackState", TVL_ERR_TIMEOUT}};
    session.RefreshStack();
    EXPECT_EQ(session.Task(1).levels[0].fileName, "");

    // A depth of 0 gives no levels and no locals.
    tvl.fail.clear();
    session.SelectTask(3);
    // A depth of 0 leaves no level to select, hence -1.
    EXPECT_EQ(session.SelectedLevel(), -1);
    EXPECT_EQ(session.Task(3).levels[0].localCount, 0);
    EXPECT_TRUE(session.SelectedTaskIdle());

    session.ReadStoppedTask(); // 0xFF: none, the selected task stands
    EXPECT_EQ(session.StoppedTask(), 3);
    tvl.stoppedTask = 1;
    session.ReadStoppedTask();
    EXPECT_EQ(session.StoppedTask(), 1);
}

TEST_F(DebugSessionTest, FollowingAttachesOnAStopAndDetachesWhenTheProgramRuns) {
    Connect();
    StoreProgram(2);
    session.AddWatch("n");
    tvl.replies = {{"?n", "5"}};
    // Before Enter, the paused state is ignored and no task is read.
    EXPECT_FALSE(session.Follow(kStatePaused)); // not debugging: nothing is read
    EXPECT_TRUE(tvl.calls.end() == std::find(tvl.calls.begin(), tvl.calls.end(), "GetTaskState 0"));
    ASSERT_TRUE(session.Enter());
    tvl.tasks[2] = {3, 1, 1, 6, {""}, {}};
    tvl.stoppedTask = 2;
    EXPECT_FALSE(session.Follow(kStateRunning));
    EXPECT_FALSE(session.IsAttached());
    // A pause attaches, selects the stopped task, tells the host once and evaluates the watches.
    EXPECT_TRUE(session.Follow(kStatePaused));
    EXPECT_TRUE(session.IsAttached());
    EXPECT_EQ(session.SelectedTask(), 2);
    EXPECT_EQ(host.stops, 1);
    EXPECT_DOUBLE_EQ(session.Watches().Entries()[0].value, 5);
    // Only the change from detached to attached counts; a second pause changes nothing.
    EXPECT_FALSE(session.Follow(kStatePaused)); // already attached
    EXPECT_EQ(host.stops, 1);
    EXPECT_FALSE(session.Follow(kStateRunning));
    EXPECT_FALSE(session.IsAttached());

    // A stop in a task that is not listed shows the first listed task.
    tvl.stoppedTask = 4;
    // An idle state also attaches. Stopped task 4 is not listed, so the first listed task, 2, is
    // kept.
    EXPECT_TRUE(session.Follow(kStateIdle));
    EXPECT_EQ(session.SelectedTask(), 2);
}

TEST_F(DebugSessionTest, RunningAndSteppingDetachSoThatTheNextStopIsPickedUp) {
    Connect();
    StoreProgram(2);
    ASSERT_TRUE(session.Enter());
    tvl.tasks[1] = {3, 1, 1, 3, {""}, {}};
    tvl.stoppedTask = 1;
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"go", [&] { session.Go(); }, {"Resume"}},
        {"step into", [&] { session.Step(StepKind::Into); }, {"StepRun 1 1 0 0"}},
        {"step over", [&] { session.Step(StepKind::Over); }, {"StepRun 1 2 0 0"}},
        {"step out", [&] { session.Step(StepKind::Out); }, {"StepRun 1 3 0 0"}},
        {"run to cursor",
         [&] { EXPECT_TRUE(session.RunToCursor(dir.File("f1.bas"), 8)); },
         {"StepRun 1 4 1 8"}},
        {"reset", [&] { session.ResetProgram(); }, {"Stop", "RunTpkFile", "BreakClear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case attaches first, so the detach checked afterwards comes from the action itself.
        ASSERT_TRUE(session.Follow(kStatePaused));
        EXPECT_TRUE(session.CanStep());
        tvl.calls.clear();
        c.run();
        EXPECT_EQ(tvl.calls, c.calls);
        EXPECT_FALSE(session.IsAttached());
    }
    EXPECT_FALSE(session.RunToCursor(dir.File("other.bas"), 1)); // not in the stored program
    EXPECT_FALSE(session.RunToCursor("/elsewhere/f1.bas", 1));   // outside the project
}

// A breakpoint set while debugging on a line without code goes to the next
// line with code; those set before debugging get there when debugging starts.
// An older controller cannot say where: our own compile of the files finds it.
TEST_F(DebugSessionTest, BreakpointsOnLinesWithoutCodeGoToTheNextLineWithCode) {
    const std::string main = dir.File("main.bas");
    dir.Write("main.bas", "' counts\n"    // 0
                          "\n"            // 1
                          "n = 1\n"       // 2
                          "\n"            // 3
                          "n = n + 1\n"   // 4
                          "' the end\n"); // 5
    ASSERT_TRUE(project.AddFile("main.bas"));
    // Outside debug mode nothing is known of the program: they stay.
    for (int line : {0, 3, 4, 5})
        session.ToggleBreakpoint(main, line);
    session.EnableBreakpoint(main, 3, false);
    std::string error;
    ASSERT_TRUE(session.SetBreakpointCondition(main, 0, "n > 0", 2, error));
    EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{0, 1}, {3, 0}, {4, 1}, {5, 1}}));

    Connect();
    ASSERT_TRUE(session.Enter());
    tvl.calls.clear();
    session.ResendBreaks();
    // The disabled one on line 4 is not sent and stays; the last has no line to go to.
    EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{2, 1}, {3, 0}, {4, 1}, {5, 1}}));
    EXPECT_EQ(project.Breakpoints()[0].condition, "n > 0")
        << "a moved breakpoint keeps its condition";
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakClear", "BreakAdd main 2",
                                                   "BreakSetCondition main 2 [n > 0] 2",
                                                   "BreakAdd main 4", "BreakAdd main 5"}));
    EXPECT_EQ(host.log,
              "main.bas line 1 holds no code: the breakpoint moves to line 3.\r\n"
              "main.bas line 6 holds no code, nor does any line after it: the program cannot "
              "stop there.\r\n");
    // A resend that moved breakpoints tells the host once.
    EXPECT_EQ(host.moves, 1);

    // While debugging: F9 on a blank line sets the breakpoint on the next line with
    // code, and F9 there again takes it away.
    project.ClearBreakpoints();
    host.log.clear();
    tvl.calls.clear();
    EXPECT_TRUE(session.ToggleBreakpoint(main, 1));
    EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(tvl.calls, std::vector<std::string>{"BreakAdd main 2"});
    EXPECT_EQ(host.log, "main.bas line 2 holds no code: the breakpoint moves to line 3.\r\n");
    EXPECT_TRUE(session.ToggleBreakpoint(main, 1));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(tvl.calls.back(), "BreakDel main 2");
}

// A controller that places breakpoints itself is the one truth of which line
// holds code: the session follows its answers and compiles nothing (every
// line of the file on disk holds code here, the controller says otherwise).
TEST_F(DebugSessionTest, TheControllerSaysWhereEachBreakpointGoes) {
    const std::string main = dir.File("main.bas");
    dir.Write("main.bas", "a = 1\nb = 2\nc = 3\nd = 4\ne = 5\nf = 6\n");
    ASSERT_TRUE(project.AddFile("main.bas"));
    tvl.placesBreakpoints = true;
    // Keys are file and requested line, and each value is where the controller places it, with -1
    // meaning nowhere.
    tvl.placedLines = {{"main 0", 2}, {"main 3", 4}, {"main 5", -1}, {"main 1", 3}};
    for (int line : {0, 1, 3, 4, 5})
        session.ToggleBreakpoint(main, line);
    session.EnableBreakpoint(main, 1, false);
    session.EnableBreakpoint(main, 4, false);
    std::string error;
    ASSERT_TRUE(session.SetBreakpointCondition(main, 0, "a > 0", 2, error));
    Connect();
    ASSERT_TRUE(session.Enter());
    tvl.calls.clear();
    session.ResendBreaks();
    // Line 3's joins the disabled one on line 4, which stays disabled there.
    EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}, {4, 0}, {5, 1}}));
    EXPECT_EQ(project.Breakpoints()[0].condition, "a > 0");
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{
                             "BreakClear", "BreakAdd main 0", "BreakSetCondition main 2 [a > 0] 2",
                             "BreakAdd main 3", "BreakDel main 4", "BreakAdd main 5"}));
    EXPECT_EQ(host.log,
              "main.bas line 1 holds no code: the breakpoint moves to line 3.\r\n"
              "main.bas line 4 holds no code: its breakpoint joins the one on line 5.\r\n"
              "main.bas line 6 holds no code, nor does any line after it: the program cannot "
              "stop there.\r\n");
    // One notice covers the whole resend.
    EXPECT_EQ(host.moves, 1);

    // Enabling the one on line 1 sends it where the controller puts it.
    host.log.clear();
    tvl.calls.clear();
    ASSERT_TRUE(session.EnableBreakpoint(main, 1, true));
    EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {4, 0}, {5, 1}}));
    EXPECT_EQ(tvl.calls, std::vector<std::string>{"BreakAdd main 1"});
    EXPECT_EQ(host.moves, 2);

    // F9 while debugging: the breakpoint goes where the controller says, and F9
    // on the same line again takes it away.
    session.ClearBreakpoints();
    host.log.clear();
    tvl.calls.clear();
    EXPECT_TRUE(session.ToggleBreakpoint(main, 1));
    EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(host.log, "main.bas line 2 holds no code: the breakpoint moves to line 4.\r\n");
    EXPECT_TRUE(session.ToggleBreakpoint(main, 1));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(tvl.calls,
              (std::vector<std::string>{"BreakAdd main 1", "BreakAdd main 1", "BreakDel main 3"}));
}

// A project opened while debugging brings its breakpoints to the controller.
TEST_F(DebugSessionTest, AProjectOpenedWhileDebuggingSendsItsBreakpoints) {
    dir.Write("other.tvp", "[Controller]\nFiles=1\nBreaks=2\n[FileList]\nFile1=a.bas\n"
                           "[BreakList]\nBreakFile1=a.bas\nBreakLine1=3\nBreakValid1=1\n"
                           "BreakFile2=a.bas\nBreakLine2=5\nBreakValid2=0\n");
    Connect();
    ASSERT_TRUE(session.Enter());
    tvl.calls.clear();
    ASSERT_TRUE(project.OpenProject(dir.File("other.tvp")));
    // Opening while debugging clears the table and sends only enabled breakpoints, so the one with
    // BreakValid2=0 stays out.
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakClear", "BreakAdd a 3"}));
}

} // namespace
