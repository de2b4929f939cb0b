#include "ui/GridTypeAhead.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kRows = {"alpha", "Beta", "bravo", "charlie", "BETAMAX"};

int Find(int start, const std::string& typed, const std::vector<std::string>& rows = kRows) {
    return GridTypeAhead::FindRow(static_cast<int>(rows.size()), start, typed,
                                  [&](int row) { return rows.at(row); });
}

TEST(GridTypeAheadTest, FindsFromStartRowIgnoringCaseAndWrapping) {
    struct Case {
        int start;
        const char* typed;
        int expected;
    };
    const Case cases[] = {
        {0, "b", 1},         // case ignored
        {2, "B", 2},         // the start row itself counts
        {3, "beta", 4},      // further down
        {4, "a", 0},         // wraps from the last row to the first
        {4, "bet", 4},       // longer prefix, whole text differs in case
        {99, "c", 3},        // start past the end begins at row 0
        {-5, "alpha", 0},    // negative start begins at row 0
        {0, "alphabet", -1}, // longer than every text
        {1, "z", -1},        // nothing matches: back at the start row
        {0, "", -1},         // nothing typed
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(c.start, c.typed), c.expected) << c.start << " '" << c.typed << "'";
    EXPECT_EQ(Find(0, "a", {}), -1);
}

TEST(GridTypeAheadTest, PrefixGrowsWhileTypingAndRestartsAfterAPause) {
    GridTypeAhead::Prefix prefix;
    EXPECT_EQ(prefix.Add('b', 1000), "b");
    EXPECT_EQ(prefix.Add('r', 1200), "br");
    EXPECT_FALSE(prefix.Repeated());
    EXPECT_EQ(prefix.Add('c', 1200 + GridTypeAhead::Prefix::kResetMs + 1), "c");
    EXPECT_EQ(prefix.Add('c', 3000), "cc");
    EXPECT_TRUE(prefix.Repeated());
    EXPECT_EQ(prefix.Add('x', 100), "x"); // the clock going back starts afresh
}

} // namespace
