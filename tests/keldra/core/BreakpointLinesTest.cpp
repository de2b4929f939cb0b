/*
 * Tests the editor-side breakpoint helpers: walking from the caret up to the first line of a
 * continued statement, rewriting a file's breakpoints from where the editor's symbols now sit, and
 * choosing a breakpoint's symbol and tooltip. FirstLineFor gives StatementFirstLine two callbacks,
 * one that tests for a breakpoint and one that returns a line's text. SyncBreakpointsTest opens
 * the demo project with a fake host and a fake controller and adds main.bas to it. Listed reads
 * that file's breakpoints back in order through NextBreakpoint. The fake controller records calls,
 * which lets one case show that a rewrite sends the debugger nothing.
 */
#include "editor/BreakpointLines.h"
#include "editor/BreakpointLook.h"
#include "project/CProject.h"

#include "FakeProjectHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// The line a toggle lands on, for the caret on the last line of lines.
int FirstLineFor(const std::vector<std::string>& lines, int caret,
                 std::vector<int> breakpoints = {}) {
    // Lines are addressed by zero-based index, and the caret line and the lines above it must all
    // exist in lines.
    return StatementFirstLine(
        caret,
        [&](int l) {
            return std::find(breakpoints.begin(), breakpoints.end(), l) != breakpoints.end();
        },
        [&](int l) { return lines[static_cast<size_t>(l)]; });
}

TEST(StatementFirstLine, FollowsContinuationMarksUpToTheStatementsFirstLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int caret;
        int expected;
        std::vector<int> breakpoints;
    };
    const Case cases[] = {
        {"two continued lines", {"a = 1 + _\n", "2 + _\n", "3\n"}, 2, 0, {}},
        {"continued with CRLF", {"a = 1 + _\r\n", "2 + _\r\n", "3\r\n"}, 2, 0, {}},
        {"underscore inside a name", {"my_\n", "b = 2\n"}, 1, 1, {}},
        {"underscore after a letter", {"a = b_\n", "c\n"}, 1, 1, {}},
        {"underscore in a comment", {"a = 1 ' see _\n", "b = 2\n"}, 1, 1, {}},
        {"underscore followed by a letter", {"a = _x\n", "b\n"}, 1, 1, {}},
        {"underscore after a tab", {"PRINT a,\t_\n", "b\n"}, 1, 0, {}},
        {"underscore alone on a line", {"_\n", "b\n"}, 1, 0, {}},
        {"line 0 never looks up", {"a = 1 _\n"}, 0, 0, {}},
        {"an apostrophe in a string is no comment", {"PRINT \"it's\" + _\n", "b\n"}, 1, 0, {}},
        {"an underscore in a string", {"PRINT \"a _ \"\n", "b\n"}, 1, 1, {}},
        {"a comment after the mark", {"a = 1 + _ ' x_y\n", "2\n"}, 1, 0, {}},
        {"a name after the mark", {"a = _ b\n", "c\n"}, 1, 1, {}},
        {"no underscore", {"a = 1\n", "b = 2\n"}, 1, 1, {}},
        {"a breakpoint on the caret line stops the walk", {"a = 1 _\n", "2\n"}, 1, 1, {1}},
        {"a breakpoint on the first line is found", {"a = 1 _\n", "2 _\n", "3\n"}, 2, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstLineFor(c.lines, c.caret, c.breakpoints), c.expected);
    }
}

class SyncBreakpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.SetHost(&host);
        project.SetController(&controller);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        project.AddFile("main.bas");
    }
    std::vector<std::pair<int, int>> Listed() const {
        std::vector<std::pair<int, int>> out;
        int index = -1;
        // Each call starts just after the index of the previous hit and stores the new hit's index
        // in index; starting from -1 begins at entry 0. The loop ends when null is returned.
        while (const Breakpoint* bp = project.NextBreakpoint(path, index + 1, index))
            out.push_back({bp->line, bp->enabled});
        return out;
    }
    TempDir dir;
    std::string path = dir.File("main.bas");
    FakeProjectHost host;
    FakeController controller;
    CProject project;
};

// Where the symbols end up after an edit, and what the list becomes.
TEST_F(SyncBreakpointsTest, TheListFollowsTheSymbolsAfterAnEdit) {
    struct Case {
        const char* edit;
        std::vector<MarkedLine> marked;
        std::vector<std::pair<int, int>> expected;
    };
    // Before every case: an enabled breakpoint on line 5 and a disabled one on line 9.
    const Case cases[] = {
        {"line inserted above both", {{6, true}, {10, false}}, {{6, 1}, {10, 0}}},
        {"line inserted between", {{5, true}, {10, false}}, {{5, 1}, {10, 0}}},
        {"line inserted below both", {{5, true}, {9, false}}, {{5, 1}, {9, 0}}},
        {"line deleted above both", {{4, true}, {8, false}}, {{4, 1}, {8, 0}}},
        {"line deleted between", {{5, true}, {8, false}}, {{5, 1}, {8, 0}}},
        {"the two symbols meet on one line (enabled wins)", {{5, true}}, {{5, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        project.ClearBreakpoints();
        project.AddBreakpoint(path, 5);
        project.AddBreakpoint(path, 9);
        project.SetBreakpointEnabled(path, 9, false);
        // The case list covers every shift, above, between and below the two breakpoints.
        SyncBreakpointsFromMarkers(project, path, c.marked);
        EXPECT_EQ(Listed(), c.expected);
    }
}

TEST_F(SyncBreakpointsTest, ConditionsMoveWithTheirSymbols) {
    struct Case {
        const char* edit;
        std::vector<MarkedLine> marked;
        std::vector<std::pair<int, std::string>> expected; // line, condition
    };
    // Before every case: "i = 1" on line 5, none on line 7, "j = 2" (hit count 3) on line 9.
    const Case cases[] = {
        {"line inserted above all",
         {{6, true}, {8, true}, {10, true}},
         {{6, "i = 1"}, {8, ""}, {10, "j = 2"}}},
        {"line deleted between",
         {{5, true}, {7, true}, {8, true}},
         {{5, "i = 1"}, {7, ""}, {8, "j = 2"}}},
        {"two symbols met: the unmoved keep theirs",
         {{5, true}, {9, true}},
         {{5, "i = 1"}, {9, "j = 2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        project.ClearBreakpoints();
        for (int line : {5, 7, 9})
            project.AddBreakpoint(path, line);
        project.SetBreakpointCondition(path, 5, "i = 1", 0);
        project.SetBreakpointCondition(path, 9, "j = 2", 3);
        ASSERT_TRUE(SyncBreakpointsFromMarkers(project, path, c.marked));
        std::vector<std::pair<int, std::string>> got;
        for (const Breakpoint& bp : project.Breakpoints()) {
            got.push_back({bp.line, bp.condition});
            EXPECT_EQ(bp.hitCount, bp.condition == "j = 2" ? 3 : 0);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SyncBreakpointsTest, MatchingSymbolsOrAFileWithoutBreakpointsChangeNothing) {
    // With no breakpoints in the file, a symbol creates nothing and the call reports no change by
    // returning false.
    EXPECT_FALSE(SyncBreakpointsFromMarkers(project, path, {{3, true}}));
    EXPECT_TRUE(Listed().empty());
    project.AddBreakpoint(path, 3);
    // A symbol already on its breakpoint's line is not a change either.
    EXPECT_FALSE(SyncBreakpointsFromMarkers(project, path, {{3, true}}));
    EXPECT_EQ(Listed(), (std::vector<std::pair<int, int>>{{3, 1}}));
}

// The editor rewrites the list only outside debug mode; the rewrite is the
// project's data and tells the debugger nothing.
TEST_F(SyncBreakpointsTest, TheRewriteIsTheProjectsDataOnly) {
    project.AddBreakpoint(path, 2);
    controller.debugging = true;
    controller.calls.clear();
    // The list follows the symbol even while the controller is debugging, and the controller gets
    // no calls.
    EXPECT_TRUE(SyncBreakpointsFromMarkers(project, path, {{3, true}}));
    EXPECT_EQ(Listed(), (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_TRUE(controller.calls.empty());
}

TEST(BreakpointLook, AConditionOrHitCountGetsItsOwnSymbolAndATipSayingWhenItStops) {
    struct Case {
        Breakpoint bp;
        BreakpointSymbol symbol;
        const char* tip;
    };
    // A disabled breakpoint shows the Disabled symbol even when it has a condition. The Plain
    // symbol appears only for an enabled breakpoint with neither a condition nor a hit count. The
    // tip joins the parts that are present with a newline, as label, space, value. It is empty
    // when neither part is present, whether or not the breakpoint is enabled.
    const Case cases[] = {
        {{"/p/a.bas", 3, 1, "", 0}, BreakpointSymbol::Plain, ""},
        {{"/p/a.bas", 3, 1, "x > 3", 0}, BreakpointSymbol::Conditional, "Condition: x > 3"},
        {{"/p/a.bas", 3, 1, "", 5}, BreakpointSymbol::Conditional, "Hit count: 5"},
        {{"/p/a.bas", 3, 1, "x > 3", 5},
         BreakpointSymbol::Conditional,
         "Condition: x > 3\nHit count: 5"},
        {{"/p/a.bas", 3, 0, "x > 3", 5},
         BreakpointSymbol::Disabled,
         "Condition: x > 3\nHit count: 5"},
        {{"/p/a.bas", 3, 0, "", 0}, BreakpointSymbol::Disabled, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SymbolOf(c.bp), c.symbol) << c.tip;
        EXPECT_EQ(BreakpointTip(c.bp, "Condition:", "Hit count:"), c.tip);
    }
}

} // namespace
