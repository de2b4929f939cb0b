/*
 * Runs one download at a time on a single thread that Start creates on first use and reuses
 * afterwards. The thread sleeps until a job is pending or Quit is asked, compiles the job's files
 * and sends the image only when the compile is clean. It then stores the outcome and calls
 * onFinished under the mutex. Start claims m_busy and only TakeOutcome releases it, once the phase
 * is Finished.
 */
#include "controller/CDownloadWorker.h"

#include "tarvel.h"

#include <utility>

CDownloadWorker::~CDownloadWorker() {
    // A running download ends within the library's time-out.
    Quit(std::chrono::milliseconds::max());
}

bool CDownloadWorker::Quit(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    m_quit = true;
    // Dropped under the lock, so a thread still running can no longer call back into an owner that
    // may be gone.
    m_onFinished = nullptr;
    m_wake.notify_all();
    // Also after an earlier Quit gave up: the detached thread still says when it has left.
    auto ended = [this] { return !m_started || m_ended; };
    bool done = true;
    if (limit == std::chrono::milliseconds::max())
        m_wake.wait(lock, ended);
    else
        done = m_wake.wait_for(lock, limit, ended);
    lock.unlock();
    // A joinable std::thread must be joined or detached before it is destroyed; join only when the
    // thread has left Run, otherwise it would block past the limit.
    if (m_thread.joinable()) {
        if (done)
            m_thread.join();
        else
            m_thread.detach();
    }
    return done;
}

bool CDownloadWorker::Start(DownloadJob job, std::function<void()> onFinished) {
    bool expected = false;
    // Only one caller can turn false into true, so a second Start during a download returns false.
    if (!m_busy.compare_exchange_strong(expected, true))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_job = std::move(job);
        m_onFinished = std::move(onFinished);
        m_pending = true;
        m_phase = Phase::Compiling;
        if (!m_started) {
            m_started = true;
            m_thread = std::thread([this] { Run(); });
        }
    }
    m_wake.notify_all();
    return true;
}

DownloadOutcome CDownloadWorker::TakeOutcome() {
    std::lock_guard lock(m_mutex);
    DownloadOutcome outcome = std::move(m_outcome);
    m_outcome = DownloadOutcome{};
    // Taken before Finished, the outcome is empty and the worker stays busy.
    if (m_phase == Phase::Finished) {
        m_phase = Phase::Idle;
        m_busy = false;
    }
    return outcome;
}

void CDownloadWorker::Run() {
    for (;;) {
        DownloadJob job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit) {
                m_ended = true;
                m_wake.notify_all();
                return;
            }
            m_pending = false;
            job = std::move(m_job);
        }
        DownloadOutcome outcome;
        outcome.operation = job.operation;
        outcome.compile = ProjectCompiler::Compile(job.files);
        // The first compile error wins; missing files count as a read failure; with no send
        // function the code is -1.
        if (!outcome.compile.errors.empty()) {
            outcome.code = outcome.compile.errors.front().code;
        } else if (!outcome.compile.missing.empty()) {
            outcome.code = TVL_ERR_FILE_READ;
        } else {
            m_phase = Phase::Sending;
            outcome.code = job.send ? job.send(job.operation, job.image, job.projectDir) : -1;
        }
        // Under the lock, so that a Quit that gave up waiting has taken the
        // callback away before its owner goes.
        std::lock_guard lock(m_mutex);
        m_outcome = std::move(outcome);
        m_phase = Phase::Finished;
        if (m_onFinished)
            std::exchange(m_onFinished, nullptr)();
    }
}
