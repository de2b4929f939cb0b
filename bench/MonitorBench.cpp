// The monitoring panes and the scope against their peers, measured in the same run:
//  - drawing data: a million samples reduced to the lowest and highest of each of 1000 pixel
//    columns vs one plain min/max pass over the same samples (the frame budget is 16 ms);
//  - a 3 s move in real time with the four panes and an 8-channel scope polling it at their
//    periods vs the same move with nobody watching (goal: at most 5 % slower);
//  - an 8-channel trace at every 1 ms tick over 10 minutes of virtual time, every sample
//    fetched without a gap (the counter "lost" must be 0), vs the same 10 minutes untraced:
//    virtual time then runs as fast as the samples can be fetched.
#include "RatioReporter.h"
#include "SimulatorProcess.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "panes/AxisParamTable.h"
#include "panes/IoTables.h"
#include "panes/ManualControl.h"
#include "project/CProject.h"
#include "scope/ScopeRecorder.h"
#include "scope/ScopeReduce.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

TraceCapture MillionSamples() {
    std::vector<double> values(1'000'000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(double(i) * 0.001) * 100 + double(i % 7);
    TraceCapture capture({{TVL_TRACE_DPOS, 0}}, 1.0);
    capture.Append(0, uint32_t(values.size()), values.data());
    return capture;
}

void BM_ReduceMillionSamplesTo1000Columns(benchmark::State& state) {
    TraceCapture capture = MillionSamples();
    std::vector<ColumnRange> columns;
    for (auto _ : state) {
        ReduceToColumns(capture, 0, 0, 1'000'000, 1000, columns);
        benchmark::DoNotOptimize(columns.data());
    }
}
BENCHMARK(BM_ReduceMillionSamplesTo1000Columns)->Unit(benchmark::kMillisecond);

void BM_MinMaxPassPeer(benchmark::State& state) {
    TraceCapture capture = MillionSamples();
    for (auto _ : state) {
        double low = capture.Value(0, 0), high = low;
        for (size_t i = 0; i < capture.Size(); ++i) {
            double v = capture.Value(i, 0);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }
}
BENCHMARK(BM_MinMaxPassPeer)->Unit(benchmark::kMillisecond);

struct Connected {
    SimulatorProcess sim;
    CProject project;
    CLangTable lang;
    CControllerLink link{project, lang};
    explicit Connected(bool virtualTime = true)
        : sim(virtualTime ? std::vector<std::string>{"--virtual-time"}
                          : std::vector<std::string>{}) {
        link.OpenEth(sim.Address());
    }
};

// Moves axis 0 by distance at SPEED 100 and waits until it stands.
double TimeMove(CControllerLink& link, double distance) {
    auto start = std::chrono::steady_clock::now();
    link.Execute("MOVE(" + std::to_string(distance) + ") AXIS(0)", CommandUse::Script);
    while (link.IsConnected()) {
        CommandResult r = link.Execute("?MTYPE(0)", CommandUse::Script);
        if (r.Ok() && std::atof(r.reply.c_str()) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Real time: 3 s of motion at SPEED 100 with its 1 ms servo tick, which the panes' and the
// scope's requests must not delay.
constexpr double kMoveDistance = 300;

void BM_MoveWatchedByPanesAndScope(benchmark::State& state) {
    Connected c(false);
    for (auto _ : state) {
        // The panes and the scope on a connection of their own, at their own periods.
        std::atomic<bool> done{false};
        std::thread watchers([&] {
            CProject project;
            CLangTable lang;
            CControllerLink link(project, lang);
            link.OpenEth(c.sim.Address());
            AxisParamTable params;
            params.SetSelection("0 1 2 3 ");
            ManualControl manual;
            InputTable inputs;
            inputs.Groups().SetSelection("0 1 ");
            OutputTable outputs;
            outputs.Groups().SetSelection("0 ");
            ScopeRecorder scope;
            ScopeSetup setup;
            for (uint32_t a = 0; a < 8; ++a)
                setup.channels.push_back({TVL_TRACE_DPOS, a});
            scope.Start(link, setup);
            auto t0 = std::chrono::steady_clock::now();
            long tick = 0;
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ++tick;
                scope.Poll(link);
                if (tick % 10 == 0)
                    params.PollNext(link);
                if (tick % 20 == 0) {
                    manual.PollDpos(link);
                    inputs.Poll(link);
                }
                if (tick % 30 == 0)
                    outputs.Poll(link);
            }
            (void)t0;
            scope.Stop(link);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        double seconds = TimeMove(c.link, kMoveDistance);
        done = true;
        watchers.join();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_MoveWatchedByPanesAndScope)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_MoveUnwatchedPeer(benchmark::State& state) {
    Connected c(false);
    for (auto _ : state)
        state.SetIterationTime(TimeMove(c.link, kMoveDistance));
}
BENCHMARK(BM_MoveUnwatchedPeer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

constexpr uint64_t kTenMinutes = 600'000; // samples at 1 ms

void BM_TraceTenMinutesOf8ChannelsEveryTick(benchmark::State& state) {
    Connected c;
    for (auto _ : state) {
        ScopeRecorder scope;
        ScopeSetup setup;
        for (uint32_t a = 0; a < 8; ++a)
            setup.channels.push_back({TVL_TRACE_DPOS, a});
        auto start = std::chrono::steady_clock::now();
        scope.Start(c.link, setup);
        c.link.Execute("VMOVE(1) AXIS(0)", CommandUse::Script); // something to simulate
        while (scope.Capture().Next() < kTenMinutes && scope.Running())
            scope.Poll(c.link, 64);
        c.link.Execute("RAPIDSTOP", CommandUse::Script);
        scope.Stop(c.link);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["lost"] = double(scope.Capture().Lost());
        state.counters["samples"] = double(scope.Capture().Next());
        if (scope.Capture().Lost() != 0)
            state.SkipWithError("samples were lost");
    }
}
BENCHMARK(BM_TraceTenMinutesOf8ChannelsEveryTick)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_TenMinutesUntracedPeer(benchmark::State& state) {
    Connected c;
    for (auto _ : state) {
        c.link.Execute("SPEED(0)=100", CommandUse::Script);
        state.SetIterationTime(TimeMove(c.link, 100.0 * 600 - 0.5)); // 10 minutes of moving
    }
}
BENCHMARK(BM_TenMinutesUntracedPeer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("BM_ReduceMillionSamplesTo1000Columns", "BM_MinMaxPassPeer", 4.0);
    reporter.PrintRatio("BM_MoveWatchedByPanesAndScope", "BM_MoveUnwatchedPeer", 1.05);
    reporter.PrintRatio("BM_TraceTenMinutesOf8ChannelsEveryTick", "BM_TenMinutesUntracedPeer", 3.0);
    return 0;
}
