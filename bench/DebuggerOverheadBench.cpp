// The cost of the debugger: the same loop run with no breakpoints and with
// breakpoints set on lines it never reaches. Breakpoints patch only their own
// line, so the goal is at most 10% slower.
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
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Loop_BreakpointsElsewhere", "BM_Loop_NoDebugger", 1.1);
    benchmark::Shutdown();
    return 0;
}
