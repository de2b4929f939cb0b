/*
 * Exercises CNavigationHistory, a list of file and line positions with a current index.
 * RecordJumpSource and RecordJumpTarget add the two ends of a jump, and Step moves the index back
 * or forward, returning the entry there or null. The tests pin when an entry is skipped: the same
 * path with case ignored, the same line, or a line near the current entry. They also show that
 * entries recorded after stepping back are inserted behind the index, keeping the forward entries,
 * and which end is trimmed once the list passes 200 entries.
 */
#include "editor/CNavigationHistory.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigationHistory, FirstJumpRecordsSourceAndTarget) {
    CNavigationHistory h;
    EXPECT_TRUE(h.RecordJumpSource("/p/main.bas", 3));
    EXPECT_TRUE(h.RecordJumpTarget("/p/motion.bas", 11));
    ASSERT_EQ(2u, h.Entries().size());
    EXPECT_EQ(1, h.Index());
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
}

TEST(NavigationHistory, JumpWithoutActiveViewThenSourceAppendsBehindIndexZero) {
    CNavigationHistory h;
    EXPECT_TRUE(h.RecordJumpTarget("/p/a.bas", 5));
    EXPECT_EQ(0, h.Index());
    // One entry: the source is appended and the index stays at 0.
    EXPECT_TRUE(h.RecordJumpSource("/p/a.bas", 40));
    EXPECT_EQ(0, h.Index());
    ASSERT_EQ(2u, h.Entries().size());
    EXPECT_EQ(40, h.Entries()[1].line);
}

TEST(NavigationHistory, NearbySourceInSameFileIsNotRecordedTwice) {
    CNavigationHistory h;
    h.RecordJumpSource("/p/a.bas", 10);
    h.RecordJumpTarget("/p/a.bas", 15);
    // Back from line 15: 5 lines from the current entry, same file (case aside).
    EXPECT_FALSE(h.RecordJumpSource("/P/A.BAS", 15));
    EXPECT_FALSE(h.RecordJumpSource("/p/a.bas", 23));
    const NavPosition* back = h.Step(-1);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(10, back->line);
    EXPECT_EQ(0, h.Index());
    // Far enough away, or in another file, the source is recorded.
    EXPECT_TRUE(h.RecordJumpSource("/p/a.bas", 19));
    EXPECT_TRUE(h.RecordJumpSource("/p/b.bas", 19));
}

TEST(NavigationHistory, TargetEqualToCurrentEntryIsNotRecorded) {
    CNavigationHistory h;
    h.RecordJumpTarget("/p/a.bas", 7);
    EXPECT_FALSE(h.RecordJumpTarget("/p/A.bas", 7));
    EXPECT_TRUE(h.RecordJumpTarget("/p/a.bas", 8));
}

TEST(NavigationHistory, NewJumpAfterBackKeepsForwardEntries) {
    CNavigationHistory h;
    h.RecordJumpSource("/p/a.bas", 0);
    h.RecordJumpTarget("/p/b.bas", 0);
    h.RecordJumpSource("/p/b.bas", 50);
    h.RecordJumpTarget("/p/c.bas", 0); // a0 b0 b50 c0, index 3
    ASSERT_NE(nullptr, h.Step(-1));
    ASSERT_NE(nullptr, h.Step(-1));
    EXPECT_EQ(1, h.Index()); // on b0
    // The source is inserted right after index 1 and the target right after it, so b50 and c0 stay
    // ahead of the index as forward entries.
    h.RecordJumpSource("/p/b.bas", 30);
    h.RecordJumpTarget("/p/d.bas", 0); // a0 b0 b30 d0 b50 c0
    ASSERT_EQ(6u, h.Entries().size());
    EXPECT_EQ(3, h.Index());
    EXPECT_EQ("/p/d.bas", h.Entries()[3].path);
    const NavPosition* fwd = h.Step(+1);
    ASSERT_NE(nullptr, fwd);
    EXPECT_EQ(50, fwd->line);
    ASSERT_NE(nullptr, h.Step(+1));
    // Stepping past the last entry gives null and leaves the index on that entry.
    EXPECT_EQ(nullptr, h.Step(+1));
    EXPECT_EQ(5, h.Index());
}

TEST(NavigationHistory, BackAtStartStaysAtZeroAndEmptyGoesNowhere) {
    CNavigationHistory h;
    EXPECT_EQ(nullptr, h.Step(-1));
    EXPECT_EQ(nullptr, h.Step(+1));
    h.RecordJumpTarget("/p/a.bas", 1);
    // With a single entry, stepping back at index 0 still returns that entry rather than null.
    const NavPosition* p = h.Step(-1);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, h.Index());
}

// Builds a history of n entries with the index at idx.
CNavigationHistory HistoryOf(int n, int idx) {
    CNavigationHistory h;
    for (int i = 0; i < n; ++i)
        h.RecordJumpTarget("/p/f.bas", i * 100);
    while (h.Index() > idx)
        h.Step(-1);
    return h;
}

TEST(NavigationHistory, PastTheLimitTheOldestTwoGoWhenTheIndexIsHigh) {
    CNavigationHistory h = HistoryOf(201, 150);
    ASSERT_EQ(201u, h.Entries().size());
    EXPECT_TRUE(h.RecordJumpTarget("/p/g.bas", 1));
    EXPECT_EQ(200u, h.Entries().size());
    EXPECT_EQ(149, h.Index()); // 150 - 2, then one on for the insertion
    EXPECT_EQ(200, h.Entries()[0].line);
    EXPECT_EQ("/p/g.bas", h.Entries()[149].path);
}

TEST(NavigationHistory, PastTheLimitTheNewestTwoGoWhenTheIndexIsLow) {
    CNavigationHistory h = HistoryOf(201, 100);
    EXPECT_TRUE(h.RecordJumpTarget("/p/g.bas", 1));
    EXPECT_EQ(200u, h.Entries().size());
    EXPECT_EQ(101, h.Index());
    EXPECT_EQ(0, h.Entries()[0].line);
    EXPECT_EQ(19800, h.Entries().back().line); // entries 199 and 200 were dropped
}

} // namespace
