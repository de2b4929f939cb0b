// A console reporter that also remembers each benchmark's time per iteration in every
// repetition, so that a benchmark program can print ratios against the peers measured in the
// same run. Ratios are of the medians over all repetitions; RunBenchmarksWithRatios runs
// several repetitions in a random interleaved order unless the command line says otherwise,
// so that a peer and ours meet the same load.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.benchmark_name()].push_back(run.real_accumulated_time /
                                                          double(run.iterations));
    }
    // Prints the time of ours as a multiple of the peer's, with a goal of at most goal.
    // False when either is missing.
    bool PrintRatio(const std::string& name, const std::string& peer, double goal) const {
        return Print(name, peer, Median(name) / Median(peer), goal, true, "x the time of");
    }
    // Prints the speed of ours as a share of the peer's (peer time / our time), with a goal
    // of at least goal.
    bool PrintSpeed(const std::string& name, const std::string& peer, double goal) const {
        return Print(name, peer, Median(peer) / Median(name), goal, false, "x the speed of");
    }
    // Median seconds per iteration over all repetitions of the first benchmark whose name
    // starts with prefix; negative when none ran.
    double Median(const std::string& prefix) const {
        for (auto& [name, seconds] : m_seconds)
            if (name.rfind(prefix, 0) == 0 && !seconds.empty()) {
                std::vector<double> s = seconds;
                std::sort(s.begin(), s.end());
                size_t n = s.size();
                return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
            }
        return -1;
    }
    size_t Repetitions(const std::string& prefix) const {
        for (auto& [name, seconds] : m_seconds)
            if (name.rfind(prefix, 0) == 0)
                return seconds.size();
        return 0;
    }

private:
    bool Print(const std::string& name, const std::string& peer, double ratio, double goal,
               bool atMost, const char* relation) const {
        if (Median(name) <= 0 || Median(peer) <= 0) {
            std::printf("%-44s no ratio against %s (a run was skipped)\n", name.c_str(),
                        peer.c_str());
            return false;
        }
        bool met = atMost ? ratio <= goal : ratio >= goal;
        std::printf("%-44s %8.3f%s %s, median of %zu and %zu repetitions (goal %s %.2fx: %s)\n",
                    name.c_str(), ratio, relation, peer.c_str(), Repetitions(name),
                    Repetitions(peer), atMost ? "<=" : ">=", goal, met ? "met" : "missed");
        return true;
    }
    std::map<std::string, std::vector<double>> m_seconds;
};

// The main() of a benchmark program: runs its benchmarks (by default 5 repetitions each in a
// random interleaved order), then prints the ratios that printRatios asks the reporter for.
inline int RunBenchmarksWithRatios(int argc, char** argv,
                                   const std::function<void(const RatioReporter&)>& printRatios) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions);
        args.push_back(interleaved);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios against the peers of this run (medians over all repetitions):\n");
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
