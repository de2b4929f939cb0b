/*
 * Checks TraceRecorder in four ways. Start refuses setups it cannot honour and stays Off. A
 * triggered capture keeps its share of samples from before the edge. An untriggered recording is
 * read back in consecutive blocks. A reader that falls behind finds the oldest samples
 * overwritten. OneChannel builds a one-channel VR setup with trigger level 0.5, and Feed ticks
 * once per value, answering every channel with it.
 */
#include "TraceRecorder.h"

#include <gtest/gtest.h>

using namespace rhxsimu;

namespace {

TraceSetup OneChannel(TraceEdge edge = TraceEdge::None, uint32_t samples = 0, uint32_t pre = 0) {
    TraceSetup s;
    s.channels = {{TraceKind::Vr, 0}};
    s.edge = edge;
    s.samples = samples;
    s.preTriggerPercent = pre;
    s.triggerLevel = 0.5;
    return s;
}

// Feeds the values one tick each.
void Feed(TraceRecorder& trace, const std::vector<double>& values) {
    for (double v : values)
        trace.Tick([v](const TraceChannel&) { return v; });
}

} // namespace

TEST(TraceRecorderTest, RefusesSetupsItCannotKeep) {
    struct Case {
        const char* what;
        TraceSetup setup;
    };
    TraceSetup nine = OneChannel();
    nine.channels.assign(9, {TraceKind::Dpos, 0});
    TraceSetup noPeriod = OneChannel();
    noPeriod.periodTicks = 0;
    TraceSetup badKind = OneChannel();
    badKind.channels[0].kind = TraceKind(99);
    TraceSetup badChannel = OneChannel(TraceEdge::Rising, 10);
    badChannel.triggerChannel = 1;
    TraceSetup badEdge = OneChannel();
    badEdge.edge = TraceEdge(7);
    // Each setup breaks one rule: no channels, nine channels, a zero period, an unknown kind or
    // edge, a trigger channel past the last one, a trigger without a sample count, a count beyond
    // the ring, or a pre-trigger share above 100.
    const Case cases[] = {
        {"no channel", TraceSetup{}},
        {"nine channels", nine},
        {"period 0", noPeriod},
        {"unknown kind", badKind},
        {"trigger channel beyond the channels", badChannel},
        {"unknown edge", badEdge},
        {"triggered without a length", OneChannel(TraceEdge::Rising, 0)},
        {"longer than the ring", OneChannel(TraceEdge::Rising, TraceRecorder::kCapacityValues + 1)},
        {"pre-trigger over 100 %", OneChannel(TraceEdge::Rising, 10, 101)},
    };
    for (const Case& c : cases) {
        TraceRecorder trace;
        EXPECT_FALSE(trace.Start(c.setup)) << c.what;
        EXPECT_EQ(trace.State(), TraceState::Off) << c.what;
    }
}

TEST(TraceRecorderTest, TriggeredCaptureKeepsItsPreTriggerShare) {
    struct Case {
        TraceEdge edge;
        uint32_t prePercent;
        size_t edgeAt;        // tick whose value crosses
        uint64_t expectFirst; // first sample of the capture
    };
    // With 40 samples, 40 * prePercent / 100 of them come before the edge. At 25 % with the edge
    // at tick 50 that is 10, so the capture runs from 40 to 80. With the edge at tick 5 and 50 %,
    // only 5 earlier samples exist, so it starts at 0 and still ends at 5 + 20 = 25.
    const Case cases[] = {
        {TraceEdge::Rising, 0, 50, 50},
        {TraceEdge::Rising, 25, 50, 40},  // 10 of 40 before
        {TraceEdge::Rising, 100, 50, 10}, // all 40 before the trigger
        {TraceEdge::Falling, 25, 50, 40},
        {TraceEdge::Rising, 50, 5, 0}, // not yet 20 samples of history: what there is
    };
    for (const Case& c : cases) {
        TraceRecorder trace;
        ASSERT_TRUE(trace.Start(OneChannel(c.edge, 40, c.prePercent)));
        // low and high straddle the 0.5 level, so the step at edgeAt is a crossing in the chosen
        // direction.
        double low = c.edge == TraceEdge::Rising ? 0 : 1, high = 1 - low;
        std::vector<double> values(200, low);
        for (size_t i = c.edgeAt; i < values.size(); ++i)
            values[i] = high;
        Feed(trace, std::vector<double>(values.begin(), values.begin() + long(c.edgeAt)));
        EXPECT_EQ(trace.State(), TraceState::Armed);
        // Before the edge the recorder is Armed and offers nothing to read.
        EXPECT_EQ(trace.Read(0, 100).count, 0u) << "nothing to read before the trigger";
        Feed(trace, std::vector<double>(values.begin() + long(c.edgeAt), values.end()));
        EXPECT_EQ(trace.State(), TraceState::Done);
        TraceBlock block = trace.Read(0, 1000);
        EXPECT_EQ(block.trigger, c.edgeAt);
        EXPECT_EQ(block.first, c.expectFirst);
        uint64_t pre = 40 * c.prePercent / 100;
        EXPECT_EQ(block.next, c.edgeAt + 40 - pre) << "capture ends its length after the start";
        ASSERT_EQ(block.values.size(), block.count);
        for (uint32_t k = 0; k < block.count; ++k)
            EXPECT_EQ(block.values[k], block.first + k < c.edgeAt ? low : high) << k;
    }
}

TEST(TraceRecorderTest, UntriggeredRecordingIsReadInBlocksWithoutGaps) {
    TraceRecorder trace;
    TraceSetup s = OneChannel();
    // Period 3 keeps ticks 0, 3, ..., 27, ten samples out of thirty.
    s.periodTicks = 3;
    ASSERT_TRUE(trace.Start(s));
    std::vector<double> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(i);
    Feed(trace, values);
    uint64_t next = 0;
    std::vector<double> got;
    for (int i = 0; i < 5; ++i) {
        // Reading three at a time and resuming at first + count, the last reads return the
        // leftover sample and then nothing, with none skipped or repeated.
        TraceBlock block = trace.Read(next, 3);
        EXPECT_EQ(block.first, next);
        got.insert(got.end(), block.values.begin(), block.values.end());
        next = block.first + block.count;
    }
    // every third tick, from the first
    EXPECT_EQ(got, (std::vector<double>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27}));
}

TEST(TraceRecorderTest, AReaderFallingBehindSeesTheGapAndAFullRingSaysSo) {
    TraceRecorder trace;
    TraceSetup s;
    // Eight channels use the ring's full width, and capacity ticks fill it exactly.
    s.channels.assign(8, {TraceKind::Dpos, 0});
    ASSERT_TRUE(trace.Start(s));
    uint64_t capacity = trace.CapacitySamples();
    for (uint64_t i = 0; i < capacity; ++i)
        trace.Tick([i](const TraceChannel&) { return double(i); });
    EXPECT_TRUE(trace.Full());
    TraceBlock block = trace.Read(capacity - 2, 10);
    // Reading clears the Full flag.
    EXPECT_FALSE(trace.Full());
    for (int i = 0; i < 5; ++i)
        trace.Tick([i, capacity](const TraceChannel&) { return double(capacity + i); });
    // Five more ticks overwrite the five oldest, so a read asking for sample 0 starts at 5; the
    // gap between what was asked and what came back tells the reader what it lost.
    block = trace.Read(0, 1);
    EXPECT_EQ(block.first, 5u) << "the five oldest samples made room";
    EXPECT_EQ(block.values.front(), 5.0);
}
