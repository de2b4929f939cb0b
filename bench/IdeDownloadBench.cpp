// The IDE's download against tvctl doing the same, in the same run: a project
// of 2 MB of TvBasic sources packed, downloaded into RAM and started on a real
// simulator, once by the IDE's download worker (which compiles the project
// with our own compiler first, as the IDE does) and once by `tvctl run`.
// A second IDE case polls the progress a hundred times as often as the
// progress dialog does, to bound what the dialog's updates cost.
#include "ChildProcess.h"
#include "GeneratedProject.h"
#include "RatioReporter.h"
#include "SimulatorProcess.h"

#include "controller/CControllerLink.h"
#include "controller/CDownloadWorker.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kProjectBytes = 2 * 1024 * 1024;

void IdeWorkerDownload(benchmark::State& state, int pollMs) {
    SimulatorProcess sim;
    CProject project;
    CLangTable lang;
    CControllerLink link(project, lang);
    if (!project.OpenProject(GeneratedProjectOfSize(kProjectBytes).tvp) ||
        link.OpenEth(sim.Address()) != 0) {
        state.SkipWithError("no project or simulator");
        return;
    }
    CDownloadWorker worker;
    std::mutex mutex;
    std::condition_variable cv;
    for (auto _ : state) {
        project.BuildImage();
        DownloadJob job;
        job.operation = kDownloadToRam;
        job.files = project.Files();
        job.image = *project.Image();
        job.projectDir = project.GetDir();
        job.send = [&link](DownloadOperation, const ProjectImage& image, const std::string& dir) {
            return link.Download(image.Bytes().data(), dir, DownloadTarget::Ram);
        };
        bool finished = false;
        worker.Start(std::move(job), [&] {
            std::lock_guard lock(mutex);
            finished = true;
            cv.notify_all();
        });
        std::unique_lock lock(mutex);
        while (!cv.wait_for(lock, std::chrono::milliseconds(pollMs), [&] { return finished; }))
            benchmark::DoNotOptimize(link.DownloadProgress());
        lock.unlock();
        if (worker.TakeOutcome().code != 0 || link.Resume() != 0)
            state.SkipWithError("download failed");
    }
    link.Close();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProjectBytes));
}

void BM_IdeWorkerDownload2MB(benchmark::State& state) {
    IdeWorkerDownload(state, 100); // the progress dialog's period
}
BENCHMARK(BM_IdeWorkerDownload2MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdeWorkerDownloadPolledEveryMs2MB(benchmark::State& state) {
    IdeWorkerDownload(state, 1);
}
BENCHMARK(BM_IdeWorkerDownloadPolledEveryMs2MB)->UseRealTime()->Unit(benchmark::kMillisecond);

// The peer: `tvctl run` on the same project and a simulator of its own.
void BM_TvctlRun2MBPeer(benchmark::State& state) {
    SimulatorProcess sim;
    std::string address = sim.Address();
    for (auto _ : state) {
        if (!RunChild({TVCTL_PATH, "--eth", address, "run",
                       GeneratedProjectOfSize(kProjectBytes).tvp, "--no-follow"}))
            state.SkipWithError("tvctl run failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProjectBytes));
}
BENCHMARK(BM_TvctlRun2MBPeer)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintRatio("BM_IdeWorkerDownload2MB", "BM_TvctlRun2MBPeer", 1.1);
        reporter.PrintRatio("BM_IdeWorkerDownloadPolledEveryMs2MB", "BM_IdeWorkerDownload2MB",
                            1.01);
    });
}
