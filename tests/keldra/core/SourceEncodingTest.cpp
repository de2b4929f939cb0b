/*
 * Checks the conversion between source files in a code page and UTF-8 text, plus the file stamp
 * and read-only checks for files on disk. DecodeSource reports zero bytes and bytes that would not
 * convert back. EncodeSource counts the characters the code page cannot hold and the line of the
 * first one. In the cases without such problems, decoding and then encoding must give back the
 * original bytes. A file stamp changes when either the modification time or the size changes.
 */
#include "editor/SourceEncoding.h"
#include "editor/FileStamp.h"
#include "lang/CodePage.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// "电机" (motor) in code page 936, and in UTF-8.
const std::string kGbkMotor = "\xB5\xE7\xBB\xFA";
const std::string kUtf8Motor = "\xE7\x94\xB5\xE6\x9C\xBA";

TEST(SourceEncoding, TextInACodePageComesBackByteForByte) {
    struct Case {
        const char* name;
        std::string file;
        int codePage;
        std::string expectedUtf8;
    };
    // Each case decodes, then encodes, and expects the original bytes with nothing flagged. In
    // 1252 the single byte E9 becomes the two UTF-8 bytes C3 A9 and back.
    const Case cases[] = {
        {"GBK comment", "' " + kGbkMotor + " axis\r\nMOVE(10)\r\n", 936,
         "' " + kUtf8Motor + " axis\r\nMOVE(10)\r\n"},
        {"plain ASCII", "a = 1\n", 936, "a = 1\n"},
        {"UTF-8 file in UTF-8", "' " + kUtf8Motor + "\n", kCodePageUtf8, "' " + kUtf8Motor + "\n"},
        {"Western accents", "' caf\xE9\n", 1252, "' caf\xC3\xA9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedSource in = DecodeSource(c.file, c.codePage);
        EXPECT_EQ(in.utf8, c.expectedUtf8);
        EXPECT_FALSE(in.hasZeroByte);
        EXPECT_FALSE(in.notReversible);
        EncodedSource out = EncodeSource(in.utf8, c.codePage);
        EXPECT_EQ(out.bytes, c.file);
        EXPECT_EQ(out.lostCharacters, 0u);
    }
}

TEST(SourceEncoding, AZeroByteIsKeptAndReported) {
    // Passing the length 13 keeps the zero byte and everything after it in the string; built from
    // the literal alone, the string would stop at the zero.
    const std::string file("a = 1\n\0b = 2\n", 13);
    DecodedSource in = DecodeSource(file, 936);
    EXPECT_TRUE(in.hasZeroByte);
    EXPECT_EQ(in.utf8, file); // nothing cut at the zero byte
    EXPECT_EQ(EncodeSource(in.utf8, 936).bytes, file);
}

TEST(SourceEncoding, BytesThatAreNotTextInTheCodePageAreReported) {
    // UTF-8 text read as 936: the last lead byte has no trail byte.
    DecodedSource in = DecodeSource("' \xE7\x94\xB5\n", 936);
    EXPECT_TRUE(in.notReversible);
}

TEST(SourceEncoding, CharactersTheCodePageCannotHoldAreCountedWithTheirLine) {
    // A Greek letter and an emoji have no place in code page 1252.
    EncodedSource out = EncodeSource("a = 1\n' \xCE\xB1 and \xF0\x9F\x98\x80?\n", 1252);
    EXPECT_EQ(out.lostCharacters, 2u);
    EXPECT_EQ(out.firstLostLine, 2);
    EXPECT_EQ(EncodeSource("' " + kUtf8Motor + "\n", 936).lostCharacters, 0u);
}

// Moving the time forward by a whole day counts as a change, and restoring it gives an equal
// stamp. A longer file with the original time is also a change, and a missing file fails to give a
// stamp.
TEST(FileStamp, AnotherDayAtTheSameTimeOrAnotherSizeIsAChange) {
    TempDir dir;
    dir.Write("a.bas", "a = 1\n");
    const std::string path = dir.File("a.bas");
    FileStamp before;
    ASSERT_TRUE(ReadFileStamp(path, before));
    namespace fs = std::filesystem;
    auto time = fs::last_write_time(path);

    fs::last_write_time(path, time + std::chrono::hours(24));
    FileStamp nextDay;
    ASSERT_TRUE(ReadFileStamp(path, nextDay));
    EXPECT_NE(nextDay, before);

    fs::last_write_time(path, time);
    FileStamp same;
    ASSERT_TRUE(ReadFileStamp(path, same));
    EXPECT_EQ(same, before);

    dir.Write("a.bas", "a = 12\n");
    fs::last_write_time(path, time);
    FileStamp longer;
    ASSERT_TRUE(ReadFileStamp(path, longer));
    EXPECT_NE(longer, before);

    EXPECT_FALSE(ReadFileStamp(dir.File("missing.bas"), longer));
}

TEST(FileStamp, AFileWithoutWritePermissionIsReadOnly) {
    TempDir dir;
    dir.Write("a.bas", "a\n");
    EXPECT_FALSE(IsReadOnlyFile(dir.File("a.bas")));
    // Taking write permission from the owner makes the file read-only, and a missing file is not
    // reported as read-only.
    std::filesystem::permissions(dir.File("a.bas"), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read);
    EXPECT_TRUE(IsReadOnlyFile(dir.File("a.bas")));
    EXPECT_FALSE(IsReadOnlyFile(dir.File("missing.bas")));
}

} // namespace
