// A console reporter that also remembers each benchmark's time per iteration, so that a
// benchmark program can print ratios against the peers measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                m_seconds[run.benchmark_name()] =
                    run.real_accumulated_time / double(run.iterations);
    }
    // Prints "name / peer = ratio (goal at most goal)"; false when either is missing.
    bool PrintRatio(const std::string& name, const std::string& peer, double goal) const {
        auto a = Find(name), b = Find(peer);
        if (a < 0 || b <= 0)
            return false;
        double ratio = a / b;
        std::printf("%-40s %8.3f x %s (goal at most %.1f: %s)\n", name.c_str(), ratio, peer.c_str(),
                    goal, ratio <= goal ? "met" : "missed");
        return true;
    }

private:
    double Find(const std::string& prefix) const {
        for (auto& [name, seconds] : m_seconds)
            if (name.rfind(prefix, 0) == 0)
                return seconds;
        return -1;
    }
    std::map<std::string, double> m_seconds;
};

// The main() of a benchmark program: runs its benchmarks, then prints the ratios that
// printRatios asks the reporter for.
inline int RunBenchmarksWithRatios(int argc, char** argv,
                                   const std::function<void(const RatioReporter&)>& printRatios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios against the peers of this run:\n");
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
