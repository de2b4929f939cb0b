/*
 * Checks the label index that CProject keeps for each project file and what it feeds. That means
 * describing a name, jumping to its definition, listing visible names for an editor view, and
 * recording jumps in the navigation history. SetUp writes two .bas sources and adds them to the
 * project, which indexes them. FakeProjectHost and FakeView record opened documents and caret
 * moves, and FakeController supplies the globals of library files.
 */
#include "project/CProject.h"
#include "project/LabelScanner.h"

#include "FakeProjectHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// main.bas and motion.bas of a project; motion.bas declares a global SUB move
// on its 12th line.
const char* const kMain = "GLOBAL speed\n"           // 0
                          "DIM count, buf(4)\n"      // 1
                          "start:\n"                 // 2
                          "SUB run(x, n)\n"          // 3
                          "  LOCAL i\n"              // 4
                          "  i = x\n"                // 5
                          "END SUB\n"                // 6
                          "SUB other(i)\n"           // 7
                          "  i = 2\n"                // 8
                          "END SUB\n";               // 9
// Line comments count from 0 but descriptions count from 1. GLOBAL SUB move on index 11 is
// line:12, and GLOBAL n on index 13 is line:14.
const char* const kMotion = "' motion helpers\n"     // 0
                            "home:\n"                // 1
                            "GSUB g(a, b)\n"         // 2
                            "CONST local_max = 5\n"  // 3
                            "\n\n\n\n\n\n\n"         // 4-10
                            "GLOBAL SUB move(x,y)\n" // 11
                            "END SUB\n"
                            "GLOBAL n\n"; // 13

class ProjectLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("main.bas", kMain);
        dir.Write("motion.bas", kMotion);
        project.SetHost(&host);
        project.SetController(&controller);
        ASSERT_TRUE(project.OpenProject(dir.File("p.tvp")));
        ASSERT_TRUE(project.AddFile("main.bas"));
        ASSERT_TRUE(project.AddFile("motion.bas"));
    }
    // Also checks that the found flag agrees with whether any text came back.
    std::string Describe(const std::string& word, const char* from = "main.bas") {
        std::string text;
        bool found = project.DescribeSymbol(dir.File(from), word, text);
        EXPECT_EQ(found, !text.empty()) << word;
        return text;
    }
    TempDir dir;
    FakeProjectHost host;
    FakeController controller;
    CProject project;
};

TEST_F(ProjectLabelsTest, DescribesNamesAsSeenFromAFile) {
    // Lookup ignores case (MOVE). Names from another file are visible only when GLOBAL, and the
    // file is named in the text. Parameter spaces are dropped, and arrays show as (Arraysize).
    const std::pair<const char*, const char*> cases[] = {
        {"MOVE", "Global Sub move(x,y), file: motion.bas,line:12"},
        {"run", "Sub run(x,n), line:4"},
        {"speed", "Global Dim speed, line:1"},
        {"count", "Dim count, line:2"},
        {"buf", "Dim buf(Arraysize), line:2"},
        {"start", "start:, line:3"},
        {"n", "Global Dim n, file: motion.bas,line:14"}, // the parameter n is passed over
        {"home", ""},                                    // a label of another file, not global
        {"g", ""},                                       // GSUB is not global
        {"local_max", ""},                               // CONST is not global
        {"i", ""},                                       // locals are never described
        {"nothing", ""},
    };
    for (auto [word, want] : cases)
        EXPECT_EQ(want, Describe(word)) << word;
    // From motion.bas itself its GSUB and its label are visible, while a file outside the project
    // sees nothing.
    EXPECT_EQ("Gsub g(a,b), line:3", Describe("g", "motion.bas"));
    EXPECT_EQ("home:, line:2", Describe("home", "motion.bas"));
    EXPECT_EQ("", Describe("move", "elsewhere.bas"));
}

TEST_F(ProjectLabelsTest, DefinitionPrefersNonLocalsThenTheNearestLocalAbove) {
    // A global of any file is shown at its file and line.
    ASSERT_TRUE(project.FindDefinition(dir.File("main.bas"), "move", 2));
    ASSERT_NE(nullptr, host.FindFirstView(dir.File("motion.bas")));
    EXPECT_EQ(11, host.FindFirstView(dir.File("motion.bas"))->CaretLine());
    // A local: the closest declaration at or above the caret, in this document.
    ASSERT_TRUE(project.FindDefinition(dir.File("main.bas"), "I", 8));
    FakeView* main = static_cast<FakeView*>(host.FindFirstView(dir.File("main.bas")));
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(7, main->caretLine);
    EXPECT_EQ(0, main->lastMode);
    ASSERT_TRUE(project.FindDefinition(dir.File("main.bas"), "i", 6));
    EXPECT_EQ(4, main->caretLine);
    EXPECT_FALSE(project.FindDefinition(dir.File("main.bas"), "i", 2)); // no local above
    // The global n of motion.bas wins over the parameter n.
    ASSERT_TRUE(project.FindDefinition(dir.File("main.bas"), "n", 5));
    EXPECT_EQ(13, host.FindFirstView(dir.File("motion.bas"))->CaretLine());
    // Invisible or unknown names, and documents outside the project, find nothing.
    size_t opened = host.opened.size();
    EXPECT_FALSE(project.FindDefinition(dir.File("main.bas"), "home", 9));
    EXPECT_FALSE(project.FindDefinition(dir.File("main.bas"), "run x", 9));
    EXPECT_FALSE(project.FindDefinition(dir.File("other.bas"), "move", 0));
    // Failed lookups open no document.
    EXPECT_EQ(opened, host.opened.size());
}

TEST_F(ProjectLabelsTest, VisibleNamesAreLowerCasedWithoutLocals) {
    std::string names, variables;
    project.GetVisibleNames(dir.File("main.bas"), names, variables);
    // Names come lower case and space-terminated in project file order: main.bas's own first, then
    // the globals of motion.bas. Locals, parameters and non-global names of other files are left
    // out.
    EXPECT_EQ("start run other move ", names);
    EXPECT_EQ("speed count buf n ", variables);
    project.GetVisibleNames(dir.File("nowhere.bas"), names, variables);
    EXPECT_EQ("", names);
    EXPECT_EQ("", variables);
}

// When the open view gives its whole text, the scan uses it instead of the file, so run disappears
// and edited appears. File names match without case.
TEST_F(ProjectLabelsTest, ScanTakesTheOpenViewsTextAndFallsBackToTheFile) {
    ASSERT_TRUE(host.OpenDocument(dir.File("main.bas")));
    FakeView* view = static_cast<FakeView*>(host.FindFirstView(dir.File("main.bas")));
    view->hasWholeText = true;
    view->wholeText = "SUB edited()\n";
    ASSERT_TRUE(project.ScanFile("MAIN.BAS"));
    EXPECT_EQ(1, view->rescansCleared);
    std::string text;
    EXPECT_TRUE(project.DescribeSymbol(dir.File("main.bas"), "edited", text));
    EXPECT_FALSE(project.DescribeSymbol(dir.File("main.bas"), "run", text));

    // Without whole text from the view, the scan reads the file again.
    view->hasWholeText = false;
    ASSERT_TRUE(project.ScanFile("main.bas"));
    EXPECT_TRUE(project.DescribeSymbol(dir.File("main.bas"), "run", text));
}

// ScanFile fails for a name outside the project, for a listed file missing on disk, and for a
// .gif. The .gif gets no index even though its text holds a global SUB.
TEST_F(ProjectLabelsTest, ScanRefusesUnknownUnreadableAndUnindexedFiles) {
    EXPECT_FALSE(project.ScanFile("absent.bas"));
    ASSERT_TRUE(project.AddFile("gone.bas")); // not on disk
    EXPECT_FALSE(project.ScanFile("gone.bas"));
    dir.Write("pic.gif", "GLOBAL SUB fake()\n");
    ASSERT_TRUE(project.AddFile("pic.gif"));
    EXPECT_FALSE(project.ScanFile("pic.gif"));
    EXPECT_TRUE(project.Files()[static_cast<size_t>(project.FindFile("pic.gif"))].labels.empty());
}

// A file of many megabytes goes through the big-block reading, which gives
// the text back while the scan passes it, and through a rescan that reuses
// the index's room: both give the index of a plain scan of the same text.
TEST_F(ProjectLabelsTest, BigFileIndexEqualsAPlainScanOfItsText) {
    std::string text;
    // Builds 9 << 20 bytes of CRLF blocks with line continuations, colon-separated statements,
    // comments and locals. The size check shows the scan covered all of it.
    for (int n = 0; text.size() < (std::size_t{9} << 20); ++n) {
        std::string i = std::to_string(n);
        text += "GLOBAL SUB s" + i + "(a, _\r\n   b)\r\n  x = 1 : y = 2\r\nl" + i +
                ":\r\n' note\r\nDIM d" + i + ", e(3)\r\nLOCAL q, w(2)\r\nEND SUB\r\n";
    }
    dir.Write("big.bas", text);
    ASSERT_TRUE(project.AddFile("big.bas"));
    LabelIndex plain;
    ScanLabels(text.data(), text.size(), plain);
    const LabelIndex& scanned =
        project.Files()[static_cast<size_t>(project.FindFile("big.bas"))].labels;
    EXPECT_TRUE(scanned == plain);
    ASSERT_TRUE(project.ScanFile("big.bas"));
    EXPECT_TRUE(scanned == plain);
    EXPECT_GT(plain.size(), 400000u);
}

// A .tvb file is indexed from the text the controller returns as its globals, giving line:1. When
// that gives nothing, the scan still succeeds but leaves the index empty.
TEST_F(ProjectLabelsTest, LibraryFilesAreIndexedFromTheirGlobalDefinitions) {
    std::string globals = "GLOBAL SUB libsub(a)\n";
    controller.libraryGlobals = &globals;
    ASSERT_TRUE(project.AddFile("tools.tvb"));
    std::string text;
    EXPECT_TRUE(project.DescribeSymbol(dir.File("main.bas"), "libsub", text));
    EXPECT_EQ("Global Sub libsub(a), file: tools.tvb,line:1", text);
    controller.libraryGlobals = nullptr; // the call fails: an empty index
    EXPECT_TRUE(project.ScanFile("tools.tvb"));
    EXPECT_FALSE(project.DescribeSymbol(dir.File("main.bas"), "libsub", text));
}

// The view gets move from motion.bas, then its own extra. For variables it gets speed and n, then
// xv. Non-global names of main.bas are not included.
TEST_F(ProjectLabelsTest, AddingAnOpenFileGivesItsViewTheVisibleNames) {
    dir.Write("extra.bas", "SUB Extra()\nDIM Xv\n");
    host.OpenDocument(dir.File("extra.bas"));
    ASSERT_TRUE(project.AddFile("extra.bas"));
    FakeView* view = static_cast<FakeView*>(host.FindFirstView(dir.File("extra.bas")));
    EXPECT_EQ("move extra ", view->subNames);
    EXPECT_EQ("speed n xv ", view->varNames);
}

// Reopening indexes every listed file without any ScanFile call.
TEST_F(ProjectLabelsTest, OpeningAProjectIndexesEveryFile) {
    ASSERT_TRUE(project.SaveProject());
    CProject reopened;
    FakeProjectHost otherHost;
    reopened.SetHost(&otherHost);
    ASSERT_TRUE(reopened.OpenProject(dir.File("p.tvp")));
    std::string text;
    EXPECT_TRUE(reopened.DescribeSymbol(dir.File("main.bas"), "move", text));
}

TEST_F(ProjectLabelsTest, JumpsAreRecordedAndNavigable) {
    host.OpenDocument(dir.File("main.bas"));
    FakeView* main = static_cast<FakeView*>(host.FindFirstView(dir.File("main.bas")));
    main->caretLine = 3;
    // The first jump records two entries: the caret line in main.bas and the target in motion.bas.
    ASSERT_TRUE(project.FindDefinition(dir.File("main.bas"), "move", 3));
    const CNavigationHistory& nav = project.Navigation();
    ASSERT_EQ(2u, nav.Entries().size()); // the first jump: source and target
    EXPECT_EQ(dir.File("main.bas"), nav.Entries()[0].path);
    EXPECT_EQ(dir.File("motion.bas"), nav.Entries()[1].path);
    EXPECT_TRUE(nav.CanGoBack());
    EXPECT_FALSE(nav.CanGoForward());

    main->caretLine = 0;
    ASSERT_TRUE(project.NavigateHistory(-1));
    EXPECT_EQ(3, main->caretLine);
    EXPECT_EQ(0, main->lastMode);
    static_cast<FakeView*>(host.FindFirstView(dir.File("motion.bas")))->caretLine = 0;
    EXPECT_TRUE(project.NavigateHistory(+1)); // forward again to motion.bas
    EXPECT_EQ(11, host.FindFirstView(dir.File("motion.bas"))->CaretLine());
    EXPECT_FALSE(project.NavigateHistory(+1)); // already on the last entry
}

TEST_F(ProjectLabelsTest, NavigationFailsWhenTheFileCannotBeOpened) {
    struct FailingHost : FakeProjectHost {
        bool OpenDocument(const std::string&) override { return false; }
    } failing;
    project.SetHost(&failing);
    project.RecordJumpTarget(dir.File("a.bas"), 1);
    project.RecordJumpTarget(dir.File("b.bas"), 1);
    // Going back fails because the document cannot open, yet the history index has already moved
    // to 0.
    EXPECT_FALSE(project.NavigateHistory(-1));
    EXPECT_EQ(0, project.Navigation().Index()); // the index stays moved
    // Restoring the fixture host keeps the project from pointing at the local host once it goes
    // out of scope.
    project.SetHost(&host);
}

} // namespace
