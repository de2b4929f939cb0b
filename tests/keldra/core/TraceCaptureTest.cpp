/*
 * Checks that trace channel names parse and print back, and that TraceCapture gathers blocks of
 * samples by sample number and counts the numbers skipped between blocks. It also writes the
 * samples as CSV with times taken relative to a trigger, and trims them down to the newest.
 * Samples in a block are interleaved by channel, one value per channel per sample.
 */
#include "scope/TraceCapture.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(TraceChannelTest, NamesReadAndWrittenBack) {
    struct Case {
        const char* text;
        bool ok;
        TraceChannel channel;
        const char* name;
    };
    // The name is read in any case and printed back in upper case; the index must be a
    // non-negative whole number in parentheses with nothing after it.
    const Case cases[] = {
        {"DPOS(0)", true, {TVL_TRACE_DPOS, 0}, "DPOS(0)"},
        {"mpos(12)", true, {TVL_TRACE_MPOS, 12}, "MPOS(12)"},
        {"Speed(3)", true, {TVL_TRACE_SPEED, 3}, "SPEED(3)"},
        {"FE(1)", true, {TVL_TRACE_FOLLOWING_ERROR, 1}, "FE(1)"},
        {"IN(255)", true, {TVL_TRACE_INPUT, 255}, "IN(255)"},
        {"op(5)", true, {TVL_TRACE_OUTPUT, 5}, "OP(5)"},
        {"VR(100)", true, {TVL_TRACE_VR, 100}, "VR(100)"},
        {"DPOS", false, {}, ""},
        {"DPOS()", false, {}, ""},
        {"DPOS(-1)", false, {}, ""},
        {"DPOS(1)x", false, {}, ""},
        {"DPOS(1x)", false, {}, ""},
        {"POS(1)", false, {}, ""},
        {"(1)", false, {}, ""},
    };
    for (const Case& c : cases) {
        auto got = ParseTraceChannel(c.text);
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*got, c.channel) << c.text;
            EXPECT_EQ(TraceChannelName(*got), c.name);
        }
    }
}

TEST(TraceCaptureTest, BlocksAppendInOrderAndAGapIsCounted) {
    TraceCapture capture({{TVL_TRACE_DPOS, 0}, {TVL_TRACE_INPUT, 3}}, 2.0);
    const double first[] = {0, 0, 0.5, 1};
    capture.Append(10, 2, first); // a triggered capture starts where it starts: no gap
    EXPECT_EQ(capture.Next(), 12u);
    EXPECT_EQ(capture.Lost(), 0u);
    const double second[] = {3.25, 1};
    capture.Append(15, 1, second); // 12 to 14 were lost
    EXPECT_EQ(capture.Lost(), 3u);
    EXPECT_EQ(capture.Next(), 16u);
    capture.SetTrigger(11);
    std::ostringstream csv;
    capture.WriteCsv(csv);
    // The time is (number − trigger) × 2.0 ms: sample 10 gives −2, 11 gives 0, 15 gives 8. The
    // lost numbers 12 to 14 get no rows.
    EXPECT_EQ(csv.str(), "time_ms,DPOS(0),IN(3)\n"
                         "-2,0,0\n"
                         "0,0.5,1\n"
                         "8,3.25,1\n");
    // Keeping one sample leaves only the newest, number 15, with its first channel's value.
    capture.KeepAtMost(1);
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_EQ(capture.Number(0), 15u);
    EXPECT_EQ(capture.Value(0, 0), 3.25);
}
