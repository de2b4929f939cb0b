// Traces and jogs against the real simulator: the samples of a move, a trigger on an input
// edge, and a jog that ends with its client.
#include "LibraryFixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using TraceTest = LibraryFixture;

namespace {

// Position of a trapezoidal move from 0 to distance at time t (seconds).
double Trapezoid(double t, double distance, double speed, double accel) {
    // ta is the ramp time and da the distance covered in one ramp. With the test's values of 100
    // units/s and 1000 units/s²: ta = 0.1 s, da = 5, cruise = (100 - 10) / 100 = 0.9 s, total =
    // 1.1 s. The formula needs distance >= 2 * da, so that the move reaches full speed.
    double ta = speed / accel, da = 0.5 * accel * ta * ta;
    double cruise = (distance - 2 * da) / speed, total = 2 * ta + cruise;
    if (t <= 0)
        return 0;
    if (t < ta)
        return 0.5 * accel * t * t;
    if (t < ta + cruise)
        return da + speed * (t - ta);
    // Deceleration mirrors the ramp: the position is the distance minus the ramp distance for the
    // time still left.
    if (t < total) {
        double left = total - t;
        return distance - 0.5 * accel * left * left;
    }
    return distance;
}

// Returns NAN when the query fails, so any comparison against it is false. Otherwise it parses the
// leading number of the reply.
double Dpos(TVL_HANDLE handle, int axis) {
    char reply[256] = {};
    std::string command = "?DPOS(" + std::to_string(axis) + ")";
    if (TVL_Execute(handle, command.c_str(), 2000, reply, sizeof reply) != 0)
        return NAN;
    return std::atof(reply);
}

} // namespace

// Traces DPOS and SPEED every tick while MOVE(100) runs. Blocks are read from index next, and each
// block must start exactly where the previous one ended.
TEST_F(TraceTest, AMoveTracedEveryTickHasTheTrapezoidsSamplesWithoutGaps) {
    StartSimulator();
    char reply[256];
    ASSERT_EQ(TVL_Execute(m_handle, "SPEED(0)=100", 2000, reply, sizeof reply), 0);
    ASSERT_EQ(TVL_Execute(m_handle, "ACCEL(0)=1000", 2000, reply, sizeof reply), 0);
    ASSERT_EQ(TVL_Execute(m_handle, "DECEL(0)=1000", 2000, reply, sizeof reply), 0);
    TVL_TRACE_SETUP setup{};
    setup.channels = 2;
    setup.kind[0] = TVL_TRACE_DPOS;
    setup.kind[1] = TVL_TRACE_SPEED;
    setup.periodTicks = 1;
    ASSERT_EQ(TVL_TraceStart(m_handle, &setup), 0);
    ASSERT_EQ(TVL_Execute(m_handle, "MOVE(100) AXIS(0)", 2000, reply, sizeof reply), 0);

    std::vector<double> dpos;
    // Sample values are interleaved by channel, two per sample, so the DPOS value of sample k is
    // block[2 * k].
    std::vector<double> block(TVL_TRACE_BLOCK_SAMPLES * 2);
    uint64_t next = 0;
    // Read until the axis has stood at 100 for a while (bounded by the number of reads).
    for (int reads = 0; reads < 100000; ++reads) {
        TVL_TRACE_BLOCK got{};
        ASSERT_EQ(TVL_TraceRead(m_handle, next, TVL_TRACE_BLOCK_SAMPLES, block.data(), &got), 0);
        ASSERT_EQ(got.first, next) << "a gap in the samples";
        ASSERT_EQ(got.channels, 2u);
        for (uint32_t k = 0; k < got.samples; ++k)
            dpos.push_back(block[2 * k]);
        next = got.first + got.samples;
        size_t moved =
            size_t(std::count_if(dpos.begin(), dpos.end(), [](double p) { return p > 0; }));
        // The move lasts 1100 ticks of 1 ms. More than 1200 nonzero samples ending at exactly 100
        // therefore shows the axis standing still for about 100 ticks.
        if (moved > 1200 && dpos.back() == 100.0)
            break;
    }
    ASSERT_EQ(TVL_TraceStop(m_handle), 0);
    // k0 is the first sample showing movement. Sample k is compared with the trapezoid at t = (k -
    // k0 + 1) ms, so the first sample is expected near 0.5 * 1000 * 0.001² = 0.0005. The tolerance
    // of 0.1 is one tick's travel at full speed.
    auto start = std::find_if(dpos.begin(), dpos.end(), [](double p) { return p > 0; });
    ASSERT_NE(start, dpos.end());
    size_t k0 = size_t(start - dpos.begin());
    const double tick = 0.001, travel = 100 * tick; // one tick's travel at full speed
    for (size_t k = k0; k < dpos.size(); ++k) {
        double t = double(k - k0 + 1) * tick;
        ASSERT_NEAR(dpos[k], Trapezoid(t, 100, 100, 1000), travel) << "sample " << k - k0;
    }
    EXPECT_EQ(dpos.back(), 100.0);
}

// Traces DPOS and input 3 every tick, with a rising-edge trigger at level 0.5 on channel 1. The
// capture holds 200 samples, 25 percent before the trigger, which is 50 samples.
TEST_F(TraceTest, ATriggerOnAnInputEdgeStartsTheCaptureAtTheEdge) {
    StartSimulator();
    TVL_TRACE_SETUP setup{};
    setup.channels = 2;
    setup.kind[0] = TVL_TRACE_DPOS;
    setup.kind[1] = TVL_TRACE_INPUT;
    setup.index[1] = 3;
    setup.periodTicks = 1;
    setup.triggerEdge = TVL_TRACE_RISING;
    setup.triggerChannel = 1;
    setup.triggerLevel = 0.5;
    setup.preTriggerPercent = 25;
    setup.samples = 200;
    ASSERT_EQ(TVL_TraceStart(m_handle, &setup), 0);
    std::vector<double> values(200 * 2);
    TVL_TRACE_BLOCK got{};
    // Straight after the start the trace is armed and has no samples to return.
    ASSERT_EQ(TVL_TraceRead(m_handle, 0, 200, values.data(), &got), 0);
    EXPECT_EQ(got.state, uint32_t(TVL_TRACE_ARMED));
    EXPECT_EQ(got.samples, 0u);
    // Armed long enough for the pre-trigger part to be there.
    for (int reads = 0; reads < 100000 && got.next < 100; ++reads)
        ASSERT_EQ(TVL_TraceRead(m_handle, 0, 0, nullptr, &got), 0);

    uint8_t on = 1;
    // Writes 1 to bit 10000 + 3. The loop that follows passes no buffer and only watches the state
    // until the capture is DONE.
    ASSERT_EQ(TVL_Modbus_Set0x(m_handle, 10000 + 3, 1, &on), 0);
    for (int reads = 0; reads < 100000 && got.state != TVL_TRACE_DONE; ++reads)
        ASSERT_EQ(TVL_TraceRead(m_handle, 0, 0, nullptr, &got), 0);
    ASSERT_EQ(got.state, uint32_t(TVL_TRACE_DONE));
    ASSERT_EQ(TVL_TraceRead(m_handle, 0, 200, values.data(), &got), 0);
    ASSERT_EQ(got.samples, 200u);
    EXPECT_EQ(got.trigger, got.first + 50) << "a quarter of the capture before the edge";
    // Channel 1 of sample k is values[2 * k + 1]. The 50 samples before the edge must read 0, and
    // the rest must read 1.
    for (uint32_t k = 0; k < got.samples; ++k)
        ASSERT_EQ(values[2 * k + 1], k < 50 ? 0.0 : 1.0) << "sample " << k;
}

// Each setup has exactly one bad field and must be refused with its own code. After the refusals
// no trace is running, so a read reports TVL_TRACE_OFF.
TEST_F(TraceTest, RefusedSetupsAndReadsWithoutATrace) {
    StartSimulator();
    struct Case {
        const char* what;
        uint32_t kind, index, period;
        int32_t code;
    };
    const Case cases[] = {
        {"axis beyond the controller's", TVL_TRACE_DPOS, 999, 1, TVL_ERR_BAD_AXIS},
        {"input beyond 255", TVL_TRACE_INPUT, 256, 1, TVL_ERR_BAD_ARGUMENT},
        {"unknown kind", 42, 0, 1, TVL_ERR_BAD_ARGUMENT},
        {"period 0", TVL_TRACE_DPOS, 0, 0, TVL_ERR_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        TVL_TRACE_SETUP setup{};
        setup.channels = 1;
        setup.kind[0] = c.kind;
        setup.index[0] = c.index;
        setup.periodTicks = c.period;
        EXPECT_EQ(TVL_TraceStart(m_handle, &setup), c.code) << c.what;
    }
    TVL_TRACE_BLOCK got{};
    ASSERT_EQ(TVL_TraceRead(m_handle, 0, 0, nullptr, &got), 0);
    EXPECT_EQ(got.state, uint32_t(TVL_TRACE_OFF));
}

// A second handle starts VMOVE on axis 1 while the main handle watches DPOS rise. The second
// handle is then closed, ?MTYPE(1) is polled until it reads 0, and after that DPOS must stop
// changing.
TEST_F(TraceTest, AJogEndsWhenItsClientDisappears) {
    StartSimulator();
    TVL_HANDLE jogger = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &jogger), 0);
    char reply[256];
    ASSERT_EQ(TVL_Execute(jogger, "VMOVE(1) AXIS(1)", 2000, reply, sizeof reply), 0);
    double before = Dpos(m_handle, 1);
    double later = before;
    for (int i = 0; i < 1000 && later <= before; ++i)
        later = Dpos(m_handle, 1);
    ASSERT_GT(later, before) << "the jog runs while its client is there";
    TVL_Close(jogger);
    // The axis comes to rest: MTYPE reads 0 again.
    std::string mtype = "10";
    for (int i = 0; i < 10000 && mtype != "0"; ++i) {
        ASSERT_EQ(TVL_Execute(m_handle, "?MTYPE(1)", 2000, reply, sizeof reply), 0);
        mtype = std::to_string(std::atoi(reply));
    }
    EXPECT_EQ(mtype, "0");
    double rest = Dpos(m_handle, 1);
    EXPECT_EQ(Dpos(m_handle, 1), rest);
}

TEST_F(TraceTest, ATraceNobodyReadsStopsTheVirtualClockOnlyForAMoment) {
    StartSimulator();
    // Eight channels fill the ring soonest: 131072 samples, 131 s of controller time.
    TVL_TRACE_SETUP setup{};
    // A full eight-channel trace that is never read, while another handle drives axis 0.
    setup.channels = TVL_TRACE_MAX_CHANNELS;
    for (uint32_t i = 0; i < setup.channels; ++i)
        setup.kind[i] = TVL_TRACE_DPOS;
    setup.periodTicks = 1;
    ASSERT_EQ(TVL_TraceStart(m_handle, &setup), 0);
    // Another client moves an axis at 1000 units/s and watches it go: past 400000 the clock
    // ran three times the ring's length while the trace's reader read nothing.
    TVL_HANDLE other = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &other), 0);
    char reply[256];
    for (const char* command :
         {"SPEED(0)=1000", "ACCEL(0)=100000", "DECEL(0)=100000", "MOVE(1000000) AXIS(0)"})
        ASSERT_EQ(TVL_Execute(other, command, 2000, reply, sizeof reply), 0) << command;
    double position = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60); // a bound
    while (position < 400000 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        position = Dpos(other, 0);
    }
    EXPECT_GE(position, 400000) << "the controller's clock stood still";
    // The trace went on as in real time: the oldest samples went, and the reader sees the gap.
    TVL_TRACE_BLOCK got{};
    std::vector<double> block(TVL_TRACE_BLOCK_SAMPLES * TVL_TRACE_MAX_CHANNELS);
    // A read from index 0 returns data starting at first > 0, because the oldest samples were
    // overwritten. More than 100000 samples are still held between first and next.
    ASSERT_EQ(TVL_TraceRead(m_handle, 0, TVL_TRACE_BLOCK_SAMPLES, block.data(), &got), 0);
    EXPECT_EQ(got.state, uint32_t(TVL_TRACE_RECORDING));
    EXPECT_GT(got.first, 0u);
    EXPECT_GT(got.next - got.first, 100000u);
    TVL_Close(other);
}
