// Label index builder against universal-ctags indexing the same generated
// 50 MB BASIC file, measured in the same run; prints how many times faster it
// is (goal >= 30x) and the memory the index builder needed compared with the
// file plus its index.
#include "ChildProcess.h"
#include "RatioReporter.h"
#include "project/CProject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kFileSize = 50u * 1024 * 1024;

std::filesystem::path WorkDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("keldra-labelbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A controller program as engineers write them: subroutines of twenty-odd
// lines of motion commands, conditions, loops and output, with comments,
// continuation lines, globals, arrays, constants and labels between them.
std::filesystem::path SourceFile() {
    static const std::filesystem::path path = [] {
        auto p = WorkDir() / "big.bas";
        // Written by a child process, so that the text built here does not
        // count in this process's peak memory.
        pid_t child = fork();
        if (child > 0) {
            int status = 0;
            waitpid(child, &status, 0);
            return p;
        }
        std::string text;
        text.reserve(kFileSize + 4096);
        for (unsigned n = 0; text.size() < kFileSize; ++n) {
            std::string i = std::to_string(n);
            text += "'----------------------------------------------------------\r\n";
            text += "' station " + i + ": pick and place cycle\r\n";
            text += "GLOBAL SUB cycle_" + i + "(axis, dist, speed)\r\n";
            text += "    LOCAL i, tmp\r\n";
            text += "    BASE(axis)\r\n";
            text += "    UNITS = 1000 : ACCEL = 50000 : DECEL = 50000\r\n";
            text += "    SPEED = speed\r\n";
            text += "    IF IN(" + std::to_string(n % 64) + ") = ON THEN\r\n";
            text += "        OP(" + std::to_string(n % 32) + ", ON)\r\n";
            text += "        MOVE(dist)\r\n";
            text += "        WAIT IDLE\r\n";
            text += "    ELSE\r\n";
            text += "        MOVEABS(0)   ' back to the reference\r\n";
            text += "    ENDIF\r\n";
            text += "retry_" + i + ":\r\n";
            text += "    FOR i = 0 TO 9\r\n";
            text += "        tmp = TABLE(i) * 2 + VR(" + std::to_string(n % 100) + ")\r\n";
            text += "        IF tmp > 100 THEN GOTO retry_" + i + "\r\n";
            text += "    NEXT i\r\n";
            text += "    PRINT \"station " + i + " at \", DPOS(axis), _\r\n";
            text += "          \" speed \", MSPEED(axis)\r\n";
            text += "    DELAY(10)\r\n";
            text += "END SUB\r\n\r\n";
            if (n % 4 == 0) {
                text += "GLOBAL count_" + i + ", pos_" + i + "(16)\r\n";
                text += "DIM buf_" + i + "(32)\r\n";
                text += "CONST limit_" + i + " = 500\r\n\r\n";
            }
        }
        std::ofstream(p, std::ios::binary) << text;
        std::_Exit(0);
        return p;
    }();
    return path;
}

std::size_t g_labels = 0;
std::size_t g_indexBytes = 0;
std::size_t g_indexCapacityBytes = 0;
double g_firstBuildMB = 0;
double g_rescanMB = 0;

// A line of /proc/self/status in MB: VmRSS is the resident memory now, VmHWM
// its peak since the last ResetPeak.
double StatusMB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Bytes the index needs: its entries, which hold their names.
void MeasureIndex(const LabelIndex& labels) {
    g_labels = labels.size();
    g_indexBytes = labels.size() * sizeof(LabelEntry);
    g_indexCapacityBytes = labels.capacity() * sizeof(LabelEntry);
}

// A file added to the project: CProject::AddFile reads the file and builds its
// index from nothing, as when a project opens. Taking the file out again
// (untimed) frees the index, so every run starts without one, like ctags.
void BM_LabelIndex(benchmark::State& state) {
    const auto path = SourceFile();
    CProject project;
    if (!project.OpenProject((WorkDir() / "bench.tvp").string())) {
        state.SkipWithError("cannot set up the project");
        return;
    }
    const std::string name = path.filename().string();
    const double before = StatusMB("VmRSS:");
    ResetPeak();
    for (auto _ : state) {
        if (!project.AddFile(name) || project.Files().front().labels.empty()) {
            state.SkipWithError("scan failed");
            return;
        }
        state.PauseTiming();
        MeasureIndex(project.Files().front().labels);
        project.RemoveFile(name);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    state.counters["entries"] = static_cast<double>(g_labels);
    g_firstBuildMB = StatusMB("VmHWM:") - before;
}

// The same file scanned again (CProject::ScanFile), as after an edit: the
// index keeps the room it had.
void BM_LabelIndexRescan(benchmark::State& state) {
    const auto path = SourceFile();
    CProject project;
    const std::string name = path.filename().string();
    if (!project.OpenProject((WorkDir() / "bench.tvp").string()) || !project.AddFile(name)) {
        state.SkipWithError("cannot set up the project");
        return;
    }
    // Counted from before the first index: the old index is held while the
    // file is read again.
    const double before =
        StatusMB("VmRSS:") - project.Files().front().labels.size() * sizeof(LabelEntry) / 1048576.0;
    ResetPeak();
    for (auto _ : state) {
        if (!project.ScanFile(name)) {
            state.SkipWithError("scan failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    g_rescanMB = StatusMB("VmHWM:") - before;
}

// ctags with its own kinds for the language, writing the tags in file order
// (no sorting, which the label index does not do either) and reading no
// option files of the user (quietly: it would say so on every run).
void BM_UniversalCtags(benchmark::State& state) {
    const auto path = SourceFile();
    const std::string tags = (WorkDir() / "tags").string();
    const std::string source = path.string();
    for (auto _ : state) {
        if (!RunChild({"ctags", "--quiet=yes", "--options=NONE", "--language-force=Basic",
                       "--sort=no", "-f", tags, source})) {
            state.SkipWithError("ctags failed (scripts/setup installs universal-ctags)");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(BM_LabelIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LabelIndexRescan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UniversalCtags)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Memory of the builds, from the resident memory before each benchmark's
// project, against the file plus its index (the entries in use; room
// reserved but never touched is not resident).
void PrintMemory(std::uintmax_t fileSize) {
    const double file = fileSize / 1048576.0, index = g_indexBytes / 1048576.0;
    std::printf("memory: first build %.1f MB, rescan %.1f MB; file %.1f MB + index %.1f MB "
                "(%zu entries of %zu bytes, %.1f MB reserved) = %.1f MB\n",
                g_firstBuildMB, g_rescanMB, file, index, g_labels, sizeof(LabelEntry),
                g_indexCapacityBytes / 1048576.0, file + index);
}

} // namespace

int main(int argc, char** argv) {
    // Written by a child process, before any measuring.
    const std::uintmax_t fileSize = std::filesystem::file_size(SourceFile());
    int rc = RunBenchmarksWithRatios(argc, argv, [&](const RatioReporter& reporter) {
        for (const char* ours : {"BM_LabelIndex/", "BM_LabelIndexRescan/"})
            reporter.PrintSpeed(ours, "BM_UniversalCtags", 30.0);
        PrintMemory(fileSize);
    });
    std::error_code ec;
    std::filesystem::remove_all(WorkDir(), ec);
    return rc;
}
