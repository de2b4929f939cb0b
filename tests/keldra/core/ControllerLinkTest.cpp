#include "controller/CControllerLink.h"

#include "FakeProjectHost.h"
#include "FakeTvl.h"
#include "TempDir.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <gtest/gtest.h>

namespace {

class RecordingHost : public IControllerHost {
public:
    void Log(const std::string& text) override { log += text; }
    void DebugModeEnded() override { ++debugEnded; }
    std::string log;
    int debugEnded = 0;
};

class ControllerLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang.SetMessageHandler([this](const std::string& text, int, int) {
            shown.push_back(text);
            return kIdOk;
        });
        project.SetHost(&projectHost);
        project.SetController(&link.ProjectSide());
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        tvl.specRecord.taskSlots = 5;
        tvl.specRecord.maxBreakpoints = 8;
        tvl.typeText = "TVL-RHX";
    }
    void Connect() {
        ASSERT_EQ(link.OpenEth("127.0.0.1:5503"), 0);
        link.ReportConnection();
    }
    // An image whose entries have the given types, named f0, f1, ...
    static std::vector<uint8_t> ImageOf(const std::vector<int>& types) {
        std::vector<uint8_t> image(64 + 36 * types.size(), 0);
        image[0] = 'T', image[1] = 'V', image[2] = 'J';
        ProjectImage::PutU16(image.data() + 12, static_cast<unsigned>(types.size()));
        for (size_t i = 0; i < types.size(); ++i) {
            uint8_t* entry = image.data() + 64 + 36 * i;
            std::string name = "f" + std::to_string(i) + (types[i] == 1 ? ".bas" : ".x");
            std::memcpy(entry, name.c_str(), name.size());
            entry[26] = static_cast<uint8_t>(types[i]);
            entry[27] = static_cast<uint8_t>(i == 0 ? 0 : -1);
        }
        return image;
    }

    TempDir dir;
    FakeTvl tvl;
    FakeProjectHost projectHost;
    RecordingHost host;
    CLangTable lang;
    CProject project;
    CControllerLink link{project, lang, &host, FakeTvl::Api()};
    std::vector<std::string> shown;
};

TEST_F(ControllerLinkTest, AfterConnectReportsTheControllerAndChecksTheSeries) {
    struct Case {
        uint32_t hardId;
        bool kept;
    };
    for (Case c :
         {Case{3500, true}, Case{2500, false}, Case{4000, false}, Case{0x10000 | 3999, true}}) {
        SCOPED_TRACE(c.hardId);
        tvl.hardId = c.hardId;
        host.log.clear();
        Connect();
        std::string connected = "Connected to Controller:TVL-RHX Version:2.50-20160301.\r\n";
        if (c.kept) {
            EXPECT_EQ(host.log, connected);
            EXPECT_TRUE(link.IsConnected());
        } else {
            EXPECT_EQ(host.log,
                      connected + "Controller is not RHX, Only Connect to RHX series.\r\n");
            EXPECT_FALSE(link.IsConnected());
        }
    }
}

TEST_F(ControllerLinkTest, AfterConnectReportsLockAndPendingErrorAndStopsSilentlyOnFailedReads) {
    tvl.specRecord.locked = 1;
    tvl.pendingError = 3012;
    tvl.descriptions[3012] = "array index out of range";
    Connect();
    EXPECT_EQ(host.log, "Connected to Controller:TVL-RHX Version:2.50-20160301.\r\n"
                        "Controller is locked, can not be modified.\r\n"
                        "array index out of range\r\n");
    EXPECT_TRUE(link.IsLocked());

    tvl.pendingError = 77; // no description
    host.log.clear();
    link.ReportControllerError();
    EXPECT_EQ(host.log, "Error:77\r\n");

    for (const char* failing : {"GetSysSpecification", "GetSoftVersion"}) {
        tvl.fail = {{failing, TVL_ERR_TIMEOUT}};
        host.log.clear();
        Connect();
        EXPECT_EQ(host.log, "") << failing;
        EXPECT_TRUE(link.IsConnected()) << failing;
        EXPECT_FLOAT_EQ(link.SoftVersion(), 1.0f);
        EXPECT_EQ(link.FirmwareDate(), 0u);
    }
    tvl.fail = {{"GetHardId", TVL_ERR_TIMEOUT}}; // an unreadable id is accepted
    Connect();
    EXPECT_TRUE(link.IsConnected());
}

TEST_F(ControllerLinkTest, TheInfoTableRenamesTheControllerPrefix) {
    dir.Write("lang.dat", "[Info]\nTVL=ABC\n");
    ASSERT_TRUE(lang.Load(dir.File("lang.dat")));
    tvl.typeText = "TVL-RHX/TVL";
    Connect();
    EXPECT_EQ(host.log, "Connected to Controller:ABC-RHX/ABC Version:2.50-20160301.\r\n");
}

TEST_F(ControllerLinkTest, OneFailedStateReadKeepsTheStateTwoCloseTheConnection) {
    EXPECT_EQ(link.GetStateText(), "UnConnected");
    EXPECT_EQ(link.PollState(), kStateNoController);
    ASSERT_EQ(link.OpenCom(3), 0);
    tvl.states = {1};
    EXPECT_EQ(link.PollState(), kStateRunning);
    EXPECT_EQ(link.GetStateText(), "COM3 - Running");

    tvl.fail = {{"GetState", TVL_ERR_TIMEOUT}};
    EXPECT_EQ(link.PollState(), kStateRunning);
    EXPECT_TRUE(link.IsConnected());
    tvl.fail.clear();
    EXPECT_EQ(link.PollState(), kStateRunning); // the count starts again after a good read
    tvl.fail = {{"GetState", TVL_ERR_TIMEOUT}};
    EXPECT_EQ(link.PollState(), kStateRunning);
    EXPECT_EQ(link.PollState(), kStateNoController);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(link.GetStateText(), "UnConnected");
}

TEST_F(ControllerLinkTest, StateTextNamesEveryStateThroughTheControlTable) {
    dir.Write("lang.dat", "[Control]\nPaused=Angehalten\n");
    ASSERT_TRUE(lang.Load(dir.File("lang.dat")));
    ASSERT_EQ(link.OpenEth("10.0.0.5"), 0);
    struct Case {
        uint8_t state;
        const char* text;
    };
    for (Case c : {Case{0, "10.0.0.5 - Idle"}, Case{3, "10.0.0.5 - Angehalten"},
                   Case{100, "10.0.0.5 - Error"}, Case{7, "10.0.0.5 - UnConnected"},
                   Case{1, "10.0.0.5 - Running"}}) {
        tvl.states = {c.state};
        link.PollState();
        EXPECT_EQ(link.GetStateText(), c.text);
    }
}

TEST_F(ControllerLinkTest, ErrorTextsUseTheDescriptionVerbatim) {
    tvl.descriptions[20002] = "no project 100% open";
    link.ReportError(0);
    link.ReportError(20002);
    link.ReportError(4242);
    EXPECT_EQ(host.log, "Error:20002,no project 100% open\r\nError:4242, Operate Failed!\r\n");
}

TEST_F(ControllerLinkTest, FileTableNumbersBasicFilesAndLibrariesOnly) {
    Connect();
    tvl.image = ImageOf({1, 4, 2, 1});
    ASSERT_EQ(link.ReadControllerImage(), 0);
    std::vector<int> indices;
    for (const ControllerFile& file : link.Files())
        indices.push_back(file.programIndex);
    EXPECT_EQ(indices, (std::vector<int>{0, -1, 1, 2}));
    EXPECT_EQ(link.Files()[0].autoRun, 0);
    EXPECT_EQ(link.Files()[1].autoRun, -1);
    EXPECT_EQ(link.FileIndexOf("F3.BAS"), 2);
    EXPECT_EQ(link.FileIndexOf("missing.bas"), -1);
    EXPECT_EQ(link.FileNameOf(1), "f2.x");
    EXPECT_EQ(link.FileNameOf(5), "");
    EXPECT_TRUE(link.TakeFlag(CControllerLink::TasksChanged));
    ASSERT_NE(link.ControllerImage(), nullptr);
    EXPECT_EQ(link.ControllerImage()->FileCount(), 4u);

    // A header announcing more entries than were sent reads only those sent.
    tvl.image = ImageOf({1, 1});
    ProjectImage::PutU16(tvl.image.data() + 12, 500);
    ASSERT_EQ(link.ReadControllerImage(), 0);
    EXPECT_EQ(link.Files().size(), 2u);

    tvl.fail = {{"UpCurTvjToMem", TVL_ERR_TIMEOUT}};
    EXPECT_EQ(link.ReadControllerImage(), TVL_ERR_TIMEOUT);
    EXPECT_EQ(link.Files().size(), 2u);
    EXPECT_TRUE(link.TakeFlag(CControllerLink::TasksChanged));
}

TEST_F(ControllerLinkTest, BreakpointsAreNamedAsTheControllerKnowsTheFiles) {
    Connect();
    tvl.calls.clear();
    EXPECT_EQ(link.AddBreak(dir.File("main.bas"), 4), 0);
    EXPECT_EQ(link.AddBreak(dir.File("lib.tvb"), 2), 0);
    EXPECT_EQ(link.AddBreak("/elsewhere/main.bas", 4), 0);
    EXPECT_EQ(link.DeleteBreak(dir.File("MAIN.BAS"), 4), 0);
    EXPECT_EQ(link.DeleteBreak("/elsewhere/main.bas", 4), 0);
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakAdd main 4", "BreakAdd lib.tvb 2",
                                                   "BreakDel MAIN 4"}));
}

TEST_F(ControllerLinkTest, AFullBreakpointTableIsShownWithTheControllersMaximum) {
    Connect();
    dir.Write("lang.dat",
              "[Dialog]\nThe breakpoints count more the controller max support=Zu viele "
              "Haltepunkte\n");
    ASSERT_TRUE(lang.Load(dir.File("lang.dat")));
    tvl.fail = {{"BreakAdd", TVL_ERR_BREAK_TABLE_FULL}};
    EXPECT_EQ(link.AddBreak(dir.File("main.bas"), 4), TVL_ERR_BREAK_TABLE_FULL);
    EXPECT_EQ(shown, std::vector<std::string>{"Zu viele Haltepunkte(8)."});
    EXPECT_EQ(host.log.find("add break failed"), std::string::npos);

    tvl.fail = {{"BreakAdd", 3220}};
    host.log.clear();
    EXPECT_EQ(link.AddBreak(dir.File("main.bas"), 4), 3220);
    EXPECT_EQ(host.log, "file:main.bas line:5 add break failed:3220.\r\n");
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ControllerLinkTest, ResendClearsAndSendsTheEnabledBreakpointsInOrder) {
    project.ToggleBreakpoint(dir.File("b.bas"), 9);
    project.ToggleBreakpoint(dir.File("a.bas"), 1);
    project.ToggleBreakpoint(dir.File("a.bas"), 2);
    project.SetBreakpointEnabled(dir.File("a.bas"), 1, false);
    Connect();
    tvl.calls.clear();
    link.ResendBreaks();
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakClear", "BreakAdd b 9", "BreakAdd a 2"}));
}

TEST_F(ControllerLinkTest, DebugModeCopiesAtMost200WatchesAndLeavingClearsAll) {
    EXPECT_FALSE(link.EnterDebug()); // not connected
    for (int i = 0; i < 250; ++i)
        project.AddWatch("w" + std::to_string(i));
    Connect();
    ASSERT_TRUE(link.EnterDebug());
    EXPECT_TRUE(link.IsDebugging());
    EXPECT_EQ(link.Watches().size(), 200u);
    EXPECT_EQ(link.Watches().back().expression, "w199");
    EXPECT_EQ(link.TaskCount(), 5);
    EXPECT_EQ(link.Task(4).line, -1);

    tvl.calls.clear();
    link.Close();
    EXPECT_FALSE(link.IsDebugging());
    EXPECT_EQ(host.debugEnded, 1);
    EXPECT_TRUE(link.Watches().empty());
    EXPECT_EQ(tvl.calls, (std::vector<std::string>{"BreakClear", "Close"}));
}

TEST_F(ControllerLinkTest, WatchesAreKeptOncePerExpressionAndEvaluatedWhileAttached) {
    Connect();
    ASSERT_TRUE(link.EnterDebug());
    EXPECT_TRUE(link.AddWatch("speed"));
    EXPECT_FALSE(link.AddWatch("SPEED"));
    EXPECT_TRUE(link.AddWatch("pos"));
    EXPECT_TRUE(link.AddWatch("bad"));
    EXPECT_TRUE(link.AddWatch("lost"));
    tvl.calls.clear();
    tvl.replies = {{"?speed", "-0.25"}, {"?pos", "12"}, {"?bad", "unknown name"}};
    link.SetAttached(true); // evaluates once the file changes; force it here
    link.EvaluateWatches();
    const auto& w = link.Watches();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_DOUBLE_EQ(w[0].value, -0.25);
    EXPECT_TRUE(w[0].hasValue);
    EXPECT_FALSE(w[0].error);
    EXPECT_DOUBLE_EQ(w[1].value, 12);
    EXPECT_TRUE(w[2].error);
    EXPECT_FALSE(w[2].hasValue);

    // A failed call marks the entry and keeps its old value.
    tvl.fail = {{"Execute", TVL_ERR_TIMEOUT}};
    link.EvaluateWatches();
    EXPECT_TRUE(link.Watches()[0].error);
    EXPECT_DOUBLE_EQ(link.Watches()[0].value, -0.25);
    tvl.fail.clear();

    EXPECT_TRUE(link.RenameWatch("POS", "pos*2"));
    EXPECT_FALSE(link.RenameWatch("nothing", "x"));
    EXPECT_TRUE(link.RemoveWatch("nothing"));
    EXPECT_TRUE(link.RemoveWatch("Speed"));
    EXPECT_EQ(link.Watches()[0].expression, "pos*2");
    link.ClearWatches();
    EXPECT_TRUE(link.Watches().empty());
    EXPECT_TRUE(link.TakeFlag(CControllerLink::WatchesChanged));
    EXPECT_FALSE(link.TakeFlag(CControllerLink::WatchesChanged));
}

TEST_F(ControllerLinkTest, TheCurrentFileIsToldToTheControllerOnEveryCall) {
    Connect();
    tvl.image = ImageOf({1, 4, 1});
    link.ReadControllerImage();
    tvl.calls.clear();
    link.SetCurrentFile("f2.bas");
    link.SetCurrentFile("other.bas");
    EXPECT_EQ(link.CurrentFileIndex(), -1);
    EXPECT_EQ(tvl.calls,
              (std::vector<std::string>{"ExecuteNoAck file_port=1", "ExecuteNoAck file_port=-1"}));
}

TEST_F(ControllerLinkTest, TheProjectMirrorsBreakpointsOnlyWhileDebugging) {
    Connect();
    tvl.calls.clear();
    project.ToggleBreakpoint(dir.File("main.bas"), 3);
    EXPECT_TRUE(tvl.calls.empty());
    ASSERT_TRUE(link.EnterDebug());
    project.ToggleBreakpoint(dir.File("main.bas"), 7);
    EXPECT_EQ(tvl.calls, std::vector<std::string>{"BreakAdd main 7"});
}

} // namespace

namespace {

TEST_F(ControllerLinkTest, TasksStackAndLocalsFollowTheController) {
    Connect();
    tvl.image = ImageOf({1, 1});
    link.ReadControllerImage();
    ASSERT_TRUE(link.EnterDebug());
    tvl.tasks[1] = {3, 1, 2, 14, {"", "move_to"}, {{"a", 1.5}, {"b", -2}}};
    tvl.tasks[3] = {0, 7, 0, 4, {}, {}}; // idle but holds a program; file 7 is not in the table
    link.RefreshTasks();
    EXPECT_EQ(link.ListedTasks(), (std::vector<int>{1, 3}));
    EXPECT_EQ(link.Task(1).fileName, "f1.bas");
    EXPECT_EQ(link.Task(3).fileName, "lib7");
    EXPECT_TRUE(link.TakeFlag(CControllerLink::TasksChanged));
    link.RefreshTasks();
    EXPECT_FALSE(link.TakeFlag(CControllerLink::TasksChanged));

    link.SetAttached(true);
    link.SelectTask(1);
    EXPECT_EQ(link.FindShownRow(), 0);
    EXPECT_FALSE(link.SelectedTaskIdle());
    const TaskSlot& slot = link.Task(1);
    EXPECT_EQ(slot.levels[1].subName, "move_to");
    EXPECT_EQ(slot.levels[1].line, 11);
    EXPECT_EQ(link.SelectedLevel(), 1); // the innermost level
    ASSERT_EQ(slot.levels[1].localCount, 2);
    EXPECT_EQ(slot.levels[1].locals[1].name, "b");
    EXPECT_DOUBLE_EQ(slot.levels[1].locals[1].value, -2);

    // A failed stack read empties the file names from that level on.
    tvl.fail = {{"GetTaskStackState", TVL_ERR_TIMEOUT}};
    link.RefreshStack();
    EXPECT_EQ(link.Task(1).levels[0].fileName, "");

    // A depth of 0 gives no levels and no locals.
    tvl.fail.clear();
    link.SelectTask(3);
    EXPECT_EQ(link.SelectedLevel(), -1);
    EXPECT_EQ(link.Task(3).levels[0].localCount, 0);
    EXPECT_TRUE(link.SelectedTaskIdle());

    link.ReadStoppedTask(); // 0xFF: none, the selected task stands
    EXPECT_EQ(link.StoppedTask(), 3);
    tvl.stoppedTask = 1;
    link.ReadStoppedTask();
    EXPECT_EQ(link.StoppedTask(), 1);
}

} // namespace
