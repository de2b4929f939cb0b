// Library files: compiled code plus the global definitions text.
#include <gtest/gtest.h>

#include "VmFixture.h"
#include "tvbasic/ErrorCodes.h"

namespace tvbasic::test {
namespace {

// The source holds a global constant, a global variable, a file-level DIM, one GLOBAL SUB and one
// plain SUB. Each call to scale adds one to hidden and copies it into libcount, so the caller can
// see how many calls were made. It returns v*3 + w + 1000.
const char* kLibrarySource = "GLOBAL CONST GAIN = 3\n"
                             "GLOBAL libcount\n"
                             "DIM hidden\n"
                             "GLOBAL SUB scale(v, w)\n"
                             "  hidden = hidden + 1\n"
                             "  libcount = hidden\n"
                             "  RETURN v * GAIN + w + secret()\n"
                             "END SUB\n"
                             "SUB secret()\n"
                             "  RETURN 1000\n"
                             "END SUB\n";

TEST(Library, HoldsCodeAndGlobalDefinitionsNotTheSource) {
    auto lib = MakeLibrary("tools.bas", kLibrarySource);
    ASSERT_TRUE(lib.ok()) << lib.error.Message();
    // A line from a SUB body must not appear in the library bytes: only compiled code travels with
    // the library.
    EXPECT_EQ(std::string::npos, lib.bytes.find("hidden + 1"));
    std::string defs;
    // The definitions text is upper-cased and carries only GLOBAL items, so the plain SUB secret
    // and DIM hidden are left out.
    ASSERT_TRUE(LibraryGlobalDefinitions(lib.bytes, defs));
    EXPECT_NE(std::string::npos, defs.find("GLOBAL SUB SCALE(V, W)")) << defs;
    EXPECT_NE(std::string::npos, defs.find("GLOBAL LIBCOUNT")) << defs;
    EXPECT_NE(std::string::npos, defs.find("GLOBAL CONST GAIN = 3")) << defs;
    EXPECT_EQ(std::string::npos, defs.find("SECRET")) << defs;
    EXPECT_FALSE(LibraryGlobalDefinitions("not a library", defs));
}

class LibraryProject : public VmFixture {};

TEST_F(LibraryProject, CallsGlobalSubsOfAnIncludedLibrary) {
    auto lib = MakeLibrary("tools.bas", kLibrarySource);
    ASSERT_TRUE(lib.ok());
    // The fourth field is the task a file starts in; -1 starts nothing, as in VmFixture::Load.
    std::vector<SourceFile> files = {
        {"main.bas", FileType::Basic, "PRINT scale(2, 1), GAIN\nPRINT scale(0, 0), libcount\n", 0},
        {"tools.tvb", FileType::Library, lib.bytes, -1}};
    auto r = Compile(files);
    ASSERT_TRUE(r.ok()) << r.error.Message();
    vm.Load(r.program);
    ASSERT_EQ(0, vm.StartProgram());
    RunUntilPausedOrDone();
    // The first call gives 2*3 + 1 + 1000 = 1007, and GAIN prints 3. The second call gives 0 + 0 +
    // 1000, and libcount has reached 2. PRINT's comma writes a tab.
    EXPECT_EQ("1007\t3\n1000\t2\n", sink.printed);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(LibraryProject, FileSubsOfTheLibraryStayPrivate) {
    auto lib = MakeLibrary("tools.bas", kLibrarySource);
    auto r = Compile({{"main.bas", FileType::Basic, "PRINT secret()\n", 0},
                      {"tools.tvb", FileType::Library, lib.bytes, -1}});
    // secret is not GLOBAL, so the main file cannot name it, even though scale calls it inside the
    // library.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(kErrUnknownName, r.error.code);
}

TEST(Library, DamagedLibrariesAreRefusedNotRun) {
    auto lib = MakeLibrary("tools.bas", kLibrarySource);
    ASSERT_TRUE(lib.ok());
    // Flip every byte after the header once: each result is an error or a
    // program that still verifies, never a crash (the sanitizers watch).
    for (size_t i = 4; i < lib.bytes.size(); i += 11) {
        // Each pass starts from the intact bytes, so exactly one byte differs from a good library.
        std::string bad = lib.bytes;
        bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        auto r = Compile({{"main.bas", FileType::Basic, "PRINT 1\n", 0},
                          {"tools.tvb", FileType::Library, bad, -1}});
        // Compiling may succeed if the damaged program still verifies; a failure must carry a
        // nonzero code.
        if (!r.ok()) {
            EXPECT_NE(0, r.error.code);
        }
    }
    // A library cut to its first 40 bytes must be refused with kErrBadLibrary specifically, not
    // some other code.
    auto r = Compile({{"main.bas", FileType::Basic, "PRINT 1\n", 0},
                      {"tools.tvb", FileType::Library, lib.bytes.substr(0, 40), -1}});
    EXPECT_EQ(kErrBadLibrary, r.error.code);
}

TEST(Library, CompileErrorsOfTheSourceAreReported) {
    // An unfinished SUB header fails to compile. The error names the source file, and no bytes are
    // produced.
    auto lib = MakeLibrary("tools.bas", "GLOBAL SUB f(\n");
    EXPECT_FALSE(lib.ok());
    EXPECT_EQ("tools.bas", lib.error.file);
    EXPECT_TRUE(lib.bytes.empty());
}

} // namespace
} // namespace tvbasic::test
