// Tab-separated reports laid out for a monospaced font.
#include "util/TextColumns.h"

#include <gtest/gtest.h>

namespace {

// One alignment example: text with tabs, the text expected back, and a name printed with any
// mismatch.
struct AlignCase {
    const char* name;
    const char* text;
    const char* aligned;
};

// In the first case the longest label in the run, VirtualAxises: at 14 columns, plus two spaces
// puts every field at column 16, so RomSize: (8 columns) gets 8 spaces; an empty cell is padded
// the same as a filled one.
const AlignCase kCases[] = {
    {"labels of different lengths", "VirtualAxises:\t4\r\nRomSize:\t512KB\r\n",
     "VirtualAxises:  4\r\nRomSize:        512KB\r\n"},
    {"a table with empty cells", "CanID\tHardId\tMaxIn\nLocal\t\t24\n",
     "CanID  HardId  MaxIn\nLocal          24\n"},
    {"runs end at a line without a tab", "A:\t1\nlist:\nLonger:\t2\n",
     "A:  1\nlist:\nLonger:  2\n"},
    {"no line end at the end", "x\ty", "x  y"},
    {"Chinese labels take two columns each", "\xe8\xbd\xb4:\t1\nab:\t2\n", // 轴:
     "\xe8\xbd\xb4:  1\nab:  2\n"},
    {"text without tabs is kept", "No Io card find.", "No Io card find."},
};

TEST(TextColumns, FieldsOfARunStartInTheSameColumn) {
    for (const AlignCase& c : kCases)
        EXPECT_EQ(TextColumns::AlignTabs(c.text), c.aligned) << c.name;
}

TEST(TextColumns, DisplayWidthCountsWideCharactersTwice) {
    EXPECT_EQ(TextColumns::DisplayWidth("abc"), 3u);
    // The two characters take two columns each (4 in all), while é, two bytes in UTF-8, takes one.
    EXPECT_EQ(TextColumns::DisplayWidth("\xe4\xb8\xad\xe6\x96\x87"), 4u); // 中文
    EXPECT_EQ(TextColumns::DisplayWidth("\xc3\xa9"), 1u);                 // é
}

} // namespace
