// What the Task and Watch panes and the editor's values inline make of the
// debug session: row texts, the order of stack levels, choices and watch
// edits, and the values shown at the current line.
#include "debugger/CDebugSession.h"
#include "debugger/DebugPaneRows.h"
#include "debugger/InlineValues.h"

#include "FakeProjectHost.h"
#include "FakeTvl.h"
#include "TempDir.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace DebugPaneRows;

// The cases show the rules. Strings and text after a quote mark are skipped. A word followed by an
// opening parenthesis, even after a space as in VR (0), is left out. Repeats that differ only in
// case keep their first spelling. Text after a trailing underscore and newline is not read. At
// most eight names come back, so i is dropped from the last line.
TEST(InlineValuesTest, NamesOnALineAreWordsOutsideStringsAndCommentsNotCalled) {
    struct Case {
        const char* line;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"    target = part * 10\r\n", {"target", "part"}},
        {"MOVEABS(position) AXIS(axisNo)", {"position", "axisNo"}},
        {"PRINT \"part \"; part; \" at \"; DPOS(0)", {"PRINT", "part"}},
        {"cycles = cycles + 1 ' count cycles here", {"cycles"}},
        {"x = Y + x + y", {"x", "Y"}},
        {"a$ = \"open string", {"a$"}},
        {"' only a comment", {}},
        {"", {}},
        {"n = n + 1 _\nmore", {"n"}},
        {"VR (0) = speed", {"speed"}},
        {"a=1:b=2:c=3:d=4:e=5:f=6:g=7:h=8:i=9", {"a", "b", "c", "d", "e", "f", "g", "h"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InlineValues::NamesOnLine(c.line), c.names) << c.line;
}

// valueOf answers only for the three known names. Unknown words such as FOR, TO and PARTS drop
// out, each value gets four decimals, and a line with no known name gives an empty string.
TEST(InlineValuesTest, TheTextListsKnownValuesWithFourDecimalsAndLeavesOutTheRest) {
    const std::map<std::string, double> known{{"target", 40}, {"part", 4}, {"neg", -0.5}};
    auto valueOf = [&](const std::string& name, double& value) {
        auto at = known.find(name);
        if (at == known.end())
            return false;
        value = at->second;
        return true;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"target = part * 10", "target = 40.0000, part = 4.0000"},
        {"FOR part = 1 TO PARTS", "part = 4.0000"},
        {"y = neg", "neg = -0.5000"},
        {"PRINT \"target\"", ""},
        {"GOSUB report", ""},
    };
    for (auto [line, text] : cases)
        EXPECT_EQ(InlineValues::Text(line, valueOf), text) << line;
}

// A change of case alone still counts as a rename. Clearing an existing expression removes it, and
// typing on the empty row adds one.
TEST(WatchEditTest, WhatAnEditOfTheExpressionColumnDoes) {
    struct Case {
        const char* current;
        const char* typed;
        WatchEdit edit;
    };
    const Case cases[] = {
        {"speed", "speed*2", WatchEdit::Rename},
        {"speed", "SPEED", WatchEdit::Rename},
        {"speed", "speed", WatchEdit::None},
        {"speed", "", WatchEdit::Remove},
        {"", "pos", WatchEdit::Add},
        {"", "", WatchEdit::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyWatchEdit(c.current, c.typed), c.edit) << c.current << "->" << c.typed;
}

TEST(WatchEditTest, RenamingOntoAnotherWatchIsRefused) {
    CWatchList list;
    list.Add("a");
    list.Add("b");
    // A rename onto another watch's name is refused regardless of case, yet a watch may change the
    // case of its own name.
    EXPECT_FALSE(list.Rename("a", "B"));
    EXPECT_TRUE(list.Rename("a", "A"));
    EXPECT_EQ(list.Expressions(), (std::vector<std::string>{"A", "b"}));
}

class DebugPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.SetHost(&projectHost);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        // Five task slots bound the tasks the session can list.
        tvl.specRecord.taskSlots = 5;
        ASSERT_EQ(link.OpenEth("127.0.0.1:5503"), 0);
        link.ReportConnection();
        // A stored program of f0.bas and f1.bas, both open in the editor.
        tvl.image.assign(64 + 36 * 2, 0);
        tvl.image[0] = 'T', tvl.image[1] = 'V', tvl.image[2] = 'J';
        ProjectImage::PutU16(tvl.image.data() + 12, 2u);
        for (int i = 0; i < 2; ++i) {
            std::string name = "f" + std::to_string(i) + ".bas";
            std::memcpy(tvl.image.data() + 64 + 36 * i, name.c_str(), name.size());
            tvl.image[64 + 36 * i + 26] = 1;
            // The views lie outside the project directory, yet the tests expect them to take the
            // stopped line, so they are matched by file name.
            projectHost.views.push_back(std::make_unique<FakeView>("/elsewhere/" + name));
        }
        ASSERT_EQ(link.ReadControllerImage(), 0);
        ASSERT_TRUE(session.Enter());
    }
    // Task 1 paused three calls deep in f1.bas, task 3 running in f0.bas.
    void StopInTaskOne() {
        tvl.tasks[1] = {3, 1, 3, 14, {"", "outer", "inner"}, {{"a", 1.5}, {"b", -2}}};
        tvl.tasks[3] = {1, 0, 1, 4, {""}, {}};
        tvl.stoppedTask = 1;
        ASSERT_TRUE(session.Follow(kStatePaused));
    }
    FakeView& View(int file) { return *projectHost.views[file]; }
    // Collects columns 0 to columns - 1 of one row through the given cell function.
    std::vector<std::string> Row(std::string (*cell)(const CDebugSession&, int, int), int row,
                                 int columns) {
        std::vector<std::string> texts;
        for (int c = 0; c < columns; ++c)
            texts.push_back(cell(session, row, c));
        return texts;
    }

    TempDir dir;
    FakeTvl tvl;
    FakeProjectHost projectHost;
    CLangTable lang;
    CProject project;
    CControllerLink link{project, lang, nullptr, FakeTvl::Api()};
    CDebugSession session{link, project, lang};
};

TEST_F(DebugPanesTest, TasksStackTopFirstAndLocalsOfTheStoppedTask) {
    tvl.tasks[1] = {3, 1, 3, 14, {}, {}};
    session.RefreshTasks();
    EXPECT_EQ(TaskRowCount(session), 1);
    EXPECT_EQ(StackRowCount(session), 0) << "no stack until the debugger attaches";
    EXPECT_EQ(LocalRowCount(session), 0);

    StopInTaskOne();
    EXPECT_EQ(TaskRowCount(session), 2);
    EXPECT_EQ(Row(TaskCell, 0, 3), (std::vector<std::string>{"1", "Paused", "f1.bas,line:15"}));
    EXPECT_EQ(Row(TaskCell, 1, 3), (std::vector<std::string>{"3", "Running", "f0.bas,line:5"}));
    // Rows past the last task give empty text rather than failing.
    EXPECT_EQ(TaskCell(session, 2, 0), "");
    EXPECT_EQ(View(1).caretLine, 14) << "the stopped task's line is shown";
    EXPECT_EQ(View(1).lastMode, CDebugSession::kDebugPositionMark);

    ASSERT_EQ(StackRowCount(session), 3);
    // The stack is listed top first: row 0 is level 2 and the last row is level 0.
    EXPECT_EQ(Row(StackCell, 0, 3), (std::vector<std::string>{"2", "inner", "f1.bas,line:13"}));
    EXPECT_EQ(Row(StackCell, 2, 3), (std::vector<std::string>{"0", "", "f1.bas,line:11"}));
    EXPECT_EQ(SelectedStackRow(session), 0) << "the innermost level is chosen at a stop";
    ASSERT_EQ(LocalRowCount(session), 2);
    EXPECT_EQ(Row(LocalCell, 1, 2), (std::vector<std::string>{"b", "-2.0000"}));
    EXPECT_EQ(LocalCell(session, 2, 0), "");

    // The last row of the stack is level 0: its line is shown and its locals read.
    EXPECT_TRUE(ChooseStackRow(session, 2));
    EXPECT_EQ(session.SelectedLevel(), 0);
    EXPECT_EQ(SelectedStackRow(session), 2);
    EXPECT_EQ(View(1).caretLine, 10);
    // Choosing returns true only when the row exists and its level differs from the chosen one.
    EXPECT_FALSE(ChooseStackRow(session, 2)) << "the chosen level again";
    EXPECT_FALSE(ChooseStackRow(session, 3));

    // Once the program runs, the stack and locals are gone; tasks stay listed.
    session.Follow(kStateRunning);
    EXPECT_EQ(StackRowCount(session), 0);
    EXPECT_EQ(LocalRowCount(session), 0);
    EXPECT_EQ(TaskRowCount(session), 2);
}

TEST_F(DebugPanesTest, ChoosingTheSelectedTaskDoesNotReopenItsFileButADoubleClickDoes) {
    StopInTaskOne();
    View(1).caretLine = 0;
    // Choosing the task that is already selected reports no change and leaves the caret alone.
    // Only ReopenTaskRow moves the caret back, and only for that task.
    EXPECT_FALSE(ChooseTaskRow(session, 0));
    EXPECT_EQ(View(1).caretLine, 0);
    EXPECT_TRUE(ReopenTaskRow(session, 0));
    EXPECT_EQ(View(1).caretLine, 14);
    EXPECT_FALSE(ReopenTaskRow(session, 1)) << "not the selected task";

    EXPECT_TRUE(ChooseTaskRow(session, 1));
    EXPECT_EQ(session.SelectedTask(), 3);
    EXPECT_EQ(View(0).caretLine, 4);
    EXPECT_FALSE(ChooseTaskRow(session, 5));
}

TEST_F(DebugPanesTest, WatchRowsEndWithAnEditableRowOnlyWhileAttached) {
    for (const char* watch : {"speed", "bad", "never"})
        session.AddWatch(watch);
    EXPECT_EQ(WatchRowCount(session), 3);
    // Before a stop there is no extra row, nothing is editable, and edits or deletes are refused.
    EXPECT_FALSE(WatchCellAt(session, 0, 0).editable) << "no editing while running";
    EXPECT_EQ(WatchCellAt(session, 0, 1).text, "");
    EXPECT_FALSE(CommitWatchEdit(session, 0, "x"));
    EXPECT_FALSE(DeleteWatchRow(session, 0));

    // ?bad gets a reply that is not a number, which the pane shows as Error.
    tvl.replies = {{"?speed", "-0.5"}, {"?bad", "unknown word"}, {"?never", "1"}};
    StopInTaskOne();
    ASSERT_EQ(WatchRowCount(session), 4);
    struct Case {
        int row, column;
        const char* text;
        bool editable;
    };
    // Row 3 is the extra row, editable only in its expression column. The value column is never
    // editable, and row 4 is past the end.
    const Case cases[] = {
        {0, 0, "speed", true},   {0, 1, "-0.5000", false}, {1, 1, "Error", false},
        {2, 1, "1.0000", false}, {3, 0, "", true},         {3, 1, "", false},
        {4, 0, "", false},
    };
    for (const Case& c : cases) {
        WatchCell cell = WatchCellAt(session, c.row, c.column);
        EXPECT_EQ(cell.text, c.text) << c.row << "," << c.column;
        EXPECT_EQ(cell.editable, c.editable) << c.row << "," << c.column;
    }
}

TEST_F(DebugPanesTest, EditingWatchesAddsRenamesAndRemovesInTheProject) {
    session.AddWatch("speed");
    StopInTaskOne();
    tvl.replies = {{"?pos", "3"}, {"?SPEED", "2"}};
    // Surrounding spaces are trimmed before the new watch is added from the extra row.
    EXPECT_TRUE(CommitWatchEdit(session, 1, " pos "));
    EXPECT_FALSE(CommitWatchEdit(session, 2, "POS")) << "already watched";
    EXPECT_TRUE(CommitWatchEdit(session, 0, "SPEED")) << "a change of case renames";
    EXPECT_FALSE(CommitWatchEdit(session, 0, "SPEED"));
    EXPECT_FALSE(CommitWatchEdit(session, 0, "pos")) << "the name of another watch";
    EXPECT_EQ(project.Watches().Expressions(), (std::vector<std::string>{"SPEED", "pos"}));
    EXPECT_EQ(WatchCellAt(session, 0, 1).text, "2.0000") << "evaluated at once";
    // Clearing row 0 removes SPEED. pos then moves up to row 0 and is deleted, which leaves only
    // the extra row.
    EXPECT_TRUE(CommitWatchEdit(session, 0, ""));
    EXPECT_TRUE(DeleteWatchRow(session, 0));
    EXPECT_FALSE(DeleteWatchRow(session, -1)) << "no row selected";
    EXPECT_FALSE(DeleteWatchRow(session, 0)) << "the extra row holds no watch";
    EXPECT_TRUE(project.Watches().Empty());
    // Watch edits mark the project as modified.
    EXPECT_TRUE(project.IsModified());
}

TEST_F(DebugPanesTest, InlineValuesComeFromLocalsLabelIndexAndController) {
    StopInTaskOne();
    tvl.replies = {{"?total", "12"}};
    tvl.words = {{"part", {TVL_STRTYPE_VALUE, 4}}, {"SPEED", {TVL_STRTYPE_PARAMETER, 0}}};
    tvl.calls.clear();
    // a and b come from the stopped level's locals, part from its value word, and total from
    // running ?total because the second argument lists it. The SPEED parameter and unknown give
    // nothing, and the values keep the order of the line.
    EXPECT_EQ(session.InlineValuesText("total = a * part + b + SPEED + unknown", "total other "),
              "total = 12.0000, a = 1.5000, part = 4.0000, b = -2.0000");
    EXPECT_TRUE(std::find(tvl.calls.begin(), tvl.calls.end(), "Execute ?unknown") ==
                tvl.calls.end())
        << "names the label index does not know are never run";
    // Once the program runs, no values are shown.
    session.Follow(kStateRunning);
    EXPECT_EQ(session.InlineValuesText("total = a", "total "), "");
}

} // namespace
