// The box of a failed download says why, in the interface language.
#include "controller/DownloadFailure.h"
#include "lang/CLangTable.h"
#include "lang/CodePage.h"

#include "tarvel.h"

#include <gtest/gtest.h>

namespace {

ProjectCompileReport CompileErrors(size_t count) {
    ProjectCompileReport report;
    for (size_t i = 0; i < count; ++i)
        report.errors.push_back({2031, "bad.bas", 2 + static_cast<int>(i),
                                 "ERROR 2031: missing ), file:\"bad.bas\" line:3"});
    return report;
}

class DownloadFailureTest : public ::testing::Test {
protected:
    // Every test runs with the UTF-8 code page, and TearDown puts 0 back so later tests do not
    // inherit it.
    void SetUp() override { SetSystemCodePage(kCodePageUtf8); }
    void TearDown() override { SetSystemCodePage(0); }
    // EXPECT_TRUE is used because ASSERT_TRUE needs a void function. A failed load is reported
    // with the file name, and the test goes on with the table as it is.
    static CLangTable Loaded(const char* name) {
        CLangTable t;
        EXPECT_TRUE(t.Load(std::string(KELDRA_SOURCE_DIR "/data/") + name)) << name;
        return t;
    }
};

TEST_F(DownloadFailureTest, TheBoxNamesTheReason) {
    ProjectCompileReport missing;
    missing.missing = {"gone.bas", "other.bas"};
    struct Case {
        const char* what;
        int code;
        ProjectCompileReport compile;
        const char* english;
        const char* chinese;
    };
    // The English text must match in full. For Chinese only a telling fragment is given, which may
    // appear anywhere in the result.
    const Case cases[] = {
        {"locked",
         TVL_ERR_LOCKED,
         {},
         "Download failed!\nError 4001: The controller is locked",
         "\n错误 4001: 控制器已锁定"},
        {"too large",
         TVL_ERR_PROGRAM_TOO_LARGE,
         {},
         "Download failed!\nError 1020: The program does not fit into the controller's memory",
         "控制器内存放不下"},
        {"compile error", 2031, CompileErrors(1), "Download failed!\nbad.bas, line 3: missing )",
         "\nbad.bas，第 3 行: 缺少 )"},
        {"several compile errors", 2031, CompileErrors(3),
         "Download failed!\nbad.bas, line 3: missing )\n3 errors in all: see the Output pane.",
         "共 3 个错误"},
        {"missing file", TVL_ERR_FILE_READ, missing, "Download failed!\nFile not found: gone.bas",
         "找不到文件：gone.bas"},
        {"unknown code", 99999, {}, "Download failed!\nError 99999", "错误 99999"},
    };
    CLangTable english = Loaded("tvlang.dat");
    CLangTable chinese = Loaded("tvlang2.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DownloadFailureText(english, c.code, c.compile), c.english);
        std::string translated = DownloadFailureText(chinese, c.code, c.compile);
        EXPECT_NE(translated.find(c.chinese), std::string::npos) << translated;
        // The English heading must not appear in the translated text, so the heading also comes
        // from the language table.
        EXPECT_EQ(translated.find("Download failed!"), std::string::npos) << translated;
    }
}

// Checks a known controller code, the compile-error code used above, a code rejected for its
// description, and a code with no description at all.
TEST_F(DownloadFailureTest, EveryTranslatedReasonCanBeAKeyOfALanguageFile) {
    EXPECT_TRUE(IsDownloadReasonCode(TVL_ERR_LOCKED));
    EXPECT_TRUE(IsDownloadReasonCode(2031));
    EXPECT_FALSE(IsDownloadReasonCode(2072)); // its description starts with "="
    EXPECT_FALSE(IsDownloadReasonCode(99999));
}

} // namespace
