/*
 * Tests ProjectCompiler, which compiles the project's BASIC files as one program. It reports each
 * syntax error with its file and zero-based line, and lists BASIC files that are missing. It also
 * tests CCodeLines, which after a successful compile moves a breakpoint line to the next line that
 * holds code. The File helper builds the ProjectFile entries, with their paths inside the
 * temporary directory.
 */
#include "project/ProjectCompiler.h"

#include "debugger/CCodeLines.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

ProjectFile File(const TempDir& dir, const std::string& name, int type = FileTypeBasic) {
    ProjectFile file;
    file.name = name;
    file.path = dir.File(name);
    file.type = type;
    return file;
}

TEST(ProjectCompilerTest, EveryErrorOfEveryFileWithItsLine) {
    TempDir dir;
    // total is declared only in main.bas, yet motion.bas uses it without an error, because the
    // files are compiled together. motion.bas uses CRLF endings.
    dir.Write("main.bas", "GLOBAL total\n"
                          "total = 1\n"
                          "x = = 2\n" // line 2
                          "PRINT total\n"
                          "y = (3\n"); // line 4
    dir.Write("motion.bas", "PRINT total\r\n"
                            "PRINT (1 +\r\n" // line 1
                            "PRINT 2\r\n");
    dir.Write("logo.bmp", "not compiled");
    auto report = ProjectCompiler::Compile(
        {File(dir, "main.bas"), File(dir, "motion.bas"), File(dir, "logo.bmp", FileTypeBmp)});
    EXPECT_TRUE(report.missing.empty());
    ASSERT_EQ(report.errors.size(), 3u);
    std::vector<std::pair<std::string, int>> places;
    for (const auto& e : report.errors) {
        places.push_back({e.file, e.line});
        EXPECT_NE(e.message.find("file:\"" + e.file + "\" line:" + std::to_string(e.line + 1)),
                  std::string::npos)
            << e.message;
    }
    EXPECT_EQ(places, (std::vector<std::pair<std::string, int>>{
                          {"main.bas", 2}, {"main.bas", 4}, {"motion.bas", 1}}));
}

// Compile reports only the missing BASIC file. MissingFiles lists the bitmap as well.
TEST(ProjectCompilerTest, CleanProjectAndMissingFiles) {
    TempDir dir;
    dir.Write("main.bas", "PRINT 1\n");
    EXPECT_TRUE(ProjectCompiler::Compile({File(dir, "main.bas")}).Ok());
    std::vector<ProjectFile> files = {File(dir, "main.bas"), File(dir, "gone.bas"),
                                      File(dir, "gone.bmp", FileTypeBmp)};
    auto report = ProjectCompiler::Compile(files);
    EXPECT_EQ(report.missing, std::vector<std::string>{"gone.bas"});
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(ProjectCompiler::MissingFiles(files),
              (std::vector<std::string>{"gone.bas", "gone.bmp"}));
}

TEST(ProjectCompilerTest, ErrorsStopAtTheLimit) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "x = = 1\n";
    dir.Write("main.bas", text);
    // The second argument caps the reported errors, so 4 of the 10 bad lines are listed.
    EXPECT_EQ(ProjectCompiler::Compile({File(dir, "main.bas")}, 4).errors.size(), 4u);
}

// Which lines hold code, for breakpoints on lines without any.
const char* const kMain = "' a comment\n"              // 0
                          "GLOBAL total\n"             // 1
                          "\n"                         // 2
                          "DIM count\n"                // 3
                          "count = 1\n"                // 4
                          "total = count + _\n"        // 5
                          "    2\n"                    // 6
                          "GOSUB tally\n"              // 7
                          "END\n"                      // 8
                          "tally:\n"                   // 9
                          "    count = Twice(count)\n" // 10
                          "    RETURN\n"               // 11
                          "SUB Twice(n)\n"             // 12
                          "    LOCAL k\n"              // 13
                          "    k = n * 2\n"            // 14
                          "    RETURN k\n"             // 15
                          "END SUB\n"                  // 16
                          "\n";                        // 17

// Place returns the first line at or after the given one that holds code. Comments, blank lines,
// GLOBAL, DIM, LOCAL, labels and SUB headers hold none. A continued statement counts on its first
// line only, and END SUB counts as code.
TEST(CodeLinesTest, ALineWithoutCodeGivesWayToTheNextLineWithCode) {
    TempDir dir;
    dir.Write("main.bas", kMain);
    dir.Write("lamp.bas", "PRINT 1\n");
    CCodeLines lines;
    ASSERT_TRUE(lines.Refresh(
        {File(dir, "main.bas"), File(dir, "lamp.bas"), File(dir, "logo.bmp", FileTypeBmp)}));
    struct Case {
        const char* what;
        int line;
        int placed;
    };
    const Case cases[] = {
        {"a comment, a declaration, a blank line", 0, 4},
        {"a blank line", 2, 4},
        {"a line with code", 4, 4},
        {"a continued statement's first line", 5, 5},
        {"its continuation line", 6, 7},
        {"a label", 9, 10},
        {"a SUB's header and its LOCAL", 12, 14},
        {"LOCAL", 13, 14},
        {"END SUB stops", 16, 16},
        {"after the last line with code", 17, CCodeLines::kNoCode},
        {"past the end of the file", 40, CCodeLines::kNoCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines.Place("main.bas", c.line), c.placed);
    }
    // A file the program does not hold gets its line back unchanged.
    EXPECT_EQ(lines.Place("lamp.bas", 0), 0);
    EXPECT_EQ(lines.Place("other.bas", 3), 3) << "a file the program does not hold";
}

TEST(CodeLinesTest, NothingIsKnownOfAProgramThatDoesNotCompileAndChangesAreCompiledAgain) {
    TempDir dir;
    // A failed compile leaves nothing known, so Place passes the line through.
    dir.Write("main.bas", "\nx = = 1\n");
    CCodeLines lines;
    EXPECT_FALSE(lines.Refresh({File(dir, "main.bas")}));
    EXPECT_EQ(lines.Place("main.bas", 0), 0);

    dir.Write("main.bas", "\nx = 1\nx = 2\n");
    ASSERT_TRUE(lines.Refresh({File(dir, "main.bas")}));
    EXPECT_EQ(lines.Place("main.bas", 0), 1);
    // One more line in front: the file's length changed, so it is compiled again.
    dir.Write("main.bas", "\n\nx = 1\nx = 2\n");
    ASSERT_TRUE(lines.Refresh({File(dir, "main.bas")}));
    EXPECT_EQ(lines.Place("main.bas", 0), 2);
    // Forget drops what was learned, and lines pass through unchanged again.
    lines.Forget();
    EXPECT_EQ(lines.Place("main.bas", 0), 0);
}

} // namespace
