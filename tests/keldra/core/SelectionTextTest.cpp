/*
 * Checks the text form of a selection: item numbers separated by blanks are read into one flag per
 * item, up to a limit, and written back in ascending order with a blank after each number. Numbers
 * at or above the limit, negatives, non-numbers, numbers with trailing letters and overflowing
 * values are dropped when read. A limit of 0 keeps nothing.
 */
#include "panes/SelectionText.h"

#include <gtest/gtest.h>

namespace {

struct SelectionCase {
    const char* stored;
    int limit;
    const char* written; // after reading and writing back unchanged
};

class SelectionTextCases : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTextCases, ReadsAndWritesBack) {
    const SelectionCase& c = GetParam();
    EXPECT_EQ(c.written, WriteSelectionText(ReadSelectionText(c.stored, c.limit))) << c.stored;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SelectionTextCases,
    ::testing::Values(SelectionCase{"0 ", 256, "0 "}, SelectionCase{"", 256, ""},
                      SelectionCase{"3 1 ", 16, "1 3 "},
                      SelectionCase{"100 7 255 256 ", 256, "7 100 255 "},
                      SelectionCase{"15 16 17 ", 16, "15 "}, SelectionCase{"  2   5", 16, "2 5 "},
                      SelectionCase{"x 4 -1 3a 99999999999999999999 ", 16, "4 "},
                      SelectionCase{"1 2 ", 0, ""}));

TEST(SelectionText, ReadGivesOneFlagPerItem) {
    std::vector<bool> flags = ReadSelectionText("1 3 ", 4);
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), flags);
}

} // namespace
