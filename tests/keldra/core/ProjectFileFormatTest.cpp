/*
 * Pins down the .tvp text format that CProject reads and writes. A worked example must save byte
 * for byte as a golden file from the test data folder and read back to the same state.
 * Hand-written texts then probe limits, defaults, refused names, kept foreign entries, breakpoint
 * conditions and failed or interrupted saves. OpenWith writes each text to demo.tvp in a temporary
 * folder and opens it. FakeProjectHost records the documents that are opened and the lines
 * reported as not loaded.
 */
#include "project/CProject.h"

#include "EndedProcess.h"
#include "FakeProjectHost.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Reads in binary so that line endings reach the comparison unchanged.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(KELDRA_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProjectFileFormatTest : public ::testing::Test {
protected:
    // The host is connected before any open so that it records reopened documents and not-loaded
    // reports.
    void SetUp() override { project.SetHost(&host); }
    // Opens demo.tvp written with the given text.
    void OpenWith(const std::string& text) {
        dir.Write("demo.tvp", text);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
    }
    TempDir dir;
    FakeProjectHost host;
    CProject project;
};

// Files are added as logo, tools, main, motion, yet reading the golden text gives main, motion,
// tools, logo. So the saved order is set by the project, not by the order of adding. The open view
// with its caret and the disabled second breakpoint are part of the golden text.
TEST_F(ProjectFileFormatTest, WorkedExampleIsWrittenExactly) {
    ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
    for (const char* name : {"logo.bmp", "tools.tvb", "main.bas", "motion.bas"})
        ASSERT_TRUE(project.AddFile(name));
    ASSERT_TRUE(project.SetAutoRun("main.bas", 0));
    project.SetControllerType("RHX100");
    project.SetUserVersion("2.1");
    project.AddBreakpoint(dir.File("main.bas"), 11);
    project.AddBreakpoint(dir.File("motion.bas"), 39);
    project.SetBreakpointEnabled(dir.File("motion.bas"), 39, false);
    host.OpenDocument(dir.File("main.bas"));
    host.views.back()->caretPos = 345;
    project.AddWatch("pos(0)");

    ASSERT_TRUE(project.SaveProject());
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(dir.Read("demo.tvp"), Golden("demo_example.tvp"));
}

TEST_F(ProjectFileFormatTest, WorkedExampleIsReadBack) {
    OpenWith(Golden("demo_example.tvp"));
    EXPECT_EQ(project.GetTypeName(), "RHX100");
    EXPECT_EQ(project.GetUserVersion(), "2.1");
    EXPECT_EQ(project.GetFileName(), "demo.tvp");
    EXPECT_EQ(project.GetDir(), dir.Dir());
    ASSERT_EQ(project.Files().size(), 4u);
    const char* names[] = {"main.bas", "motion.bas", "tools.tvb", "logo.bmp"};
    const int types[] = {1, 1, 2, 21};
    const int autoRuns[] = {0, -1, -1, -1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(project.Files()[i].name, names[i]);
        EXPECT_EQ(project.Files()[i].path, dir.File(names[i]));
        EXPECT_EQ(project.Files()[i].type, types[i]);
        EXPECT_EQ(project.Files()[i].autoRun, autoRuns[i]);
    }
    ASSERT_EQ(project.Breakpoints().size(), 2u);
    EXPECT_EQ(project.Breakpoints()[0].path, dir.File("main.bas"));
    EXPECT_EQ(project.Breakpoints()[0].line, 11);
    EXPECT_EQ(project.Breakpoints()[0].enabled, 1);
    EXPECT_EQ(project.Breakpoints()[1].line, 39);
    EXPECT_EQ(project.Breakpoints()[1].enabled, 0);
    EXPECT_EQ(project.Watches().Expressions(), std::vector<std::string>{"pos(0)"});
    // Reading reopens the document that was open when the project was saved, and it leaves the
    // project unmodified.
    EXPECT_EQ(host.opened, std::vector<std::string>{dir.File("main.bas")});
    EXPECT_FALSE(project.IsModified());
}

struct ReadCase {
    const char* what;
    const char* text;
    size_t files, breaks, watches;
    const char* version;
};

// Each case reopens the same project from new text, so nothing carries over between cases. A count
// above 1000 is capped, and a negative or non-numeric count reads as zero. A missing entry inside
// the count is skipped while later ones still load. Names containing .. or a backslash are
// refused, and so is a breakpoint on such a name.
TEST_F(ProjectFileFormatTest, ReadingLimitsAndDefaults) {
    // 1200 listed files behind a count that the reader must limit.
    std::string many = "[FileList]\n";
    for (int i = 1; i <= 1200; ++i)
        many += "File" + std::to_string(i) + "=f" + std::to_string(i) + ".bas\n";
    const std::string hugeCount = "[Controller]\nFiles=5000\n" + many;
    const std::string negativeCount = "[Controller]\nFiles=-3\n" + many;
    const ReadCase cases[] = {
        {"missing keys take defaults", "", 0, 0, 0, "1.0"},
        {"file count limited to 1000", hugeCount.c_str(), 1000, 0, 0, "1.0"},
        {"negative count reads none", negativeCount.c_str(), 0, 0, 0, "1.0"},
        {"long version cut to 8", "[Controller]\nUserVersion=123456789AB\n", 0, 0, 0, "12345678"},
        {"empty file entry skipped", "[Controller]\nFiles=2\n[FileList]\nFile2=b.bas\n", 1, 0, 0,
         "1.0"},
        {"watches differing in case read as one",
         "[Controller]\nWatches=2\n[WatchList]\nWatch1=POS(0)\nWatch2=pos(0)\n", 0, 0, 1, "1.0"},
        {"watch count independent of file count",
         "[Controller]\nFiles=1\nWatches=3\n[FileList]\nFile1=a.bas\n"
         "[WatchList]\nWatch1=a\nWatch2=b\nWatch3=c\n",
         1, 0, 3, "1.0"},
        {"breakpoint in a file not listed is dropped",
         "[Controller]\nFiles=1\nBreaks=2\n[FileList]\nFile1=a.bas\n"
         "[BreakList]\nBreakFile1=gone.bas\nBreakLine1=3\nBreakFile2=a.bas\nBreakLine2=4\n",
         1, 1, 0, "1.0"},
        {"names reaching outside the folder are skipped",
         "[Controller]\nFiles=4\nBreaks=1\n[FileList]\nFile1=../../etc/passwd\nFile2=..\n"
         "File3=sub\\x.bas\nFile4=ok.bas\n[BreakList]\nBreakFile1=../ok.bas\nBreakLine1=1\n",
         1, 0, 0, "1.0"},
        {"non-numeric count reads as 0", "[Controller]\nFiles=x5\n[FileList]\nFile1=a.bas\n", 0, 0,
         0, "1.0"},
    };
    for (const ReadCase& c : cases) {
        OpenWith(c.text);
        EXPECT_EQ(project.Files().size(), c.files) << c.what;
        EXPECT_EQ(project.Breakpoints().size(), c.breaks) << c.what;
        EXPECT_EQ(project.Watches().Size(), c.watches) << c.what;
        EXPECT_EQ(project.GetUserVersion(), c.version) << c.what;
    }
}

// Worked numbers: of 5000 files, 2 are refused by name and 1000 load, so 5000 - 2 - 1000 = 3998
// are reported beyond the limit. Also 1500 - 1000 = 500 watches are reported. The breakpoint on
// f5000.bas is dropped because that file is not among those loaded.
TEST_F(ProjectFileFormatTest, EntriesNotLoadedAreReportedAndKeptBySaving) {
    // 5000 files, two of them with names that reach outside the folder, and 1500 watches.
    std::string text = "[Controller]\nFiles=5000\nBreaks=2\nWatches=1500\n[FileList]\n";
    for (int i = 1; i <= 5000; ++i) {
        std::string name = i == 2   ? "../secret.bas"
                           : i == 3 ? "/abs/x.bas"
                                    : "f" + std::to_string(i) + ".bas";
        text += "File" + std::to_string(i) + "=" + name + "\nFileType" + std::to_string(i) +
                "=1\nAutoRun" + std::to_string(i) + "=-1\n";
    }
    text += "[BreakList]\nBreakFile1=f5000.bas\nBreakLine1=7\nBreakValid1=1\n"
            "BreakFile2=f4.bas\nBreakLine2=3\nBreakValid2=1\n";
    text += "[WatchList]\n";
    for (int i = 1; i <= 1500; ++i)
        text += "Watch" + std::to_string(i) + "=VR(" + std::to_string(i) + ")\n";
    OpenWith(text);
    EXPECT_EQ(project.Files().size(), 1000u);
    EXPECT_EQ(project.Watches().Size(), 1000u);
    auto reported = [&](const std::string& part) {
        for (const std::string& line : host.notLoaded)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(reported("\"../secret.bas\" not loaded: its name reaches outside"));
    EXPECT_TRUE(reported("\"/abs/x.bas\" not loaded"));
    EXPECT_TRUE(reported("3998 files not loaded: beyond the 1000"));
    EXPECT_TRUE(reported("500 watches not loaded"));
    EXPECT_TRUE(reported("1 breakpoints not loaded"));
    EXPECT_EQ(project.Breakpoints().size(), 1u);

    // A save keeps every entry the user did not remove.
    project.RemoveFile("f1.bas");
    project.SetUserVersion("2.0");
    ASSERT_TRUE(project.SaveProject());
    std::string saved = dir.Read("demo.tvp");
    // Removing f1.bas gives Files=4999. Unloaded files, watches and the dropped breakpoint are
    // written back, with the kept breakpoint after the loaded one, so f5000.bas becomes
    // BreakFile2. These keys end in \n like the opened text, while a project saved without an
    // existing file writes \r\n, as the conditions test shows.
    EXPECT_NE(saved.find("Files=4999\n"), std::string::npos);
    EXPECT_EQ(saved.find("=f1.bas\n"), std::string::npos);
    for (const char* kept : {"=../secret.bas\n", "=/abs/x.bas\n", "=f5000.bas\n", "=f1004.bas\n",
                             "=VR(1500)\n", "=VR(1)\n", "Breaks=2\n", "=f5000.bas\nBreakLine2=7\n"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    // A project with no host still keeps its report of entries not loaded.
    CProject reread;
    ASSERT_TRUE(reread.OpenProject(dir.File("demo.tvp")));
    EXPECT_EQ(reread.Files().size(), 1000u);
    EXPECT_EQ(reread.NotLoadedReport().size(), 6u) << reread.NotLoadedReport().front();
}

// Conditions and hit counts get their own keys after BreakValid. A newline inside a condition is
// saved as a space, and a breakpoint without either adds no key. Setting a condition on a line
// without a breakpoint returns false.
TEST_F(ProjectFileFormatTest, BreakpointConditionsAndHitCountsRoundTripUnderTheirOwnKeys) {
    ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
    project.AddFile("a.bas");
    project.AddBreakpoint(dir.File("a.bas"), 2);
    project.AddBreakpoint(dir.File("a.bas"), 6);
    project.AddBreakpoint(dir.File("a.bas"), 9);
    ASSERT_TRUE(project.SetBreakpointCondition(dir.File("a.bas"), 2, "i = 5\nAND j > 0", 0));
    ASSERT_TRUE(project.SetBreakpointCondition(dir.File("a.bas"), 6, "", 5));
    EXPECT_FALSE(project.SetBreakpointCondition(dir.File("a.bas"), 3, "x", 1));
    ASSERT_TRUE(project.SaveProject());
    std::string text = dir.Read("demo.tvp");
    // The keys a reader without conditions knows are as before; the new ones sit beside them.
    EXPECT_NE(text.find("BreakFile1=a.bas\r\nBreakLine1=2\r\nBreakValid1=1\r\n"
                        "BreakCondition1=i = 5 AND j > 0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("BreakValid2=1\r\nBreakHitCount2=5\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("BreakCondition3"), std::string::npos) << "plain breakpoints add no key";

    CProject reread;
    ASSERT_TRUE(reread.OpenProject(dir.File("demo.tvp")));
    ASSERT_EQ(reread.Breakpoints().size(), 3u);
    EXPECT_EQ(reread.Breakpoints()[0].condition, "i = 5 AND j > 0");
    EXPECT_EQ(reread.Breakpoints()[0].hitCount, 0);
    EXPECT_EQ(reread.Breakpoints()[1].condition, "");
    EXPECT_EQ(reread.Breakpoints()[1].hitCount, 5);
    EXPECT_EQ(reread.Breakpoints()[2].hitCount, 0);

    // A negative count in a hand-edited file reads as none.
    OpenWith("[Controller]\nFiles=1\nBreaks=1\n[FileList]\nFile1=a.bas\n[BreakList]\n"
             "BreakFile1=a.bas\nBreakLine1=1\nBreakValid1=1\nBreakHitCount1=-4\n");
    // A negative hit count read from the file becomes 0.
    ASSERT_EQ(project.Breakpoints().size(), 1u);
    EXPECT_EQ(project.Breakpoints()[0].hitCount, 0);
}

// The stored FileType 7 is ignored, and the .bas extension alone gives FileTypeBasic.
TEST_F(ProjectFileFormatTest, ExtensionDecidesTheStoredType) {
    OpenWith("[Controller]\nFiles=1\n[FileList]\nFile1=main.bas\nFileType1=7\n");
    ASSERT_EQ(project.Files().size(), 1u);
    EXPECT_EQ(project.Files()[0].type, FileTypeBasic);
}

// Out-of-range autoruns are clamped on reading (-99999 to -1, 4096 to 127), and the save writes
// the clamped values.
TEST_F(ProjectFileFormatTest, HostileAutoRunNumbersDoNotSurviveASave) {
    OpenWith("[Controller]\nFiles=2\n[FileList]\nFile1=a.bas\nAutoRun1=-99999\nFile2=b.bas\n"
             "AutoRun2=4096\n");
    ASSERT_EQ(project.Files().size(), 2u);
    EXPECT_EQ(project.Files()[0].autoRun, -1);
    EXPECT_EQ(project.Files()[1].autoRun, 127);
    project.SetUserVersion("3.0");
    ASSERT_TRUE(project.SaveProject());
    std::string text = dir.Read("demo.tvp");
    EXPECT_NE(text.find("AutoRun1=-1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("AutoRun2=127\n"), std::string::npos) << text;
}

// Sections the project does not own keep their text and order, and the Controller section is
// written after them.
TEST_F(ProjectFileFormatTest, ForeignSectionsSurviveASave) {
    OpenWith("[Vendor]\nnote=keep me\n[Controller]\nTypeName=RHX200\n[Tail]\nz=1\n");
    project.SetUserVersion("3.0");
    ASSERT_TRUE(project.SaveProject());
    std::string text = dir.Read("demo.tvp");
    EXPECT_EQ(text.find("[Vendor]\nnote=keep me\n[Tail]\nz=1\n[Controller]\n"), 0u) << text;
}

TEST_F(ProjectFileFormatTest, BreakpointOutsideTheFolderLeavesAGapAndIsLost) {
    ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
    project.AddFile("a.bas");
    project.AddBreakpoint("/elsewhere/b.bas", 1);
    project.AddBreakpoint(dir.File("a.bas"), 2);
    ASSERT_TRUE(project.SaveProject());
    std::string text = dir.Read("demo.tvp");
    EXPECT_NE(text.find("Breaks=2"), std::string::npos);
    EXPECT_EQ(text.find("BreakFile1"), std::string::npos);
    EXPECT_NE(text.find("BreakFile2=a.bas"), std::string::npos);

    CProject reread;
    ASSERT_TRUE(reread.OpenProject(dir.File("demo.tvp")));
    ASSERT_EQ(reread.Breakpoints().size(), 1u);
    EXPECT_EQ(reread.Breakpoints()[0].line, 2);
}

// With the file readable only, SaveProject returns false, the flag stays set and the old text is
// untouched.
TEST_F(ProjectFileFormatTest, ReadOnlyProjectFileFailsTheSaveAndStaysModified) {
    OpenWith("[Controller]\nTypeName=RHX100\n");
    std::filesystem::permissions(dir.File("demo.tvp"), std::filesystem::perms::owner_read);
    project.SetUserVersion("9");
    EXPECT_FALSE(project.SaveProject());
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(dir.Read("demo.tvp"), "[Controller]\nTypeName=RHX100\n");
}

} // namespace

// Opening removes a cut-off .demo.tvp.~<id>-0.tmp, where the id comes from EndedProcessId. The
// unrelated notes.tmp is kept.
TEST_F(ProjectFileFormatTest, OpeningRemovesWhatAKilledSaveLeftBehind) {
    const long ended = EndedProcessId();
    ASSERT_GT(ended, 0);
    const std::string leftOver = ".demo.tvp.~" + std::to_string(ended) + "-0.tmp";
    dir.Write(leftOver, "[Controller]\nFil");
    dir.Write("notes.tmp", "kept");
    OpenWith("[Controller]\nFiles=0\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File(leftOver)));
    EXPECT_TRUE(std::filesystem::exists(dir.File("notes.tmp")));
}
