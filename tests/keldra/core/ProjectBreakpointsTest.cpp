#include "project/CProject.h"

#include "FakeProjectHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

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

TEST_F(ProjectBreakpointsTest, ToggleTwiceSetsAndDeletesOnTheController) {
    controller.debugging = true;
    EXPECT_TRUE(project.ToggleBreakpoint(mainBas, 4));
    EXPECT_TRUE(project.IsModified());
    EXPECT_TRUE(project.ToggleBreakpoint(mainBas, 4));
    EXPECT_EQ(project.CountBreakpoints(mainBas), 0);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"add main.bas:4", "del main.bas:4"}));
}

TEST_F(ProjectBreakpointsTest, NothingIsMirroredOutsideDebugMode) {
    project.ToggleBreakpoint(mainBas, 1);
    project.SetBreakpointEnabled(mainBas, 1, false);
    project.ClearBreakpoints();
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(ProjectBreakpointsTest, DisablingKeepsTheEntryAndDeletesItOnTheController) {
    project.ToggleBreakpoint(mainBas, 2);
    controller.debugging = true;
    EXPECT_TRUE(project.SetBreakpointEnabled(mainBas, 2, false));
    EXPECT_EQ(project.Breakpoints().at(0).enabled, 0);
    EXPECT_TRUE(project.SetBreakpointEnabled(mainBas, 2, false)); // unchanged: no call
    EXPECT_TRUE(project.SetBreakpointEnabled(mainBas, 2, true));
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"del main.bas:2", "add main.bas:2"}));
    EXPECT_FALSE(project.SetBreakpointEnabled(mainBas, 99, false));
    EXPECT_FALSE(project.RemoveBreakpoint(mainBas, 99));
}

TEST_F(ProjectBreakpointsTest, RemovingAFilesBreakpointsSkipsNone) {
    std::string other = dir.File("other.bas");
    for (int line : {1, 2, 3})
        project.ToggleBreakpoint(mainBas, line);
    project.ToggleBreakpoint(other, 5);
    project.ToggleBreakpoint(mainBas, 9);
    controller.debugging = true;
    EXPECT_TRUE(project.RemoveFileBreakpoints(mainBas));
    ASSERT_EQ(project.Breakpoints().size(), 1u);
    EXPECT_EQ(project.Breakpoints()[0].path, other);
    EXPECT_EQ(controller.calls.size(), 4u);
}

TEST_F(ProjectBreakpointsTest, NextBreakpointWalksOneFile) {
    project.ToggleBreakpoint(mainBas, 1);
    project.ToggleBreakpoint(dir.File("x.bas"), 2);
    project.ToggleBreakpoint(mainBas, 3);
    int index = -1;
    const Breakpoint* bp = project.NextBreakpoint(mainBas, 1, index);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(bp->line, 3);
    EXPECT_EQ(project.NextBreakpoint(mainBas, 3, index), nullptr);
}

TEST_F(ProjectBreakpointsTest, OnlyBasicFilesMarkTheProjectModifiedWhenToggled) {
    project.ToggleBreakpoint(dir.File("lib.tvb"), 1);
    EXPECT_FALSE(project.IsModified());
    project.ToggleBreakpoint(mainBas, 1);
    EXPECT_TRUE(project.IsModified());
}

TEST_F(ProjectBreakpointsTest, ClearAndReplace) {
    project.SaveProject();
    EXPECT_TRUE(project.ClearBreakpoints());
    EXPECT_FALSE(project.IsModified()); // empty list: nothing changed
    project.ToggleBreakpoint(mainBas, 1);
    controller.debugging = true;
    project.ReplaceBreakpoints({{mainBas, 5, 0, {}, 0}, {mainBas, 6, 1, {}, 0}});
    ASSERT_EQ(project.Breakpoints().size(), 2u);
    EXPECT_EQ(project.Breakpoints()[0].enabled, 0);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"clear", "resend"}));
}

} // namespace
