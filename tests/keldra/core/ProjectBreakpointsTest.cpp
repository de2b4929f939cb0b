/*
 * Checks CProject's breakpoint list against a fake host and a fake controller, in a temporary
 * directory. The list keeps one entry per path and line, with path case ignored. Disabling an
 * entry keeps it, and removing a file's breakpoints takes every one of its entries. NextBreakpoint
 * walks a single file, and only .bas files mark the project modified. No change ever calls the
 * controller.
 */
#include "project/CProject.h"

#include "FakeProjectHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// dir is declared first because mainBas is initialised from it. Saving in SetUp leaves the
// modified flag clear before each test.
class ProjectBreakpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.SetHost(&host);
        project.SetController(&controller);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        project.AddFile("main.bas");
        project.SaveProject();
    }
    TempDir dir;
    std::string mainBas = dir.File("main.bas");
    FakeProjectHost host;
    FakeController controller;
    CProject project;
};

TEST_F(ProjectBreakpointsTest, AddAndRemoveKeepOneEntryPerLine) {
    EXPECT_TRUE(project.AddBreakpoint(mainBas, 4));
    EXPECT_TRUE(project.IsModified());
    // The same file named in capitals counts as the existing entry.
    EXPECT_FALSE(project.AddBreakpoint(dir.File("MAIN.BAS"), 4)) << "one is there";
    EXPECT_EQ(project.CountBreakpoints(mainBas), 1);
    EXPECT_TRUE(project.RemoveBreakpoint(mainBas, 4));
    EXPECT_FALSE(project.RemoveBreakpoint(mainBas, 4));
    EXPECT_EQ(project.CountBreakpoints(mainBas), 0);
}

// The list is data: even while debugging, no change of it reaches the
// debugger from here (the debug session is the door for breakpoint verbs).
TEST_F(ProjectBreakpointsTest, NoChangeReachesTheDebugger) {
    controller.debugging = true;
    project.AddBreakpoint(mainBas, 1);
    project.AddBreakpoint(mainBas, 2);
    project.SetBreakpointEnabled(mainBas, 1, false);
    project.SetBreakpointCondition(mainBas, 2, "i = 1", 2);
    project.MoveBreakpoint(mainBas, 2, 3);
    project.RemoveBreakpoint(mainBas, 3);
    // The third field is the enabled flag, as ClearAndReplace shows.
    project.ReplaceBreakpoints({{mainBas, 5, 1, {}, 0}});
    project.RemoveFileBreakpoints(mainBas);
    project.ClearBreakpoints();
    // The fake controller records every call, so an empty list proves that no step reached the
    // debugger.
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(ProjectBreakpointsTest, DisablingKeepsTheEntry) {
    project.AddBreakpoint(mainBas, 2);
    EXPECT_TRUE(project.SetBreakpointEnabled(mainBas, 2, false));
    EXPECT_EQ(project.Breakpoints().at(0).enabled, 0);
    // The result tells whether the entry was found, not whether its state changed, so setting the
    // same state still returns true.
    EXPECT_TRUE(project.SetBreakpointEnabled(mainBas, 2, false)); // unchanged
    EXPECT_TRUE(project.SetBreakpointEnabled(mainBas, 2, true));
    EXPECT_EQ(project.Breakpoints().at(0).enabled, 1);
    EXPECT_FALSE(project.SetBreakpointEnabled(mainBas, 99, false));
}

TEST_F(ProjectBreakpointsTest, RemovingAFilesBreakpointsSkipsNone) {
    std::string other = dir.File("other.bas");
    // Three adjacent entries of main.bas, then another file's entry, then one more of main.bas.
    // Removal must take all four and must not skip an entry when the one before it is erased.
    for (int line : {1, 2, 3})
        project.AddBreakpoint(mainBas, line);
    project.AddBreakpoint(other, 5);
    project.AddBreakpoint(mainBas, 9);
    EXPECT_TRUE(project.RemoveFileBreakpoints(mainBas));
    ASSERT_EQ(project.Breakpoints().size(), 1u);
    EXPECT_EQ(project.Breakpoints()[0].path, other);
}

TEST_F(ProjectBreakpointsTest, NextBreakpointWalksOneFile) {
    project.AddBreakpoint(mainBas, 1);
    project.AddBreakpoint(dir.File("x.bas"), 2);
    project.AddBreakpoint(mainBas, 3);
    int index = -1;
    // Finds the next entry of the same file below the given line. It also returns that entry's
    // position in the whole list, which is 2 here because the x.bas entry sits at 1.
    const Breakpoint* bp = project.NextBreakpoint(mainBas, 1, index);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(bp->line, 3);
    EXPECT_EQ(project.NextBreakpoint(mainBas, 3, index), nullptr);
}

TEST_F(ProjectBreakpointsTest, OnlyBasicFilesMarkTheProjectModifiedWhenAdded) {
    // A .tvb file's breakpoint leaves the project unmodified.
    project.AddBreakpoint(dir.File("lib.tvb"), 1);
    EXPECT_FALSE(project.IsModified());
    project.AddBreakpoint(mainBas, 1);
    EXPECT_TRUE(project.IsModified());
}

TEST_F(ProjectBreakpointsTest, ClearAndReplace) {
    project.SaveProject();
    EXPECT_TRUE(project.ClearBreakpoints());
    EXPECT_FALSE(project.IsModified()); // empty list: nothing changed
    project.AddBreakpoint(mainBas, 1);
    project.ReplaceBreakpoints({{mainBas, 5, 0, {}, 0}, {mainBas, 6, 1, {}, 0}});
    ASSERT_EQ(project.Breakpoints().size(), 2u);
    EXPECT_EQ(project.Breakpoints()[0].enabled, 0);
    EXPECT_EQ(project.Breakpoints()[1].line, 6);
}

} // namespace
