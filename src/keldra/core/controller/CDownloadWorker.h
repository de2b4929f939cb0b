#pragma once
// The download worker: compiles the project with our own compiler and, when
// it is clean, packs and sends it on a thread of its own, so that the window
// stays responsive and shows the progress. One download at a time: the worker
// stays busy from Start until its outcome has been taken.

#include "controller/PackProgress.h"
#include "project/ProjectCompiler.h"
#include "project/ProjectFile.h"
#include "project/ProjectImage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum DownloadOperation { kDownloadToRam = 1, kDownloadToRom = 2 };

struct DownloadJob {
    DownloadOperation operation = kDownloadToRam;
    std::vector<ProjectFile> files; // in image order
    ProjectImage image;
    std::string projectDir;
    // Packs and sends the image's files: the controller link's verb.
    std::function<int(DownloadOperation, const ProjectImage&, const std::string&)> send;
};

struct DownloadOutcome {
    DownloadOperation operation = kDownloadToRam;
    int code = 0; // 0, the first compile error's code, or the library's code
    ProjectCompileReport compile;
};

class CDownloadWorker {
public:
    enum class Phase { Idle, Compiling, Sending, Finished };

    CDownloadWorker() = default;
    ~CDownloadWorker();
    CDownloadWorker(const CDownloadWorker&) = delete;
    CDownloadWorker& operator=(const CDownloadWorker&) = delete;

    // Hands a job to the worker; false when it is busy. onFinished is called
    // on the worker's thread once the outcome is ready.
    bool Start(DownloadJob job, std::function<void()> onFinished);
    bool IsBusy() const { return m_busy.load(); }
    Phase CurrentPhase() const { return m_phase.load(); }
    // The outcome of the finished job; the worker is idle again afterwards.
    DownloadOutcome TakeOutcome();

    // Asks the thread to end and waits for it at most `limit`. True when it has
    // ended. False when a download is still running: the thread then goes on
    // alone and calls no onFinished any more, and the caller must keep this
    // object alive (the program leaks it at exit rather than free it under the thread).
    bool Quit(std::chrono::milliseconds limit);
    // How long the program waits for a running download at exit.
    static constexpr std::chrono::milliseconds kExitWait{8000};

private:
    void Run();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_started = false; // the thread was made (it is made once)
    bool m_ended = false;   // the thread has left Run
    bool m_pending = false;
    DownloadJob m_job;
    std::function<void()> m_onFinished;
    DownloadOutcome m_outcome;
    std::atomic<bool> m_busy{false};
    std::atomic<Phase> m_phase{Phase::Idle};
};
