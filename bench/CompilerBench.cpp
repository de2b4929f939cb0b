// The TvBasic compiler against Lua 5.4's (luac5.4 -p: parse and compile, no output) on
// generated programs of the same shape and size, measured in the same run:
//  - 1 MB and 8 MB: TvBasic compile time / luac time (goal at most 1.0);
//  - 8 MB against 0.5 MB, a 16x larger program: time ratio (goal at most 17).
// Both read their sources from files each time; luac's figure includes its process start.
#include "GeneratedProgram.h"
#include "RatioReporter.h"
#include "TempDir.h"
#include "tvbasic/Program.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace {

struct Sources {
    std::vector<std::string> basicPaths;
    std::string luaPath;
};

// One generated program per size, written once for all benchmarks.
const Sources& ProgramOfSize(size_t bytes) {
    static TempDir dir;
    static std::map<size_t, Sources> made;
    auto it = made.find(bytes);
    if (it != made.end())
        return it->second;
    keldra::test::GeneratedProgram program = keldra::test::GenerateProgram(bytes);
    Sources sources;
    std::string prefix = std::to_string(bytes) + "_";
    for (const auto& [name, text] : program.basicFiles) {
        dir.Write(prefix + name, text);
        sources.basicPaths.push_back(dir.File(prefix + name));
    }
    dir.Write(prefix + "program.lua", program.lua);
    sources.luaPath = dir.File(prefix + "program.lua");
    std::printf("%zu bytes: TvBasic %zu bytes in %zu files, Lua %zu bytes\n", bytes,
                program.basicBytes, program.basicFiles.size(), program.lua.size());
    return made.emplace(bytes, std::move(sources)).first->second;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_TvBasicCompile(benchmark::State& state) {
    const Sources& sources = ProgramOfSize(size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<tvbasic::SourceFile> files;
        for (const std::string& path : sources.basicPaths)
            files.push_back({path.substr(path.rfind('_') + 1), tvbasic::FileType::Basic,
                             ReadFile(path), files.empty() ? 0 : -1});
        tvbasic::CompileResult result = tvbasic::Compile(files);
        if (!result.ok())
            state.SkipWithError(result.error.Message().c_str());
    }
}

void BM_LuacPeer(benchmark::State& state) {
    const Sources& sources = ProgramOfSize(size_t(state.range(0)));
    std::string luac = "luac5.4", parseOnly = "-p";
    char* argv[] = {luac.data(), parseOnly.data(), const_cast<char*>(sources.luaPath.c_str()),
                    nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "luac5.4", nullptr, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("luac5.4 -p failed (scripts/setup installs lua5.4)");
            break;
        }
    }
}

constexpr int64_t kHalfMB = 512 << 10, kOneMB = 1 << 20, kEightMB = 8 << 20;
BENCHMARK(BM_TvBasicCompile)->Arg(kHalfMB)->Arg(kOneMB)->Arg(kEightMB)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LuacPeer)->Arg(kHalfMB)->Arg(kOneMB)->Arg(kEightMB)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv, [](const RatioReporter& reporter) {
        auto arg = [](int64_t size) { return "/" + std::to_string(size) + "/"; };
        for (int64_t size : {kOneMB, kEightMB})
            reporter.PrintRatio("BM_TvBasicCompile" + arg(size), "BM_LuacPeer" + arg(size), 1.0);
        std::printf("A 16x larger program:\n");
        reporter.PrintRatio("BM_TvBasicCompile" + arg(kEightMB),
                            "BM_TvBasicCompile" + arg(kHalfMB), 17.0);
        reporter.PrintRatio("BM_LuacPeer" + arg(kEightMB), "BM_LuacPeer" + arg(kHalfMB), 17.0);
    });
}
