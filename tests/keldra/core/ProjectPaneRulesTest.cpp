/*
 * Checks the pure rules behind the project pane: turning typed autorun text into a number and
 * back, which numbers a project image can hold, which file types autorun or open in the editor,
 * turning scanned labels into pane rows, which row a caret line selects, and the limit on file
 * name length. After the first namespace, the same file checks ProjectFileAdder. It adds files to
 * a project by path, copies files from other folders into the project folder, and returns one
 * problem text for each path it refuses.
 */
#include "project/ProjectPaneRules.h"
#include "project/LabelScanner.h"

#include <gtest/gtest.h>

namespace {

using namespace ProjectPaneRules;

TEST(ProjectPaneRulesTest, TypedAutoRunNumbers) {
    struct Case {
        const char* text;
        int expected;
    };
    // Text is read as a number and truncated toward zero: 2.7 gives 2 and -0.5 gives 0, but -4
    // gives -1. Empty text gives -1, and text with no number (abc, nan) gives 0. Leading blanks
    // and a plus sign are skipped, trailing text after 12 is ignored, exponents are read (1e1 is
    // 10), and 1e30 clamps to 2147483647.
    const Case cases[] = {
        {"3", 3},    {"", -1},    {"abc", 0}, {"2.7", 2},    {"-4", -1}, {"  5", 5},
        {"-0.5", 0}, {"1e1", 10}, {"+7", 7},  {"12abc", 12}, {"nan", 0}, {"1e30", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAutoRun(c.text), c.expected) << "'" << c.text << "'";
    // AutoRunText is the reverse, for display: -1 shows as an empty cell, while 0 still shows as
    // 0.
    EXPECT_EQ(AutoRunText(-1), "");
    EXPECT_EQ(AutoRunText(0), "0");
}

TEST(ProjectPaneRulesTest, OnlyNumbersAProjectImageHoldsAreStored) {
    // The image keeps the number in a signed byte: 128 would run as another task.
    struct Case {
        int number;
        bool fits;
    };
    // Of these cases, only -1, 0 and 127 are stored. -2, 128, 300 and the clamped 1e30 are
    // refused.
    for (Case c : {Case{-1, true}, Case{0, true}, Case{127, true}, Case{128, false},
                   Case{300, false}, Case{-2, false}, Case{ParseAutoRun("1e30"), false}})
        EXPECT_EQ(AutoRunFits(c.number), c.fits) << c.number;
}

TEST(ProjectPaneRulesTest, WhichFilesRunAndOpen) {
    struct Case {
        int type;
        bool autoRun;
        bool opens;
    };
    // Basic, library and PLC files take an autorun number. 3D files open in the editor but have no
    // autorun, and BMP and other files do neither.
    const Case cases[] = {
        {FileTypeBasic, true, true}, {FileTypeLibrary, true, true}, {FileTypePlc, true, true},
        {FileType3D, false, true},   {FileTypeBmp, false, false},   {FileTypeOther, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasAutoRun(c.type), c.autoRun) << c.type;
        EXPECT_EQ(OpensInEditor(c.type), c.opens) << c.type;
    }
}

// Runs ScanLabels over the whole text and returns the filled index, so a test goes from source
// text to rows in one call.
LabelIndex Scan(const std::string& text) {
    LabelIndex index;
    ScanLabels(text.c_str(), text.size(), index);
    return index;
}

TEST(ProjectPaneRulesTest, LabelRowsShowSubsAndLabelsOnly) {
    std::string text = "DIM a, b(3)\n"             // 0
                       "start:\n"                  // 1
                       "GLOBAL x\n"                // 2
                       "GLOBAL SUB move(x1, y1)\n" // 3
                       "  LOCAL i\n"               // 4
                       "END SUB\n"                 // 5
                       "SUB idle()\n"              // 6
                       "END SUB\n"                 // 7
                       "GSUB g(a, b)\n"            // 8
                       "END SUB\n";                // 9
    std::vector<LabelRow> rows = LabelRows(Scan(text));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "start:");
    EXPECT_EQ(rows[0].line, 1);
    EXPECT_EQ(rows[1].text, "global Sub move(x1,y1)");
    EXPECT_EQ(rows[1].line, 3);
    EXPECT_EQ(rows[2].text, "Sub idle()");
    EXPECT_EQ(rows[3].text, "Gsub g(a,b)");
}

TEST(ProjectPaneRulesTest, TheLabelACaretLineBelongsTo) {
    std::vector<LabelRow> rows = {{"a:", 2}, {"Sub one()", 5}, {"Sub two()", 10}};
    struct Case {
        int line;
        int row;
    };
    const Case cases[] = {
        {0, 0},                                    // above the first: the first
        {2, 0},   {4, 0}, {5, 1}, {7, 1}, {10, 2}, // on the last
        {11, -1},                                  // below the last: nothing changes
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowOfLine(rows, c.line), c.row) << c.line;
    EXPECT_EQ(RowOfLine({}, 0), -1);
}

// A 25-character name passes with an empty problem text. 22 letters plus .bas make 26, and the
// message names both that length and the limit of 25.
TEST(ProjectPaneRulesTest, FileNamesOfTwentySixCharactersAreRefused) {
    EXPECT_EQ(FileNameProblem(std::string(25, 'a')), "");
    std::string problem = FileNameProblem(std::string(22, 'b') + ".bas");
    EXPECT_NE(problem.find("26 characters"), std::string::npos) << problem;
    EXPECT_NE(problem.find("at most 25"), std::string::npos) << problem;
}

} // namespace

#include "lang/CLangTable.h"
#include "project/CProject.h"
#include "project/ProjectFileAdder.h"

#include "TempDir.h"

namespace {

// Five paths go in: main.bas already in the project folder, motion.bas to copy in, taken.bas whose
// name already exists in the project folder, a 26-character name, and main.bas a second time.
TEST(ProjectFileAdderTest, AddsCopiesAndRefusesWithReasons) {
    TempDir projectDir;
    TempDir elsewhere;
    CProject project;
    ASSERT_TRUE(project.OpenProject(projectDir.File("p.tvp")));
    projectDir.Write("main.bas", "PRINT 1\n");
    elsewhere.Write("motion.bas", "PRINT 2\n");
    elsewhere.Write("taken.bas", "new\n");
    projectDir.Write("taken.bas", "old\n");
    std::string longName = std::string(22, 'n') + ".bas"; // 26 characters
    elsewhere.Write(longName, "");

    // The reason comes in the interface's language.
    elsewhere.Write("lang.dat", "[Dialog]\ncopy failed.=Kopieren fehlgeschlagen.\n");
    CLangTable lang;
    ASSERT_TRUE(lang.Load(elsewhere.File("lang.dat")));
    std::vector<std::string> problems = ProjectFileAdder::AddPaths(
        project,
        {projectDir.File("main.bas"), elsewhere.File("motion.bas"), elsewhere.File("taken.bas"),
         elsewhere.File(longName), projectDir.File("main.bas")},
        lang);
    // Only taken.bas and the long name give problems. The repeated main.bas adds neither a problem
    // nor a second entry, so the project ends with two files.
    ASSERT_EQ(problems.size(), 2u);
    // The refusal is the file name followed by the reason, looked up in the loaded language table.
    EXPECT_EQ(problems[0], "taken.bas Kopieren fehlgeschlagen.");
    EXPECT_NE(problems[1].find(longName), std::string::npos);
    EXPECT_GE(project.FindFile("main.bas"), 0);
    EXPECT_GE(project.FindFile("motion.bas"), 0);
    EXPECT_LT(project.FindFile("taken.bas"), 0);
    EXPECT_EQ(project.Files().size(), 2u);
    EXPECT_EQ(projectDir.Read("motion.bas"), "PRINT 2\n"); // copied in
    EXPECT_EQ(projectDir.Read("taken.bas"), "old\n");      // never overwritten
}

} // namespace
