/*
 * Checks the project model through a fixture that attaches a fake host and a fake controller to a
 * CProject and opens demo.tvp in a temporary folder before each test. The tests use only the
 * model's public calls: typing files by extension, the sorted and case-insensitive file list,
 * autorun numbers, the save question on open and close, writing and rereading the project file,
 * jumping to source lines, and editing watches. The fake host's answer and documentsSaveOk fields
 * decide how the save question turns out, and it records what it was asked and which views it
 * opened. The fake controller's debugging flag decides whether the project passes edits on to it,
 * and it records each call it receives.
 */
#include "project/CProject.h"

#include "FakeProjectHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

class ProjectModelTest : public ::testing::Test {
protected:
    // Host and controller are attached before the project is opened. ASSERT_TRUE stops the test
    // here if the open fails, so no test body runs without an open project.
    void SetUp() override {
        project.SetHost(&host);
        project.SetController(&controller);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
    }
    // Collects the names in the order Files() returns them, so a test can compare the whole list,
    // ordering included, with one EXPECT_EQ.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const ProjectFile& f : project.Files())
            names.push_back(f.name);
        return names;
    }
    // Members are constructed in declaration order, so the temp folder, host and controller exist
    // before the project and are destroyed after it.
    TempDir dir;
    FakeProjectHost host;
    FakeController controller;
    CProject project;
};

TEST_F(ProjectModelTest, FileTypesByExtensionWithoutCase) {
    // Case is ignored and only the last extension counts: a.bas.bak has no known type, and a dot
    // in a folder name gives dir.x/file no type. Unknown or missing extensions give -1, and jpg,
    // JPE and jpeg all give the same type.
    const std::pair<const char*, int> cases[] = {
        {"a.bas", 1},  {"A.BAS", 1},  {"lib.Tvb", 2}, {"x.plc", 4},      {"m.tv3", 6},
        {"p.bmp", 21}, {"p.jpg", 22}, {"p.JPE", 22},  {"p.jpeg", 22},    {"p.gif", 23},
        {"f.tvf", 40}, {"noext", -1}, {"a.txt", -1},  {"a.bas.bak", -1}, {"dir.x/file", -1},
    };
    for (auto [name, type] : cases)
        EXPECT_EQ(CProject::FileTypeOf(name), type) << name;
}

// README has no known type and comes first. b.bas stays ahead of a.bas because it was added first,
// so files are ordered by type only, keeping insertion order within a type.
TEST_F(ProjectModelTest, FilesAreSortedByTypeKeepingTheirOrder) {
    for (const char* name : {"pic.gif", "lib.tvb", "b.bas", "README", "a.bas"})
        ASSERT_TRUE(project.AddFile(name));
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"README", "b.bas", "a.bas", "lib.tvb", "pic.gif"}));
}

// B.BAS collides with b.bas because names are compared without case. A parent reference or a
// sub-folder in the name is refused, so every file stays beside the project file.
TEST_F(ProjectModelTest, NamesAreUniqueWithoutCaseAndStayInTheFolder) {
    ASSERT_TRUE(project.AddFile("b.bas"));
    EXPECT_FALSE(project.AddFile("B.BAS"));
    EXPECT_FALSE(project.AddFile("../x.bas"));
    EXPECT_FALSE(project.AddFile("sub/x.bas"));
    EXPECT_EQ(Names(), std::vector<std::string>{"b.bas"});
    // Removal also ignores case, and removing the same file a second time fails because it is
    // already gone.
    EXPECT_TRUE(project.RemoveFile("B.bas"));
    EXPECT_FALSE(project.RemoveFile("b.bas"));
}

TEST_F(ProjectModelTest, AutorunNumbersBelongToOneFile) {
    project.AddFile("a.bas");
    project.AddFile("b.bas");
    ASSERT_TRUE(project.SetAutoRun("a.bas", 0));
    // An autorun number belongs to one file at a time: giving 0 to b.bas while a.bas holds it
    // fails and leaves b.bas at -1. Setting -1 succeeds even while a.bas holds 0, and once a.bas
    // drops 0, b.bas may take it. Files()[1] is b.bas because both files have the same type and
    // b.bas was added second.
    EXPECT_FALSE(project.SetAutoRun("b.bas", 0));
    EXPECT_EQ(project.Files()[1].autoRun, -1);
    EXPECT_TRUE(project.SetAutoRun("b.bas", -1));
    ASSERT_TRUE(project.SetAutoRun("a.bas", -1));
    EXPECT_TRUE(project.SetAutoRun("b.bas", 0));
    EXPECT_FALSE(project.SetAutoRun("missing.bas", 1));
}

// With an unsaved change, opening another project asks about demo.tvp exactly once. Cancel leaves
// the open project's name and files untouched.
TEST_F(ProjectModelTest, CancellingTheSaveQuestionKeepsTheOpenProject) {
    project.AddFile("a.bas");
    ASSERT_TRUE(project.IsModified());
    host.answer = SaveAnswer::Cancel;
    EXPECT_FALSE(project.OpenProject(dir.File("other.tvp")));
    EXPECT_EQ(project.GetFileName(), "demo.tvp");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.bas"});
    EXPECT_EQ(host.asked, std::vector<std::string>{"demo.tvp"});

    // Answering No to the project question still fails the close when the host reports that saving
    // the open documents did not complete.
    host.answer = SaveAnswer::No;
    host.documentsSaveOk = false; // a document's own question cancelled
    EXPECT_FALSE(project.CloseProject());
    EXPECT_TRUE(project.IsOpen());

    // Once the documents save, the close succeeds and empties the file list.
    host.documentsSaveOk = true;
    EXPECT_TRUE(project.CloseProject());
    EXPECT_FALSE(project.IsOpen());
    EXPECT_TRUE(project.Files().empty());
    EXPECT_FALSE(dir.Read("demo.tvp").size() > 0); // "No" wrote nothing
}

TEST_F(ProjectModelTest, YesSavesAndAFailedSaveCancelsTheClose) {
    project.AddFile("a.bas");
    host.answer = SaveAnswer::Yes;
    ASSERT_TRUE(project.CloseProject());
    EXPECT_NE(dir.Read("demo.tvp").find("File1=a.bas"), std::string::npos);

    ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
    project.AddFile("b.bas");
    // Once the project file is made read-only, the Yes answer still in effect makes the save fail.
    // The failed save cancels the close, so the project stays open.
    std::filesystem::permissions(dir.File("demo.tvp"), std::filesystem::perms::owner_read);
    EXPECT_FALSE(project.CloseProject());
    EXPECT_TRUE(project.IsOpen());
}

// The file is written with a file list and then deleted, so the open starts from a path with no
// file. The reread shows that nothing of the earlier content comes back and that a new project is
// saved with user version 1.0.
TEST_F(ProjectModelTest, NewProjectOnAnExistingPathStartsEmpty) {
    dir.Write("new.tvp", "[Controller]\nFiles=1\n[FileList]\nFile1=a.bas\n");
    // What the New Project command does: delete, open, mark modified, save.
    std::filesystem::remove(dir.File("new.tvp"));
    ASSERT_TRUE(project.OpenProject(dir.File("new.tvp")));
    project.SetModified();
    ASSERT_TRUE(project.SaveProject());
    // A second CProject with no host or controller reads the saved file back, so the check does
    // not depend on the first object's state.
    CProject reread;
    ASSERT_TRUE(reread.OpenProject(dir.File("new.tvp")));
    EXPECT_TRUE(reread.Files().empty());
    EXPECT_EQ(reread.GetUserVersion(), "1.0");
}

// GoToSource matches main.bas without case, opens it through the host, and hands the view the line
// and mode it was given (7 and 2 here).
TEST_F(ProjectModelTest, GoToSourceOpensProjectFilesAndFindsOtherOpenDocuments) {
    project.AddFile("main.bas");
    ASSERT_TRUE(project.GoToSource("MAIN.BAS", 7, 2));
    ASSERT_EQ(host.views.size(), 1u);
    EXPECT_EQ(host.views[0]->caretLine, 7);
    EXPECT_EQ(host.views[0]->lastMode, 2);

    // A name that is neither a project file nor an open document fails. Once the host has a
    // document of that name open in another folder, the jump goes there and activates its view
    // once.
    EXPECT_FALSE(project.GoToSource("other.bas", 3, 0));
    host.OpenDocument("/somewhere/other.bas");
    ASSERT_TRUE(project.GoToSource("other.bas", 3, 0));
    EXPECT_EQ(host.views[1]->caretLine, 3);
    EXPECT_EQ(host.views[1]->activations, 1);
    // RelativeName gives the bare name for a file in the project folder and an empty string for a
    // file outside it.
    EXPECT_EQ(project.RelativeName(dir.File("main.bas")), "main.bas");
    EXPECT_EQ(project.RelativeName("/somewhere/other.bas"), "");
}

// Expressions are compared without case, so POS(0) duplicates pos(0). Before debugging starts, no
// call reaches the controller.
TEST_F(ProjectModelTest, WatchesAreUniqueAndEditsAreToldToTheDebuggerWhileDebugging) {
    EXPECT_TRUE(project.AddWatch("pos(0)"));
    EXPECT_FALSE(project.AddWatch("POS(0)"));
    EXPECT_TRUE(controller.calls.empty());
    controller.debugging = true;
    // The four edits made while debugging lead to three watches calls. The rename finds VR(1)
    // without case and replaces it in place, and removing an absent watch still returns true.
    EXPECT_TRUE(project.AddWatch("vr(1)"));
    EXPECT_TRUE(project.RenameWatch("VR(1)", "vr(2)"));
    EXPECT_FALSE(project.RenameWatch("nothing", "x"));
    EXPECT_TRUE(project.RemoveWatch("absent"));
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"watches", "watches", "watches"}));
    EXPECT_EQ(project.Watches().Expressions(), (std::vector<std::string>{"pos(0)", "vr(2)"}));
}

// Opening a project with 250 watches while debugging sends the whole watch list in one watches
// call, followed by one breakpoints call.
TEST_F(ProjectModelTest, OpeningWhileDebuggingTellsTheDebuggerOfNewWatchesAndBreakpoints) {
    std::string text = "[Controller]\nWatches=250\n[WatchList]\n";
    for (int i = 1; i <= 250; ++i)
        text += "Watch" + std::to_string(i) + "=w" + std::to_string(i) + "\n";
    dir.Write("w.tvp", text);
    controller.debugging = true;
    ASSERT_TRUE(project.OpenProject(dir.File("w.tvp")));
    EXPECT_EQ(project.Watches().Size(), 250u);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"watches", "breakpoints loaded"}));
}

} // namespace
