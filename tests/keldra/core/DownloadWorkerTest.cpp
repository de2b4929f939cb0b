/*
 * Tests the background download. PackProgress maps a fraction of the transfer onto the file being
 * sent at that moment. CDownloadWorker runs a job on its own thread: it compiles the files, calls
 * the job's send callback only when they compile and are all present, and keeps the outcome (and
 * stays busy) until TakeOutcome. While a job runs, a second Start is refused. The tests hold the
 * send callback on a mutex the test thread has locked, so the worker can be observed mid-send.
 * Finished counts completion reports across jobs.
 */
#include "controller/CDownloadWorker.h"
#include "controller/PackProgress.h"

#include "TempDir.h"
#include "tarvel.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

TEST(PackProgressTest, FileBeingSentAtAFraction) {
    // header 32 + image 100, then files of 4 + 96, 4 + 396, 4 + 0: total 636.
    PackProgress progress({"a.bas", "b.bas", "c.bmp"}, {96, 396, 0}, 100);
    EXPECT_EQ(progress.TotalBytes(), 636u);
    struct Case {
        double fraction;
        int file;
    };
    // Each fraction is taken of the 636 bytes. Below 132 only the header and image are on the way,
    // so the result is -1. a.bas covers 132 up to 232, b.bas 232 up to 632, and c.bmp the last 4.
    // A fraction of 1.5 stays on the last file, and -1 gives -1.
    const Case cases[] = {{0.0, -1},        {100.0 / 636, -1}, {132.0 / 636, 0}, {231.0 / 636, 0},
                          {233.0 / 636, 1}, {631.0 / 636, 1},  {632.0 / 636, 2}, {1.0, 2},
                          {1.5, 2},         {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(progress.FileAt(c.fraction), c.file) << c.fraction;
    // With no files there is never a file to name.
    EXPECT_EQ(PackProgress().FileAt(0.5), -1);
}

// Waits for the worker's report from its thread.
struct Finished {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
    void Signal() {
        std::lock_guard lock(mutex);
        ++count;
        cv.notify_all();
    }
    // count only grows, so one object serves several jobs and the n-th report is awaited with
    // Wait(n). The predicate also returns at once when the signal came before the wait.
    void Wait(int n) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return count >= n; });
    }
};

ProjectFile File(const TempDir& dir, const std::string& name) {
    ProjectFile file;
    file.name = name;
    file.path = dir.File(name);
    return file;
}

TEST(DownloadWorkerTest, SendsOnlyACleanProgramAndOneJobAtATime) {
    TempDir dir;
    dir.Write("good.bas", "PRINT 1\n");
    dir.Write("bad.bas", "PRINT 1\nx = = 1\n");
    CDownloadWorker worker;
    Finished finished;
    std::mutex gate;
    gate.lock(); // holds the first send until the second start was tried
    int sends = 0;
    DownloadJob job;
    job.operation = kDownloadToRom;
    job.files = {File(dir, "good.bas")};
    job.projectDir = dir.Dir();
    // send runs on the worker thread and blocks on gate until the test has tried the second Start.
    // Its return value becomes outcome.code.
    job.send = [&](DownloadOperation op, const ProjectImage&, const std::string& folder) {
        std::lock_guard wait(gate);
        ++sends;
        EXPECT_EQ(op, kDownloadToRom);
        EXPECT_EQ(folder, dir.Dir());
        return 1005;
    };
    ASSERT_TRUE(worker.Start(job, [&] { finished.Signal(); }));
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_FALSE(worker.Start(job, [&] { finished.Signal(); }));
    gate.unlock();
    finished.Wait(1);
    EXPECT_TRUE(worker.IsBusy()); // until the outcome is taken
    DownloadOutcome outcome = worker.TakeOutcome();
    EXPECT_EQ(outcome.code, 1005);
    EXPECT_EQ(outcome.operation, kDownloadToRom);
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_EQ(sends, 1);

    job.files = {File(dir, "bad.bas")};
    ASSERT_TRUE(worker.Start(job, [&] { finished.Signal(); }));
    finished.Wait(2);
    outcome = worker.TakeOutcome();
    ASSERT_EQ(outcome.compile.errors.size(), 1u);
    EXPECT_EQ(outcome.code, outcome.compile.errors[0].code);
    EXPECT_EQ(outcome.compile.errors[0].line, 1);
    EXPECT_EQ(sends, 1); // never sent

    // A file that does not exist ends in TVL_ERR_FILE_READ with its name listed as missing, again
    // without a send.
    job.files = {File(dir, "missing.bas")};
    ASSERT_TRUE(worker.Start(job, [&] { finished.Signal(); }));
    finished.Wait(3);
    outcome = worker.TakeOutcome();
    EXPECT_EQ(outcome.compile.missing, std::vector<std::string>{"missing.bas"});
    EXPECT_EQ(outcome.code, TVL_ERR_FILE_READ);
    EXPECT_EQ(sends, 1);
}

TEST(DownloadWorkerTest, QuitWaitsForARunningDownloadOnlyUpToItsLimit) {
    using namespace std::chrono;
    TempDir dir;
    dir.Write("good.bas", "PRINT 1\n");
    // A controller that does not answer holds the send until the test lets it go.
    std::mutex gate;
    gate.lock();
    Finished sending;
    int reports = 0;
    // It is on the heap so the test can delete it only after the second Quit has seen the thread
    // finish.
    auto* worker = new CDownloadWorker;
    DownloadJob job;
    job.files = {File(dir, "good.bas")};
    job.send = [&](DownloadOperation, const ProjectImage&, const std::string&) {
        // Signalling before taking gate tells the test that the send has begun before it times
        // Quit.
        sending.Signal();
        std::lock_guard wait(gate);
        return 0;
    };
    ASSERT_TRUE(worker->Start(job, [&] { ++reports; }));
    sending.Wait(1);
    auto started = steady_clock::now();
    // While the send is still blocked, Quit waits its full limit and then returns false.
    EXPECT_FALSE(worker->Quit(milliseconds(200)));
    auto waited = steady_clock::now() - started;
    EXPECT_GE(waited, milliseconds(200));
    EXPECT_LT(waited, milliseconds(5000));
    // The download ends later: the thread leaves without reporting to an owner
    // that has gone, and the worker it still uses is kept until then.
    gate.unlock();
    EXPECT_TRUE(worker->Quit(milliseconds(5000)));
    delete worker;
    EXPECT_EQ(reports, 0);

    // A worker that was never started, and one whose job ended with its outcome never taken, both
    // let Quit return true.
    CDownloadWorker idle;
    EXPECT_TRUE(idle.Quit(milliseconds(0))); // never started
    CDownloadWorker done;
    Finished finished;
    job.send = [](DownloadOperation, const ProjectImage&, const std::string&) { return 0; };
    ASSERT_TRUE(done.Start(job, [&] { finished.Signal(); }));
    finished.Wait(1);
    EXPECT_TRUE(done.Quit(CDownloadWorker::kExitWait));
}

} // namespace
