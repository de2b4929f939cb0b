// The scope's logic: reducing samples to pixel columns, the view's window and cursors, the
// channel list, and a recorder fetching a real simulator's trace.
#include "SimulatorProcess.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"
#include "scope/ScopeRecorder.h"
#include "scope/ScopeReduce.h"
#include "scope/ScopeView.h"
#include "tarvel.h"

#include <gtest/gtest.h>

namespace {

// One channel, sample n has value values[n], 1 ms apart.
TraceCapture OneChannel(const std::vector<double>& values) {
    // Append's first argument is the number of the first sample appended, so the samples are
    // numbered 0 to size-1.
    TraceCapture capture({{TVL_TRACE_VR, 0}}, 1.0);
    capture.Append(0, uint32_t(values.size()), values.data());
    return capture;
}

} // namespace

// 1000 samples in 100 columns put 10 samples in each column. Samples 500 to 509 fall into column
// 50, which keeps the spike 7 as its high and -3 as its low, while column 49 stays at 0.
TEST(ScopeReduceTest, EachColumnKeepsItsLowestAndHighestSample) {
    std::vector<double> values(1000, 0.0);
    values[501] = 7; // a one-sample spike must survive 10 samples to a column
    values[502] = -3;
    TraceCapture capture = OneChannel(values);
    std::vector<ColumnRange> columns;
    ReduceToColumns(capture, 0, 0, 1000, 100, columns);
    ASSERT_EQ(columns.size(), 100u);
    EXPECT_TRUE(columns[0].any);
    EXPECT_EQ(columns[50].high, 7);
    EXPECT_EQ(columns[50].low, -3);
    EXPECT_EQ(columns[49].high, 0);
    // A window wider than the samples leaves the columns without samples empty.
    ReduceToColumns(capture, 0, 500, 2500, 4, columns);
    EXPECT_TRUE(columns[0].any);
    EXPECT_EQ(columns[0].high, 7);
    EXPECT_FALSE(columns[1].any);
    EXPECT_FALSE(columns[3].any);
    // Nothing to draw for a bad window or channel.
    ReduceToColumns(capture, 0, 10, 10, 4, columns);
    EXPECT_FALSE(columns[0].any);
    ReduceToColumns(capture, 3, 0, 1000, 4, columns);
    EXPECT_FALSE(columns[0].any);
}

TEST(ScopeViewTest, ZoomPanFitAndCursors) {
    std::vector<double> values;
    for (int i = 0; i < 100; ++i)
        values.push_back(i * 2.0);
    TraceCapture capture = OneChannel(values);
    ScopeView view;
    view.SetWindow(0, 100);
    view.Zoom(0.5, 40); // 40 ms stays where it was on the screen
    // Halving the width from 100 to 50 around 40 ms: 40 was 40% of the way across, so the new
    // start is 40 - 0.4 * 50 = 20.
    EXPECT_DOUBLE_EQ(view.Start(), 20);
    EXPECT_DOUBLE_EQ(view.Width(), 50);
    // Pan moves by a fraction of the width: -0.2 of 50 is -10, so the window becomes 10 to 60.
    view.Pan(-0.2);
    EXPECT_DOUBLE_EQ(view.Start(), 10);
    size_t first = 0, last = 0;
    // For that window, ShownSamples gives the samples at the start and end times, 10 and 60.
    view.ShownSamples(capture, first, last);
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 60u);
    // Fit spans the 100 samples as a width of 100, from 0.
    view.Fit(capture);
    EXPECT_DOUBLE_EQ(view.Start(), 0);
    EXPECT_DOUBLE_EQ(view.Width(), 100);
    // ValueAt takes the nearest sample: 10.4 reads sample 10 (20) and 10.6 reads sample 11 (22). A
    // time past the end reads the last sample, 99 * 2 = 198.
    EXPECT_EQ(ScopeView::ValueAt(capture, 0, 10.4), 20.0);
    EXPECT_EQ(ScopeView::ValueAt(capture, 0, 10.6), 22.0);
    EXPECT_EQ(ScopeView::ValueAt(capture, 0, 500), 198.0);
    view.cursor[0] = 10;
    view.cursor[1] = 25;
    // The first line gives both cursor times and their difference. Each channel then gets one line
    // with the value at each cursor and the difference: 20 and 50, d=30.
    std::vector<std::string> readings = view.CursorReadings(capture);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0], "t1=10 ms  t2=25 ms  dt=15 ms");
    EXPECT_EQ(readings[1], "VR(0): 20  50  d=30");
    // Auto ranges leave a margin beyond the data's 0 to 198 on both sides.
    auto ranges = view.AutoRanges(capture);
    EXPECT_LT(ranges[0].low, 0);
    EXPECT_GT(ranges[0].high, 198);
    // Live: the window follows the newest sample until paused.
    ScopeView live;
    live.Follow(capture);
    // Follow puts the window's end at the newest sample's time, 99 ms.
    EXPECT_DOUBLE_EQ(live.End(), 99);
    live.SetPaused(true);
    const double more[] = {1, 2};
    capture.Append(100, 2, more);
    live.Follow(capture);
    EXPECT_DOUBLE_EQ(live.End(), 99) << "paused";
}

TEST(ScopeViewTest, CursorReadingsShowTheDigitsAValueHolds) {
    // FormatReading keeps at most seven significant digits and drops trailing zeros. Noise such as
    // 57.69999999999993 or 0.1 + 0.2 reads as the short value, 1234567.8 rounds to 1234568, and
    // -1e-9 reads as 0 with no minus sign. FormatSample appears only in the failure message.
    const std::pair<double, const char*> cases[] = {
        {57.69999999999993, "57.7"},
        {-57.69999999999993, "-57.7"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {1234567.8, "1234568"},
        {0.5, "0.5"},
        {-1e-9, "0"},
        {12.3456789, "12.34568"},
        {0, "0"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FormatReading(value), text) << FormatSample(value);
    // The cursors' difference of two single-precision values reads as the controller gave it.
    TraceCapture capture = OneChannel({double(10.1f), double(67.8f)});
    ScopeView view;
    view.cursor[0] = 0;
    view.cursor[1] = 1;
    // 10.1f and 67.8f widened to double do not differ by exactly 57.7, yet the seven-digit reading
    // shows d=57.7.
    EXPECT_EQ(view.CursorReadings(capture)[1], "VR(0): 10.1  67.8  d=57.7");
}

TEST(ScopeChannelsTest, ChannelListsAreReadOrRefused) {
    struct Case {
        const char* text;
        size_t count;
    };
    // Names may be separated by blanks or commas and are read without case. An empty list, an
    // unknown name or nine VR channels is refused with an error text and no channels.
    const Case cases[] = {
        {"DPOS(0) MPOS(0)", 2},
        {"dpos(0),fe(0), in(3)", 3},
        {"", 0},
        {"DPOS(0) XYZ(1)", 0},
        {"VR(1) VR(2) VR(3) VR(4) VR(5) VR(6) VR(7) VR(8) VR(9)", 0},
    };
    for (const Case& c : cases) {
        std::vector<TraceChannel> channels;
        std::string error;
        bool ok = ParseScopeChannels(c.text, channels, error);
        EXPECT_EQ(ok, c.count > 0) << c.text;
        EXPECT_EQ(ok ? channels.size() : 0u, c.count) << c.text;
        EXPECT_EQ(error.empty(), ok) << c.text;
    }
}

TEST(ScopeRecorderTest, LiveAndTriggeredCapturesFromTheSimulator) {
    // Runs against a real simulator process started with virtual time and connected over Ethernet
    // at the address it reports.
    SimulatorProcess sim({"--virtual-time"});
    ASSERT_TRUE(sim.Running());
    CProject project;
    CLangTable lang;
    CControllerLink link(project, lang);
    ASSERT_EQ(link.OpenEth(sim.Address()), 0);
    ScopeRecorder recorder;
    ScopeSetup setup;
    // The first capture records position and speed of axis 0 live while a move to 50 runs. Polling
    // stops at 3000 samples or after 10000 polls.
    setup.channels = {{TVL_TRACE_DPOS, 0}, {TVL_TRACE_SPEED, 0}};
    ASSERT_EQ(recorder.Start(link, setup), 0);
    ASSERT_EQ(link.Execute("MOVE(50) AXIS(0)", CommandUse::Script).code, 0);
    for (int i = 0; i < 10000 && recorder.Capture().Size() < 3000; ++i)
        ASSERT_EQ(recorder.Poll(link), 0);
    const TraceCapture& live = recorder.Capture();
    ASSERT_GE(live.Size(), 3000u);
    EXPECT_EQ(live.Lost(), 0u);
    // Sample numbers must rise by one with nothing lost, and the last position must be the move's
    // end, 50.
    for (size_t i = 1; i < live.Size(); ++i)
        ASSERT_EQ(live.Number(i), live.Number(i - 1) + 1) << "no gaps";
    EXPECT_EQ(live.Value(live.Size() - 1, 0), 50.0);
    recorder.Stop(link);

    // The second capture triggers on output 7 crossing 0.5, with half of its 100 samples before
    // the trigger.
    setup.channels = {{TVL_TRACE_OUTPUT, 7}};
    setup.triggerChannel = 0;
    setup.level = 0.5;
    setup.preTriggerPercent = 50;
    setup.samples = 100;
    ASSERT_EQ(recorder.Start(link, setup), 0);
    bool set = false;
    for (int i = 0; i < 10000 && recorder.Running(); ++i) {
        ASSERT_EQ(recorder.Poll(link), 0);
        // The output is set only once, after at least 20 polls in the armed state, so the part
        // before the trigger holds samples with the output off.
        if (recorder.State() == TVL_TRACE_ARMED && i >= 20 && !set) // armed for a while
            set = link.Execute("OP(7,1)", CommandUse::Script).code == 0;
    }
    const TraceCapture& shot = recorder.Capture();
    EXPECT_FALSE(recorder.Running());
    ASSERT_TRUE(shot.HasTrigger());
    ASSERT_GE(shot.Size(), 50u);
    // Times count from the trigger, so the 50 samples from the trigger on end at 49 ms. ValueAt at
    // -1 ms reads the output before it was set (0), and at 0 ms after it was set (1).
    EXPECT_EQ(shot.TimeMs(shot.Size() - 1), 49) << "50 samples from the trigger on";
    EXPECT_EQ(ScopeView::ValueAt(shot, 0, -1), 0.0);
    EXPECT_EQ(ScopeView::ValueAt(shot, 0, 0), 1.0);
}
