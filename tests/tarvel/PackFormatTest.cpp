/*
 * Checks the project pack and its CRC-32 helpers. ReadPack builds a pack from an IDE image and a
 * project folder, and DecodePack parses it back; the tests also check how both handle damaged or
 * unsafe input. ReadPack fills a byte string and a PackView. DecodePack parses those bytes into
 * another PackView and refuses damage with TVL_ERR_BAD_PACK, and it can also check the data
 * against DataCrcMarks taken piece by piece. The bytes start with a kPackHeaderSize (32-byte)
 * header holding the data CRC at 20 to 23, low byte first, followed by the image and the file
 * data. Tests that edit the bytes recompute that CRC so that later checks are reached. Each
 * failure leaves a detail that TVL_GetErrcodeDescription returns.
 */
#include "PackFormat.h"
#include "Crc32.h"
#include "ImageBuilder.h"
#include "TempDir.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace tarvel;

TEST(PackFormat, ReadsProjectFilesRoundTripsAndRejectsDamage) {
    TempDir dir;
    dir.Write("main.bas", "print 1\n");
    dir.Write("logo.bmp", std::string(300, '\x7f'));
    dir.Write("empty.txt", "");
    auto image = BuildImage({{"main.bas", 1, 0}, {"logo.bmp", 21, -1}, {"empty.txt", 20, -1}});
    std::string bytes;
    PackView pack;
    ASSERT_EQ(ReadPack(image.data(), dir.Dir(), bytes, pack), 0);
    auto entries = ImageEntries(pack.image);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].size, 8u);
    EXPECT_EQ(entries[0].crc, Crc32("print 1\n", 8));
    EXPECT_EQ(entries[1].autorun, -1);
    EXPECT_EQ(pack.files[1].bytes, std::string(300, '\x7f'));
    // The data CRC in the header, put together from the pieces, is that of all the data.
    EXPECT_EQ(PackDataCrc(bytes), Crc32(bytes.data() + 32, bytes.size() - 32));

    PackView back;
    ASSERT_EQ(DecodePack(bytes, back), 0);
    ASSERT_EQ(back.files.size(), 3u);
    EXPECT_EQ(back.files[1].bytes, std::string(300, '\x7f'));
    EXPECT_EQ(back.files[2].bytes, "");
    EXPECT_EQ(back.image, pack.image);

    // Damage in the header, the image, a length and a file's bytes.
    for (size_t at : {size_t(0), size_t(40), size_t(32 + 64 + 3 * 36), bytes.size() - 1}) {
        std::string bad = bytes;
        bad[at] = char(bad[at] ^ 0x55);
        EXPECT_EQ(DecodePack(bad, back), TVL_ERR_BAD_PACK) << at;
    }
    // A pack three bytes short is refused as well.
    EXPECT_EQ(DecodePack(std::string_view(bytes).substr(0, bytes.size() - 3), back),
              TVL_ERR_BAD_PACK);
    // A file whose bytes and entry disagree although the data CRC was made to match.
    std::string lying = bytes;
    // The second entry starts at 32 + 64 + 36 = 132 and its size field at 28 within it, so byte
    // 160 is changed. The entry then disagrees with the 300 bytes stored for logo.bmp.
    lying[32 + 64 + 36 + 28] ^= 1; // logo.bmp's size in its entry
    // The CRC over everything after the header is recomputed and written at 20 to 23, so only the
    // mismatch between entry and data is left to catch.
    uint32_t crc = Crc32(lying.data() + 32, lying.size() - 32);
    for (int i = 0; i < 4; ++i)
        lying[20 + i] = char(crc >> (8 * i));
    EXPECT_EQ(DecodePack(lying, back), TVL_ERR_BAD_PACK);
    // The detail names the file whose entry is wrong.
    EXPECT_NE(std::string(TVL_GetErrcodeDescription(TVL_ERR_BAD_PACK)).find("logo.bmp"),
              std::string::npos);
}

TEST(PackFormat, CrcMarksTakenOnArrivalCheckThePackLikeItsBytes) {
    TempDir dir;
    std::mt19937 random(5);
    std::string big(300000, '\0');
    for (char& c : big)
        c = char(random());
    dir.Write("main.bas", "print 1\n");
    dir.Write("big.bin", big);
    dir.Write("small.txt", "abc");
    auto image = BuildImage({{"main.bas", 1, 0}, {"big.bin", 21, -1}, {"small.txt", 20, -1}});
    std::string bytes;
    PackView pack;
    ASSERT_EQ(ReadPack(image.data(), dir.Dir(), bytes, pack), 0);
    // As the simulator takes them: a running CRC of the data at the end of every piece.
    auto marksOf = [](const std::string& packBytes, size_t piece) {
        DataCrcMarks marks;
        std::string_view data = std::string_view(packBytes).substr(kPackHeaderSize);
        uint32_t crc = 0;
        for (size_t at = 0; at < data.size(); at += piece) {
            size_t n = std::min(piece, data.size() - at);
            crc = Crc32(data.data() + at, n, crc);
            marks.Mark(at + n, crc);
        }
        return marks;
    };
    std::string_view data = std::string_view(bytes).substr(kPackHeaderSize);
    DataCrcMarks marks = marksOf(bytes, 65536);
    // Range must give the CRC of any slice: an empty one, one crossing marks off their boundaries
    // (3..70000), one exactly between two marks, one across a single mark (65535..65537), and the
    // whole data.
    for (auto [from, to] : {std::pair<size_t, size_t>{0, 0},
                            {3, 70000},
                            {65536, 131072},
                            {100, data.size()},
                            {65535, 65537},
                            {0, data.size()}})
        EXPECT_EQ(marks.Range(data, from, to), Crc32(data.data() + from, to - from))
            << from << ".." << to;
    // 1 << 20 is larger than the data, so that case has a single mark at the end.
    for (size_t piece : {size_t(1000), size_t(65536), size_t(1) << 20}) {
        PackView back;
        DataCrcMarks good = marksOf(bytes, piece);
        ASSERT_EQ(DecodePack(bytes, back, &good), 0) << piece;
        EXPECT_EQ(back.files[1].bytes, big);
        // Damage in the big file, seen by the marks too, as it would be on arrival.
        std::string bad = bytes;
        bad[bytes.size() - 1000] ^= 0x20;
        DataCrcMarks damaged = marksOf(bad, piece);
        // These marks were taken from the damaged bytes and so agree with them, yet the pack is
        // still refused.
        EXPECT_EQ(DecodePack(bad, back, &damaged), TVL_ERR_BAD_PACK) << piece;
    }
}

// A name leading out of the folder, a missing file and a folder in place of a file all give
// TVL_ERR_FILE_READ. The missing file's name appears in the detail.
TEST(PackFormat, NamesCannotLeaveTheProjectFolderAndMissingFilesAreNamed) {
    TempDir dir;
    std::string bytes;
    PackView pack;
    auto escaping = BuildImage({{"../secret.bas", 1, 0}});
    EXPECT_EQ(ReadPack(escaping.data(), dir.Dir(), bytes, pack), TVL_ERR_FILE_READ);
    auto missing = BuildImage({{"gone.bas", 1, 0}});
    EXPECT_EQ(ReadPack(missing.data(), dir.Dir(), bytes, pack), TVL_ERR_FILE_READ);
    EXPECT_NE(std::string(TVL_GetErrcodeDescription(TVL_ERR_FILE_READ)).find("gone.bas"),
              std::string::npos);
    // A folder where a file should be is no file.
    std::filesystem::create_directory(dir.File("sub.bas"));
    auto folder = BuildImage({{"sub.bas", 1, 0}});
    EXPECT_EQ(ReadPack(folder.data(), dir.Dir(), bytes, pack), TVL_ERR_FILE_READ);
    uint8_t junk[64] = {'X'};
    // A buffer without "TVJ" at its start is a bad image, not a file error.
    EXPECT_EQ(ReadPack(junk, dir.Dir(), bytes, pack), TVL_ERR_BAD_IMAGE);
}

TEST(PackFormat, LinksThatLeaveTheProjectFolderAreRefusedAndNamed) {
    TempDir outside, dir;
    outside.Write("secret.txt", "not for the controller");
    dir.Write("main.bas", "print 1\n");
    dir.Write("notes.txt", "project notes");
    // data.txt is a link that resolves outside the project folder, while alias.txt resolves to a
    // file inside it.
    std::filesystem::create_symlink(outside.File("secret.txt"), dir.File("data.txt"));
    std::filesystem::create_symlink(dir.File("notes.txt"), dir.File("alias.txt"));
    std::string bytes;
    PackView pack;
    auto leaving = BuildImage({{"main.bas", 1, 0}, {"data.txt", 20, -1}});
    EXPECT_EQ(ReadPack(leaving.data(), dir.Dir(), bytes, pack), TVL_ERR_FILE_READ);
    // The detail names both the link and its target.
    std::string why = TVL_GetErrcodeDescription(TVL_ERR_FILE_READ);
    EXPECT_NE(why.find("data.txt"), std::string::npos) << why;
    EXPECT_NE(why.find("secret.txt"), std::string::npos) << why;
    // Nor do its size and CRC reach the image.
    ASSERT_EQ(TVL_MakeRealTvjMem(dir.Dir().c_str(), leaving.data()), 0);
    EXPECT_EQ(ImageEntries(std::string(leaving.begin(), leaving.end()))[1].size, 0u);
    // A link to another file of the project is fine.
    auto inside = BuildImage({{"main.bas", 1, 0}, {"alias.txt", 20, -1}});
    ASSERT_EQ(ReadPack(inside.data(), dir.Dir(), bytes, pack), 0);
    EXPECT_EQ(pack.files[1].bytes, "project notes");
}

TEST(PackFormat, AnEmptyProjectFolderIsTheCurrentOne) {
    TempDir dir;
    dir.Write("main.bas", "print 1\n");
    auto before = std::filesystem::current_path();
    // The working directory is restored before any ASSERT, so a failure cannot leave later tests
    // running in the temporary folder.
    std::filesystem::current_path(dir.Path());
    std::string bytes;
    PackView pack;
    auto image = BuildImage({{"main.bas", 1, 0}});
    int32_t code = ReadPack(image.data(), "", bytes, pack);
    std::filesystem::current_path(before);
    ASSERT_EQ(code, 0) << TVL_GetErrcodeDescription(code);
    EXPECT_EQ(pack.files[0].bytes, "print 1\n");
}

TEST(PackFormat, PacksWithBadEntryNamesAreRefusedAsDamaged) {
    TempDir dir;
    dir.Write("main.bas", "print 1\n");
    auto image = BuildImage({{"main.bas", 1, 0}});
    std::string good;
    PackView pack;
    ASSERT_EQ(ReadPack(image.data(), dir.Dir(), good, pack), 0);
    // The raw 26-byte name field of the one entry; the data CRC is made to match.
    auto withName = [&](std::string field) {
        field.resize(26, '\0');
        std::string bytes = good;
        bytes.replace(kPackHeaderSize + 64, 26, field);
        uint32_t crc = Crc32(bytes.data() + kPackHeaderSize, bytes.size() - kPackHeaderSize);
        for (int i = 0; i < 4; ++i)
            bytes[20 + i] = char(crc >> (8 * i));
        return bytes;
    };
    PackView back;
    // The unchanged name passes, which shows the lambda itself produces valid packs.
    ASSERT_EQ(DecodePack(withName("main.bas"), back), 0);
    // Refused names: empty, rooted or drive-prefixed, parent references, any separator, an
    // embedded NUL, a control byte, and 26 characters that leave no terminating zero.
    const std::string bad[] = {
        "",
        "/etc/main.bas",
        "\\main.bas",
        "C:main.bas",
        "../main.bas",
        "..",
        "sub/main.bas",
        "sub\\main.bas",
        std::string("main.bas\0evil", 13),
        "main\x01.bas",
        std::string(26, 'm'),
    };
    for (const std::string& name : bad) {
        EXPECT_EQ(DecodePack(withName(name), back), TVL_ERR_BAD_PACK) << name;
        EXPECT_NE(std::string(TVL_GetErrcodeDescription(TVL_ERR_BAD_PACK)).find("bad name"),
                  std::string::npos)
            << name;
    }
}

TEST(PackFormat, MakeRealImageSetsSizeAndCrcOfEachFile) {
    TempDir dir;
    dir.Write("a.bas", "x = 1\n");
    // none.bas is not in the folder; the call still succeeds and leaves that entry's size and CRC
    // at 0.
    auto image = BuildImage({{"a.bas", 1, 0}, {"none.bas", 1, -1}});
    ASSERT_EQ(TVL_MakeRealTvjMem(dir.Dir().c_str(), image.data()), 0);
    auto entries = ImageEntries(std::string(image.begin(), image.end()));
    EXPECT_EQ(entries[0].size, 6u);
    EXPECT_EQ(entries[0].crc, Crc32("x = 1\n", 6));
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_EQ(entries[1].crc, 0u);
}

namespace {

// Bit by bit, as the standard defines it: the reference for the fast paths.
uint32_t ReferenceCrc32(const std::string& bytes) {
    // The reflected polynomial 0xEDB88320, starting from all ones and inverted at the end.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

} // namespace

TEST(Crc32, FastPathsAndCombiningAgreeWithTheBitwiseDefinition) {
    std::mt19937 random(11);
    std::string bytes(70000, '\0');
    for (char& c : bytes)
        c = char(random());
    // Every length around the vector block sizes, at odd starting addresses too.
    for (size_t start : {size_t(0), size_t(3)})
        for (size_t size :
             {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 200, 1000, 4099, 65536, 69990}) {
            std::string piece = bytes.substr(start, size);
            EXPECT_EQ(Crc32(piece.data(), piece.size()), ReferenceCrc32(piece))
                << start << "+" << size;
        }
    // Cut 0 makes the first half empty and cut 69999 leaves one byte in the second. Crc32Combine
    // needs only the second half's length to join the two CRCs.
    for (size_t cut : {size_t(0), size_t(1), size_t(100), size_t(4096), size_t(69999)}) {
        std::string a = bytes.substr(0, cut), b = bytes.substr(cut);
        EXPECT_EQ(Crc32Combine(Crc32(a.data(), a.size()), Crc32(b.data(), b.size()), b.size()),
                  ReferenceCrc32(bytes))
            << cut;
    }
}

TEST(Crc32, MatchesTheStandardCheckValueAtEveryAlignment) {
    // The CRC-32 check value of "123456789".
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    std::string text = "The quick brown fox jumps over the lazy dog";
    // A second widely published CRC-32 check value.
    EXPECT_EQ(Crc32(text.data(), text.size()), 0x414FA339u);
    // Split anywhere, continued with the previous value.
    for (size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(Crc32(text.data() + cut, text.size() - cut, Crc32(text.data(), cut)), 0x414FA339u)
            << cut;
}
