// The TvBasic compiler against Lua 5.4's (luac5.4 -p: parse and compile, no output) on
// generated programs of the same shape and size, measured in the same run:
//  - 0.5, 1 and 8 MB: TvBasic compile time / luac time (goal <= 1.0x);
//  - 8 MB against 0.5 MB, a 16x larger program: time ratio (goal: linear, <= 16x).
// Both read their sources from files each time; luac's figure includes its process start.
#include "ChildProcess.h"
#include "GeneratedProject.h"
#include "RatioReporter.h"
#include "tvbasic/Program.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_TvBasicCompile(benchmark::State& state) {
    const GeneratedProject& project = GeneratedProjectOfSize(size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<tvbasic::SourceFile> files;
        for (const std::string& path : project.basic)
            files.push_back({path.substr(path.rfind('/') + 1), tvbasic::FileType::Basic,
                             ReadFile(path), files.empty() ? 0 : -1});
        tvbasic::CompileResult result = tvbasic::Compile(files);
        if (!result.ok())
            state.SkipWithError(result.error.Message().c_str());
    }
}

void BM_LuacPeer(benchmark::State& state) {
    const GeneratedProject& project = GeneratedProjectOfSize(size_t(state.range(0)));
    for (auto _ : state) {
        if (!RunChild({"luac5.4", "-p", project.lua})) {
            state.SkipWithError("luac5.4 -p failed (scripts/setup installs lua5.4)");
            break;
        }
    }
}

constexpr int64_t kHalfMB = 512 << 10, kOneMB = 1 << 20, kEightMB = 8 << 20;
BENCHMARK(BM_TvBasicCompile)
    ->Arg(kHalfMB)
    ->Arg(kOneMB)
    ->Arg(kEightMB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LuacPeer)
    ->Arg(kHalfMB)
    ->Arg(kOneMB)
    ->Arg(kEightMB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv, [](const RatioReporter& reporter) {
        auto arg = [](int64_t size) { return "/" + std::to_string(size) + "/"; };
        for (int64_t size : {kHalfMB, kOneMB, kEightMB})
            reporter.PrintRatio("BM_TvBasicCompile" + arg(size), "BM_LuacPeer" + arg(size), 1.0);
        // Linear: a 16x larger program takes at most 16x the time, as luac's does.
        std::printf("A 16x larger program:\n");
        reporter.PrintRatio("BM_TvBasicCompile" + arg(kEightMB), "BM_TvBasicCompile" + arg(kHalfMB),
                            16.0);
        reporter.PrintRatio("BM_LuacPeer" + arg(kEightMB), "BM_LuacPeer" + arg(kHalfMB), 16.0);
    });
}
