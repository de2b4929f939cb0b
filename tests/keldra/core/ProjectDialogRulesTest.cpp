/*
 * Checks the rules behind the project settings dialog and the PC-versus-controller comparison. It
 * covers which controller type entry is chosen for a project's type, and how a confirmed type and
 * version change a CProject and its modified flag. It also covers how two project images become
 * comparison rows. Images are built byte by byte with Image, and rows are flattened to strings
 * with Flat so that each expected table is checked in one assertion.
 */
#include "project/ProjectDialogRules.h"
#include "project/CProject.h"

#include "FakeProjectHost.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace ProjectDialogRules;

// An empty type selects nothing (-1) and keeps the five entries. A type that matches no entry is
// appended as a sixth entry and selected at index 5, and the last entry must then equal the type
// text.
TEST(ProjectDialogRulesTest, TypeChoiceForAProjectsType) {
    struct Case {
        const char* type;
        int selected;
        size_t entries;
    };
    const Case cases[] = {
        {"", -1, 5},       {"RHX300", 1, 5},
        {"rhx1", 3, 5},                    // the search starts after the first entry: RHX100
        {"RHX100R", 4, 5}, {"RHX2", 0, 5}, // wraps to the first entry
        {"TVL106", 5, 6},                  // no entry: added and selected
    };
    for (const Case& c : cases) {
        TypeChoice choice = ChooseType(c.type);
        EXPECT_EQ(choice.selected, c.selected) << c.type;
        ASSERT_EQ(choice.entries.size(), c.entries) << c.type;
        if (c.entries == 6)
            EXPECT_EQ(choice.entries.back(), c.type);
    }
}

class SettingTest : public ::testing::Test {
protected:
    // Each test starts from a saved project with type RHX1 and version 1.0, so the modified flag
    // is false before ApplySetting runs.
    void SetUp() override {
        ASSERT_TRUE(project.OpenProject(dir.File("p.tvp")));
        project.SetControllerType("RHX1");
        project.SetUserVersion("1.0");
        project.SaveProject();
        ASSERT_FALSE(project.IsModified());
    }
    TempDir dir;
    CProject project;
};

TEST_F(SettingTest, OkChangesOnlyWhatDiffers) {
    struct Case {
        const char* type;
        const char* version;
        bool accepted;
        const char* typeAfter;
        const char* versionAfter;
        bool modified;
    };
    // The refused nine-character version leaves the type unchanged too, so a setting is applied
    // whole or not at all.
    const Case cases[] = {
        {"RHX1", "1.0", true, "RHX1", "1.0", false},    // nothing changed
        {"", "1.0", true, "RHX1", "1.0", false},        // no entry chosen
        {"RHX100", "1.0", true, "RHX100", "1.0", true}, // the chosen entry
        {"RHX1", "2.0b", true, "RHX1", "2.0b", true},
        {"rhx1", "1.0", true, "rhx1", "1.0", true},           // compared with case
        {"RHX300", "123456789", false, "RHX1", "1.0", false}, // nine characters refused
        {"RHX300", "12345678", true, "RHX300", "12345678", true},
    };
    for (const Case& c : cases) {
        // Resetting and saving before each case keeps one case's change out of the next case's
        // modified flag.
        project.SetControllerType("RHX1");
        project.SetUserVersion("1.0");
        project.SaveProject();
        EXPECT_EQ(ApplySetting(project, c.type, c.version), c.accepted) << c.type;
        EXPECT_EQ(project.GetTypeName(), c.typeAfter) << c.type;
        EXPECT_EQ(project.GetUserVersion(), c.versionAfter) << c.type;
        EXPECT_EQ(project.IsModified(), c.modified) << c.type << " " << c.version;
    }
}

// An image with entries {name, type, autorun, size, crc}.
struct E {
    const char* name;
    int type;
    int autoRun;
    uint32_t size;
    uint32_t crc;
};
// Byte layout: TVJ in bytes 0-2, up to eight version characters from byte 4, and the entry count
// as 16 bits at byte 12. Each entry holds a name of at most 25 characters, the type at 26, the
// autorun at 27, the size at 28 and the crc at 32. An autorun of -1 becomes 0xFF through the cast.
ProjectImage Image(std::initializer_list<E> entries, const char* version = "1.0") {
    ProjectImage image(entries.size());
    auto& b = image.Bytes();
    b[0] = 'T', b[1] = 'V', b[2] = 'J';
    for (size_t i = 0; version[i] && i < 8; ++i)
        b[4 + i] = version[i];
    ProjectImage::PutU16(b.data() + 12, static_cast<unsigned>(entries.size()));
    size_t i = 0;
    for (const E& e : entries) {
        uint8_t* at = image.Entry(i++);
        std::strncpy(reinterpret_cast<char*>(at), e.name, 25);
        at[26] = static_cast<uint8_t>(e.type);
        at[27] = static_cast<uint8_t>(e.autoRun);
        ProjectImage::PutU32(at + 28, e.size);
        ProjectImage::PutU32(at + 32, e.crc);
    }
    return image;
}

// Joins the five columns of each row with | so that a whole table compares as one vector.
std::vector<std::string> Flat(const std::vector<CompareRow>& rows) {
    std::vector<std::string> out;
    for (const CompareRow& r : rows)
        out.push_back(r.pcName + "|" + r.pcAutoRun + "|" + r.controllerName + "|" +
                      r.controllerAutoRun + "|" + r.same);
    return out;
}

TEST(CompareRowsTest, RowsForEachSide) {
    ProjectImage pc = Image({{"main.bas", 1, 0, 10, 111},
                             {"Lib.tvb", 2, -1, 20, 222},
                             {"logo.bmp", 21, -1, 30, 333},
                             {"new.bas", 1, 1, 5, 5}});
    ProjectImage controller = Image({{"MAIN.BAS", 1, 0, 10, 111},  // same, name case differs
                                     {"lib.tvb", 2, -1, 20, 999},  // content differs
                                     {"logo.bmp", 21, 2, 30, 333}, // autorun differs
                                     {"old.bas", 1, 3, 7, 7}});    // only in the controller
    // Names match without case, PC rows come first and controller-only rows last, and an autorun
    // of -1 shows as empty. A differing crc or autorun gives No.
    std::vector<std::string> expected = {
        "main.bas|0|MAIN.BAS|0|Yes",
        "Lib.tvb||lib.tvb||No",
        "logo.bmp||logo.bmp|2|No",
        "new.bas|1|||No",
        "||old.bas|3|No",
    };
    EXPECT_EQ(Flat(CompareRows(&pc, &controller)), expected);
}

TEST(CompareRowsTest, OneSideMissing) {
    ProjectImage pc = Image({{"main.bas", 1, 0, 10, 111}});
    // A missing side leaves its two columns empty.
    EXPECT_EQ(Flat(CompareRows(&pc, nullptr)), std::vector<std::string>{"main.bas|0|||No"});
    EXPECT_EQ(Flat(CompareRows(nullptr, &pc)), std::vector<std::string>{"||main.bas|0|No"});
    EXPECT_TRUE(CompareRows(nullptr, nullptr).empty());
}

TEST(CompareRowsTest, VersionTextIsPaddedToEight) {
    EXPECT_EQ(ImageVersionText(Image({}, "1.0")), "1.0     ");
    EXPECT_EQ(ImageVersionText(Image({}, "ABCDEFGH")), "ABCDEFGH");
    EXPECT_EQ(ImageVersionText(Image({}, "")), "        ");
}

} // namespace
