#include "PackFormat.h"
#include "Crc32.h"
#include "ImageBuilder.h"
#include "TempDir.h"
#include "tarvel.h"

#include <gtest/gtest.h>

using namespace tarvel;

TEST(PackFormat, ReadsProjectFilesRoundTripsAndRejectsDamage) {
    TempDir dir;
    dir.Write("main.bas", "print 1\n");
    dir.Write("logo.bmp", std::string(300, '\x7f'));
    auto image = BuildImage({{"main.bas", 1, 0}, {"logo.bmp", 21, -1}});
    Pack pack;
    ASSERT_EQ(ReadPackFiles(image.data(), dir.Dir(), pack), 0);
    auto entries = ImageEntries(pack.image);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].size, 8u);
    EXPECT_EQ(entries[0].crc, Crc32("print 1\n", 8));
    EXPECT_EQ(entries[1].autorun, -1);

    std::string bytes = EncodePack(pack);
    Pack back;
    ASSERT_EQ(DecodePack(bytes, back), 0);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[1].bytes, std::string(300, '\x7f'));
    EXPECT_EQ(back.image, pack.image);

    for (size_t at : {size_t(0), size_t(40), bytes.size() - 1}) {
        std::string bad = bytes;
        bad[at] = char(bad[at] ^ 0x55);
        EXPECT_EQ(DecodePack(bad, back), TVL_ERR_BAD_PACK) << at;
    }
    EXPECT_EQ(DecodePack(bytes.substr(0, bytes.size() - 3), back), TVL_ERR_BAD_PACK);
}

TEST(PackFormat, NamesCannotLeaveTheProjectFolderAndMissingFilesAreNamed) {
    TempDir dir;
    auto escaping = BuildImage({{"../secret.bas", 1, 0}});
    Pack pack;
    EXPECT_EQ(ReadPackFiles(escaping.data(), dir.Dir(), pack), TVL_ERR_FILE_READ);
    auto missing = BuildImage({{"gone.bas", 1, 0}});
    EXPECT_EQ(ReadPackFiles(missing.data(), dir.Dir(), pack), TVL_ERR_FILE_READ);
    EXPECT_NE(std::string(TVL_GetErrcodeDescription(TVL_ERR_FILE_READ)).find("gone.bas"),
              std::string::npos);
    uint8_t junk[64] = {'X'};
    EXPECT_EQ(ReadPackFiles(junk, dir.Dir(), pack), TVL_ERR_BAD_IMAGE);
}

TEST(PackFormat, MakeRealImageSetsSizeAndCrcOfEachFile) {
    TempDir dir;
    dir.Write("a.bas", "x = 1\n");
    auto image = BuildImage({{"a.bas", 1, 0}, {"none.bas", 1, -1}});
    ASSERT_EQ(TVL_MakeRealTvjMem(dir.Dir().c_str(), image.data()), 0);
    auto entries = ImageEntries(std::string(image.begin(), image.end()));
    EXPECT_EQ(entries[0].size, 6u);
    EXPECT_EQ(entries[0].crc, Crc32("x = 1\n", 6));
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_EQ(entries[1].crc, 0u);
}

TEST(Crc32, MatchesTheStandardCheckValueAtEveryAlignment) {
    // The CRC-32 check value of "123456789".
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    std::string text = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(Crc32(text.data(), text.size()), 0x414FA339u);
    // Split anywhere, continued with the previous value.
    for (size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(Crc32(text.data() + cut, text.size() - cut, Crc32(text.data(), cut)), 0x414FA339u)
            << cut;
}
