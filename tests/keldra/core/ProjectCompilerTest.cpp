#include "project/ProjectCompiler.h"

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
    EXPECT_EQ(ProjectCompiler::Compile({File(dir, "main.bas")}, 4).errors.size(), 4u);
}

} // namespace
