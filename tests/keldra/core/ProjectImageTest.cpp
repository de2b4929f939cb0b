/*
 * Checks the binary image that CProject builds for the controller. It covers the header bytes, the
 * 36-byte entries after a 64-byte header, the controller type code, the name length limit, and the
 * match against the image a FakeController holds. The fixture attaches the controller, opens a
 * project and fixes a build time so that the time bytes are predictable.
 */
#include "project/CProject.h"

#include "FakeProjectHost.h"
#include "TempDir.h"
#include "common/Codes.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class ProjectImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.SetController(&controller);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        buildTime.tm_year = 2026 - 1900;
        buildTime.tm_mon = 11; // December
        buildTime.tm_mday = 16;
        buildTime.tm_hour = 22;
        buildTime.tm_min = 41;
        buildTime.tm_sec = 7;
    }
    // Reads the last built image, so it is used only after BuildImage succeeds.
    const std::vector<uint8_t>& Bytes() { return project.Image()->Bytes(); }
    TempDir dir;
    FakeController controller;
    CProject project;
    std::tm buildTime{};
};

TEST(ProjectImageNoProject, BuildAndCheckNeedAnOpenProject) {
    CProject project;
    EXPECT_EQ(project.CheckOpen(), ErrNoProjectOpen);
    EXPECT_EQ(project.BuildImage(), ErrNoProjectOpen);
    EXPECT_EQ(project.Image(), nullptr);
}

TEST(ProjectImageNoProject, EveryFailureIsACodeTheUserCanBeShown) {
    for (int code : {ErrNoProjectOpen, ErrImageMemory, ErrFileNameTooLong})
        EXPECT_NE(Codes::Description(code), nullptr) << code;
}

TEST_F(ProjectImageTest, HeaderAndEntryBytes) {
    project.AddFile("main.bas");
    project.AddFile("logo.bmp");
    project.SetAutoRun("main.bas", 2);
    project.SetUserVersion("1.0");
    project.SetControllerType("rhx100r");
    ASSERT_EQ(project.BuildImage(buildTime), ProjectOk);

    // The count is stored low byte first, the hour appears twice and the month is tm_mon plus one.
    // The type code 3100 is stored as 0x1C, 0x0C, since 12 * 256 + 28 = 3100.
    const std::vector<uint8_t> header = {
        'T',  'V',  'J', 0, '1', '.', '0', 0, 0, 0, 0, 0, // magic, version
        2,    0,                                          // file count
        0,                                                // IfUpload
        22,   41,   22,                                   // hour, minute, hour again
        12,   16,                                         // month, day
        0xEA, 0x07,                                       // 2026
        0x1C, 0x0C,                                       // 3100
    };
    // 64 header bytes plus 36 per entry: 64 + 2 * 36 = 136.
    ASSERT_EQ(Bytes().size(), 64u + 2 * 36u);
    EXPECT_EQ(std::vector<uint8_t>(Bytes().begin(), Bytes().begin() + 24), header);
    EXPECT_TRUE(
        std::all_of(Bytes().begin() + 24, Bytes().begin() + 64, [](uint8_t b) { return b == 0; }));

    const uint8_t* e0 = project.Image()->Entry(0);
    EXPECT_STREQ(reinterpret_cast<const char*>(e0), "main.bas");
    // Type 1 for .bas and 21 for .bmp, and the autorun of 2 goes in byte 27.
    EXPECT_EQ(e0[26], 1);
    EXPECT_EQ(e0[27], 2);
    const uint8_t* e1 = project.Image()->Entry(1);
    EXPECT_STREQ(reinterpret_cast<const char*>(e1), "logo.bmp");
    EXPECT_EQ(e1[26], 21);
    EXPECT_EQ(e1[27], 0xFF); // no autorun
}

TEST_F(ProjectImageTest, EightCharacterVersionHasNoTerminator) {
    project.SetUserVersion("ABCDEFGH");
    ASSERT_EQ(project.BuildImage(buildTime), ProjectOk);
    EXPECT_EQ(std::string(Bytes().begin() + 4, Bytes().begin() + 12), "ABCDEFGH");
    EXPECT_EQ(Bytes()[12], 0); // the file count follows at once
}

TEST_F(ProjectImageTest, ControllerTypeCodes) {
    // Case is ignored (rhx100r, Rhx408), and an empty, unknown or too short type gives 3300.
    const std::pair<const char*, int> cases[] = {
        {"", 3300},       {"TVL106", 3300}, {"RHX9000", 3300}, {"rhx100r", 3100},
        {"RHX200", 3200}, {"RHX3", 3300},   {"Rhx408", 3400},  {"RH", 3300},
    };
    for (auto [type, code] : cases) {
        project.SetControllerType(type);
        EXPECT_EQ(project.ControllerTypeCode(), code) << type;
    }
}

// An entry has 26 bytes before its type byte, so 25 characters plus a terminator fit. 21 + 4 = 25
// builds, while 22 + 4 = 26 fails the whole build.
TEST_F(ProjectImageTest, NamesOf26CharactersFailTheBuild) {
    project.AddFile(std::string(21, 'a') + ".bas"); // 25 characters
    EXPECT_EQ(project.BuildImage(buildTime), ProjectOk);
    project.AddFile(std::string(22, 'b') + ".bas"); // 26 characters
    EXPECT_EQ(project.BuildImage(buildTime), ErrFileNameTooLong);
}

// A match needs both a built image and a controller image. Entry names are not compared, but size
// and autorun are, and an image with fewer entries never matches.
TEST_F(ProjectImageTest, ComparisonIgnoresNamesButNotContent) {
    project.AddFile("main.bas");
    project.SetAutoRun("main.bas", 0);
    EXPECT_FALSE(project.MatchesController()); // nothing built, nothing known
    ASSERT_EQ(project.BuildImage(buildTime), ProjectOk);
    EXPECT_FALSE(project.MatchesController());

    controller.image = std::make_unique<ProjectImage>(*project.Image());
    std::memcpy(controller.image->Entry(0), "other.bas", 10);
    EXPECT_TRUE(project.MatchesController());

    ProjectImage::PutU32(controller.image->Entry(0) + 28, 1234); // size differs
    EXPECT_FALSE(project.MatchesController());
    ProjectImage::PutU32(controller.image->Entry(0) + 28, 0);
    controller.image->Entry(0)[27] = 1; // autorun differs
    EXPECT_FALSE(project.MatchesController());

    ProjectImage fewer(0);
    controller.image = std::make_unique<ProjectImage>(fewer);
    EXPECT_FALSE(project.MatchesController());
}

} // namespace
