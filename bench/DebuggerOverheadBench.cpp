// The cost of the debugger: the same loop run with no breakpoints and with
// breakpoints set on lines it never reaches. Breakpoints patch only their own
// line, so the goal is at most 10% slower. Then a control loop run plain and
// with a breakpoint in its body whose condition never holds, an AND and an OR
// of comparisons: the controller reads the condition on every pass, and the
// goal is 0.9x the plain loop's speed or better for both.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "SimpleMachine.h"
#include "tvbasic/Vm.h"

namespace {

const char* kProgram = "x = 0\n"
                       "FOR i = 1 TO 1000000\n"
                       "  x = x + i * 2 - 1\n"
                       "NEXT\n"
                       "END\n"
                       "SUB never()\n"
                       "  PRINT 1\n"
                       "  PRINT 2\n"
                       "END SUB\n";

// A loop of a few statements a pass, as a control program's cycle has.
const char* kControlLoop = "x = 0\n"
                           "FOR i = 1 TO 200000\n"
                           "  a = i * 2\n" // 2: the conditional breakpoint
                           "  b = a - 1\n"
                           "  x = x + b\n"
                           "  IF x > 1000000 THEN x = x - 1000000\n"
                           "  c = x / 3\n"
                           "NEXT\n"
                           "END\n";

class NullSink : public tvbasic::IMessageSink {
public:
    void Print(int, std::string_view) override {}
    void RuntimeError(int, int, std::string_view) override {}
};

void RunLoop(benchmark::State& state, bool breakpoints) {
    auto compiled = tvbasic::Compile({{"main.bas", tvbasic::FileType::Basic, kProgram, 0}});
    if (!compiled.ok()) {
        state.SkipWithError("compile failed");
        return;
    }
    tvbasic::SimpleMachine machine;
    NullSink sink;
    tvbasic::Vm vm(machine, sink);
    vm.Load(compiled.program);
    if (breakpoints) {
        vm.AddBreakpoint("main", 6);
        vm.AddBreakpoint("main", 7);
    }
    for (auto _ : state) {
        vm.StartProgram();
        while (vm.AnyTaskActive()) {
            vm.Tick();
        }
    }
}

void RunControlLoop(benchmark::State& state, const char* falseCondition) {
    auto compiled = tvbasic::Compile({{"main.bas", tvbasic::FileType::Basic, kControlLoop, 0}});
    if (!compiled.ok()) {
        state.SkipWithError("compile failed");
        return;
    }
    tvbasic::SimpleMachine machine;
    NullSink sink;
    tvbasic::Vm vm(machine, sink);
    vm.Load(compiled.program);
    if (falseCondition && vm.SetBreakpointCondition("main", 2, falseCondition, 0) != 0) {
        state.SkipWithError("condition refused");
        return;
    }
    for (auto _ : state) {
        vm.StartProgram();
        while (vm.AnyTaskActive() && vm.GetControllerState() != tvbasic::kStatePaused) {
            vm.Tick();
        }
        if (vm.GetControllerState() == tvbasic::kStatePaused) {
            state.SkipWithError("the false condition stopped the program");
            return;
        }
    }
}

void BM_ControlLoop_NoBreakpoint(benchmark::State& state) {
    RunControlLoop(state, nullptr);
}
// An AND of comparisons: read comparison by comparison, it ends at the first.
void BM_ControlLoop_FalseCondition(benchmark::State& state) {
    RunControlLoop(state, "i < 0 AND x > 5");
}
// An OR of comparisons: every comparison is read, none holds.
void BM_ControlLoop_FalseOrCondition(benchmark::State& state) {
    RunControlLoop(state, "i < 0 OR x < 0");
}
BENCHMARK(BM_ControlLoop_NoBreakpoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlLoop_FalseCondition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlLoop_FalseOrCondition)->Unit(benchmark::kMillisecond);

void BM_Loop_NoDebugger(benchmark::State& state) {
    RunLoop(state, false);
}
void BM_Loop_BreakpointsElsewhere(benchmark::State& state) {
    RunLoop(state, true);
}
BENCHMARK(BM_Loop_NoDebugger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Loop_BreakpointsElsewhere)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintRatio("BM_Loop_BreakpointsElsewhere", "BM_Loop_NoDebugger", 1.1);
        reporter.PrintSpeed("BM_ControlLoop_FalseCondition", "BM_ControlLoop_NoBreakpoint", 0.9);
        reporter.PrintSpeed("BM_ControlLoop_FalseOrCondition", "BM_ControlLoop_NoBreakpoint", 0.9);
    });
}
