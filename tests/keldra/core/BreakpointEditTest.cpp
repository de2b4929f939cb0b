/*
 * Tests CBreakpointEdit, a working copy of the project's breakpoint list whose Apply method writes
 * the edited copy back to the project and, while debugging, to the controller. The fixture opens
 * the demo project and connects a CControllerLink and a CDebugSession to FakeTvl. The cases read
 * tvl.calls as the text of each library call made, and set tvl.fail to give named calls a failure
 * code. Reset rebuilds the same three breakpoints and saves the project, so the modified flag
 * reflects only what Apply does. When asked, it also enters debug mode over a loopback Ethernet
 * link, then clears the recorded calls so only Apply's calls are compared. Breakpoint lines are
 * stored zero-based and shown one-based.
 */
#include "debugger/CBreakpointEdit.h"

#include "FakeProjectHost.h"
#include "FakeTvl.h"
#include "TempDir.h"
#include "controller/CControllerLink.h"
#include "debugger/CDebugSession.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// What a breakpoint of main.bas looks like in the project: line, enabled, condition, hit count.
using Row = std::tuple<int, int, std::string, int>;

class BreakpointEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.SetHost(&projectHost);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        // These values go into the fake's specification record, which is read when Reset connects.
        tvl.specRecord.taskSlots = 5;
        tvl.specRecord.maxBreakpoints = 8;
    }
    // Before every case: enabled on line 3 (condition "i = 2"), disabled on line 5,
    // enabled on line 7; the project saved.
    void Reset(bool debugging) {
        // Leaves any debug session from the previous case, so each case enters debug mode only
        // when it asks to.
        if (session.IsDebugging())
            session.Leave();
        project.ClearBreakpoints();
        for (int line : {3, 5, 7})
            project.AddBreakpoint(path, line);
        project.SetBreakpointEnabled(path, 5, false);
        // The last argument is the hit count, which matches the fourth field of Row.
        project.SetBreakpointCondition(path, 3, "i = 2", 0);
        if (debugging) {
            // The link connects only once; later cases reuse the open connection.
            if (!link.IsConnected()) {
                ASSERT_EQ(link.OpenEth("127.0.0.1:5503"), 0);
                link.ReportConnection();
            }
            ASSERT_TRUE(session.Enter());
        }
        ASSERT_TRUE(project.SaveProject());
        tvl.calls.clear();
        tvl.fail.clear();
    }
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (const Breakpoint& bp : project.Breakpoints())
            rows.emplace_back(bp.line, bp.enabled, bp.condition, bp.hitCount);
        return rows;
    }

    TempDir dir;
    std::string path = dir.File("main.bas");
    FakeTvl tvl;
    FakeProjectHost projectHost;
    CLangTable lang;
    CProject project;
    CControllerLink link{project, lang, nullptr, FakeTvl::Api()};
    CDebugSession session{link, project, lang, nullptr};
};

TEST_F(BreakpointEditTest, RowsNameTheFileAndTheOneBasedLine) {
    Reset(false);
    CBreakpointEdit edit(project.Breakpoints());
    ASSERT_EQ(edit.Count(), 3u);
    EXPECT_EQ(edit.RowText(0), "main.bas,line:4");
    EXPECT_EQ(edit.PathText(2), path + ",line:8");
    EXPECT_FALSE(edit.IsChecked(1));
    EXPECT_TRUE(edit.IsChecked(2));
    EXPECT_EQ(CBreakpointEdit({{"C:\\work\\demo\\Main.bas", 0, 1, {}, 0}}).RowText(0),
              "Main.bas,line:1");
}

TEST_F(BreakpointEditTest, OkHandsTheCopyToTheProjectAndTheControllerWhileDebugging) {
    struct Case {
        const char* name;
        bool debugging;
        std::function<void(CBreakpointEdit&)> edit;
        std::vector<Row> expected;
        std::vector<std::string> calls;
        bool modified;
    };
    const std::vector<Row> unchanged = {{3, 1, "i = 2", 0}, {5, 0, "", 0}, {7, 1, "", 0}};
    // Apply compares the final copy with the original, so a box unchecked and then checked again
    // changes nothing. Outside debug mode, and for condition changes on disabled breakpoints,
    // nothing reaches the controller. While debugging, enabling or removing breakpoints sends
    // BreakClear and then re-adds each enabled breakpoint, followed by its condition. A condition
    // change alone on an enabled breakpoint sends just one BreakSetCondition.
    const Case cases[] = {
        {"nothing changed", false, [](CBreakpointEdit&) {}, unchanged, {}, false},
        {"a box unchecked and checked again",
         true,
         [](CBreakpointEdit& e) {
             e.SetChecked(0, false);
             e.SetChecked(0, true);
         },
         unchanged,
         {},
         false},
        {"unchecked",
         false,
         [](CBreakpointEdit& e) { e.SetChecked(2, false); },
         {{3, 1, "i = 2", 0}, {5, 0, "", 0}, {7, 0, "", 0}},
         {},
         true},
        {"unchecked and checked while debugging",
         true,
         [](CBreakpointEdit& e) {
             e.SetChecked(2, false);
             e.SetChecked(1, true);
         },
         {{3, 1, "i = 2", 0}, {5, 1, "", 0}, {7, 0, "", 0}},
         {"BreakClear", "BreakAdd main 3", "BreakSetCondition main 3 [i = 2] 0", "BreakAdd main 5"},
         true},
        {"removed",
         true,
         [](CBreakpointEdit& e) { e.Remove(1); },
         {{3, 1, "i = 2", 0}, {7, 1, "", 0}},
         {"BreakClear", "BreakAdd main 3", "BreakSetCondition main 3 [i = 2] 0", "BreakAdd main 7"},
         true},
        {"all removed", true, [](CBreakpointEdit& e) { e.RemoveAll(); }, {}, {"BreakClear"}, true},
        {"a condition and a hit count while debugging",
         true,
         [](CBreakpointEdit& e) { e.SetCondition(2, "n > 3", 5); },
         {{3, 1, "i = 2", 0}, {5, 0, "", 0}, {7, 1, "n > 3", 5}},
         {"BreakSetCondition main 7 [n > 3] 5"},
         true},
        {"a condition cleared",
         false,
         [](CBreakpointEdit& e) { e.SetCondition(0, "", 0); },
         {{3, 1, "", 0}, {5, 0, "", 0}, {7, 1, "", 0}},
         {},
         true},
        {"a condition of a disabled breakpoint is kept for later",
         true,
         [](CBreakpointEdit& e) { e.SetCondition(1, "k = 1", 0); },
         {{3, 1, "i = 2", 0}, {5, 0, "k = 1", 0}, {7, 1, "", 0}},
         {},
         true},
        {"checked with a new condition: the controller checks it once enabled",
         true,
         [](CBreakpointEdit& e) {
             e.SetChecked(1, true);
             e.SetCondition(1, "k = 1", 2);
         },
         {{3, 1, "i = 2", 0}, {5, 1, "k = 1", 2}, {7, 1, "", 0}},
         {"BreakClear", "BreakAdd main 3", "BreakSetCondition main 3 [i = 2] 0", "BreakAdd main 5",
          "BreakAdd main 7", "BreakSetCondition main 5 [k = 1] 2"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.debugging);
        CBreakpointEdit edit(project.Breakpoints());
        c.edit(edit);
        // Every case here is expected to be applied; the refusal path is tested separately below.
        CBreakpointEdit::Result result = edit.Apply(project, session);
        EXPECT_TRUE(result.applied);
        EXPECT_EQ(Rows(), c.expected);
        EXPECT_EQ(tvl.calls, c.calls);
        EXPECT_EQ(project.IsModified(), c.modified);
    }
}

TEST_F(BreakpointEditTest, ARefusedConditionLeavesTheProjectAsItWasAndNamesTheRow) {
    Reset(true);
    const std::vector<Row> before = Rows();
    // The fake refuses every BreakSetCondition with code 2000 and reports conditionMessage as its
    // reason.
    tvl.fail = {{"BreakSetCondition", 2000}};
    tvl.conditionMessage = "ERROR 2000: syntax error, file:\"main.bas\" line:8";
    CBreakpointEdit edit(project.Breakpoints());
    edit.Remove(1);
    edit.SetCondition(1, "n = = 3", 0);
    CBreakpointEdit::Result result = edit.Apply(project, session);
    EXPECT_FALSE(result.applied);
    // refusedRow indexes the edited copy, not the project's list.
    EXPECT_EQ(result.refusedRow, 1);
    EXPECT_EQ(result.message, tvl.conditionMessage);
    EXPECT_EQ(Rows(), before);
    // The controller holds the project's breakpoints again.
    EXPECT_EQ(tvl.calls.back(), "BreakAdd main 7");

    // Outside debug mode nobody checks: the condition is kept for the controller to read later.
    Reset(false);
    // The same refusal is set up, but outside debug mode no condition is sent, so nothing can be
    // refused.
    tvl.fail = {{"BreakSetCondition", 2000}};
    CBreakpointEdit offline(project.Breakpoints());
    offline.SetCondition(0, "n = = 3", 0);
    EXPECT_TRUE(offline.Apply(project, session).applied);
    EXPECT_EQ(project.Breakpoints()[0].condition, "n = = 3");
}

} // namespace
