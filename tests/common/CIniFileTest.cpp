/*
 * Tests CIniFile on a file named a.ini in a fresh TempDir for each test. Section and key lookups
 * ignore case, spaces around keys and values are trimmed, and the first of two duplicate keys
 * wins. Writes keep the file's line ending, use CRLF for a new file, and must not let a value add
 * keys. A failed or refused save leaves the old file whole. A batch saves once at Commit.
 * GetAllSections keeps repeats, order and one-based line numbers.
 */
#include "common/CIniFile.h"
#include "common/AtomicFile.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

// path is built from dir, so dir must stay declared first for the members to start in that order.
class CIniFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("a.ini");
};

TEST_F(CIniFileTest, ReadsCrLfAndLfAlikeWithFirstDuplicateWinning) {
    // The same checks run for CRLF and LF files, so both line endings must read alike.
    for (const char* eol : {"\r\n", "\n"}) {
        std::string e = eol;
        // " Key = first value " is found as KEY with its spaces trimmed, and the later
        // "key=second" loses because the first duplicate wins.
        dir.Write("a.ini", "[One]" + e + " Key = first value " + e + "key=second" + e + "[two]" +
                               e + "x=1" + e);
        CIniFile ini(path);
        EXPECT_EQ(ini.GetString("one", "KEY", "d"), "first value") << "eol " << e.size();
        EXPECT_EQ(ini.GetString("Two", "x", "d"), "1");
        EXPECT_EQ(ini.GetString("Two", "missing", "d"), "d");
        EXPECT_EQ(ini.GetString("Three", "x", "d"), "d");
        EXPECT_EQ(ini.GetString("", "x", "d"), "d");
    }
}

TEST_F(CIniFileTest, ValuesOfAnyLengthRoundTrip) {
    std::string longValue(100000, 'v');
    CIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("S", "k", longValue));
    CIniFile again(path);
    EXPECT_EQ(again.GetString("S", "k", ""), longValue);
}

TEST_F(CIniFileTest, LineBreaksInAValueCannotAddKeys) {
    CIniFile ini(path);
    // The value holds CR, LF and a section header. After reloading, no Evil section exists and S
    // still has only the key k.
    ASSERT_TRUE(ini.WriteString("S", "k", "a\r\n[Evil]\nx=1"));
    CIniFile again(path);
    EXPECT_EQ(again.GetString("Evil", "x", "none"), "none");
    std::vector<std::string> names;
    again.GetKeyNames("S", names);
    EXPECT_EQ(names, std::vector<std::string>{"k"});
}

// Deleting Mine also drops its trailing blank line. Mine written again goes to the end of the
// file, the new Foreign key follows keep, and the comment before the first section stays. The LF
// file stays LF.
TEST_F(CIniFileTest, DeletedSectionWrittenAgainGoesToTheEndAndForeignPartsStay) {
    dir.Write("a.ini", "; comment\n[Mine]\na=1\n\n[Foreign]\nkeep=yes\n");
    CIniFile ini(path);
    ASSERT_TRUE(ini.DeleteSection("mine"));
    ASSERT_TRUE(ini.WriteString("Mine", "a", "2"));
    ASSERT_TRUE(ini.WriteString("Foreign", "added", "1"));
    EXPECT_EQ(dir.Read("a.ini"), "; comment\n[Foreign]\nkeep=yes\nadded=1\n[Mine]\na=2\n");
}

TEST_F(CIniFileTest, NewFileGetsCrLf) {
    CIniFile ini(path);
    // A null value writes an empty one; an empty section name or key name is refused.
    ASSERT_TRUE(ini.WriteString("S", "k", nullptr));
    EXPECT_EQ(dir.Read("a.ini"), "[S]\r\nk=\r\n");
    EXPECT_FALSE(ini.WriteString("", "k", "v"));
    EXPECT_FALSE(ini.WriteString("S", "", "v"));
}

TEST_F(CIniFileTest, KeyNamesFollowTheirRules) {
    dir.Write("a.ini", "[S]\n\t alpha \t= 1\n=skipped\nno equals\nbeta=\n");
    CIniFile ini(path);
    std::vector<std::string> names;
    ini.GetKeyNames("S", names);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta"}));

    // A null buffer returns the size needed: "alpha\0" (6) plus "beta\0" (5) plus a final NUL
    // gives 12. Here "=skipped" and "no equals" are not keys.
    int needed = ini.GetKeyNames("S", nullptr, 0);
    EXPECT_EQ(needed, 12); // "alpha\0beta\0" + final terminator
    char small[8];
    // Only "alpha" fits in 8 bytes; the test checks just that and that no more than 8 bytes are
    // reported used.
    int used = ini.GetKeyNames("S", small, sizeof small);
    EXPECT_STREQ(small, "alpha");
    EXPECT_LE(used, 8);
}

TEST_F(CIniFileTest, SectionRawListsKeyValueLines) {
    dir.Write("a.ini", "[S]\na=1\n\nb = 2\n[T]\n");
    CIniFile ini(path);
    EXPECT_EQ(ini.GetSectionLines("S"), (std::vector<std::string>{"a=1", "b = 2"}));
    // The layout is "a=1\0b = 2\0\0": the second line starts at 4, its NUL is at 9 and the final
    // NUL is at 10. The blank line and the [T] section are left out.
    int needed = ini.GetSectionRaw("S", nullptr, 0);
    std::vector<char> buf(static_cast<size_t>(needed));
    ini.GetSectionRaw("S", buf.data(), needed);
    EXPECT_STREQ(buf.data(), "a=1");
    EXPECT_STREQ(buf.data() + 4, "b = 2");
    EXPECT_EQ(buf[10], '\0');
}

TEST_F(CIniFileTest, ReadOnlyFileRefusesWrites) {
    dir.Write("a.ini", "[S]\nk=old\n");
    // With the file made read-only, the write must report failure and leave the old text.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    CIniFile ini(path);
    EXPECT_FALSE(ini.WriteString("S", "k", "new"));
    EXPECT_EQ(dir.Read("a.ini"), "[S]\nk=old\n");
}

TEST_F(CIniFileTest, InterruptedSaveLeavesTheOldFile) {
    dir.Write("a.ini", "[S]\nk=old\n");
    CIniFile ini(path);
    // Makes the next save fail partway; the old file must survive and no temporary may be left.
    AtomicFile::FailNextWriteAfterForTest(3);
    EXPECT_FALSE(ini.WriteString("S", "k", "new"));
    EXPECT_EQ(dir.Read("a.ini"), "[S]\nk=old\n");
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(CIniFileTest, BatchSavesOnceAtCommit) {
    CIniFile ini(path);
    // Between BeginUpdate and Commit, writes are held in memory, so the file does not exist until
    // Commit creates it with CRLF.
    ini.BeginUpdate();
    ini.WriteString("S", "a", "1");
    ini.WriteString("S", "b", "2");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(ini.Commit());
    EXPECT_EQ(dir.Read("a.ini"), "[S]\r\na=1\r\nb=2\r\n");
}

TEST_F(CIniFileTest, AllSectionsKeepRepeatsOrderAndLineNumbers) {
    // Line numbers are one-based and the keyless top section has number 0. Comment lines (; and #)
    // and blank lines are not listed. "bare" is kept with an empty key, and [item] stays a
    // separate third section.
    dir.Write("a.ini",
              "top = 1\r\n; note\r\n[Item]\r\n\r\n# note\r\nk = a\r\nbare\r\n[item]\r\nk=b\r\n");
    CIniFile ini(path);
    ASSERT_TRUE(ini.Read());
    auto sections = ini.GetAllSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "");
    EXPECT_EQ(sections[0].number, 0);
    ASSERT_EQ(sections[0].lines.size(), 1u);
    EXPECT_EQ(sections[0].lines[0].number, 1);
    EXPECT_EQ(sections[0].lines[0].key, "top");
    EXPECT_EQ(sections[1].name, "Item");
    EXPECT_EQ(sections[1].number, 3);
    ASSERT_EQ(sections[1].lines.size(), 2u);
    EXPECT_EQ(sections[1].lines[0].number, 6);
    EXPECT_EQ(sections[1].lines[0].value, "a");
    EXPECT_EQ(sections[1].lines[1].number, 7);
    EXPECT_EQ(sections[1].lines[1].key, "");
    EXPECT_EQ(sections[1].lines[1].text, "bare");
    EXPECT_EQ(sections[2].number, 8);
    ASSERT_EQ(sections[2].lines.size(), 1u);
    EXPECT_EQ(sections[2].lines[0].number, 9);
    EXPECT_EQ(sections[2].lines[0].value, "b");

    CIniFile missing(dir.File("none.ini"));
    EXPECT_FALSE(missing.Read());
    // A missing file makes Read fail, yet GetAllSections still returns the one keyless section.
    EXPECT_EQ(missing.GetAllSections().size(), 1u);
}
