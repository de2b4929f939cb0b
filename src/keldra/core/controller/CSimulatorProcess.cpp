#include "controller/CSimulatorProcess.h"

#include <string>
#include <vector>

#if !defined(_WIN32)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#endif

CSimulatorProcess::~CSimulatorProcess() {
    Stop();
}

std::string CSimulatorProcess::FileName() {
#if defined(_WIN32)
    return "rhxsimu.exe";
#else
    return "rhxsimu";
#endif
}

bool CSimulatorProcess::Start(const std::string& program, const std::string& address) {
#if defined(_WIN32)
    return false; // started through CreateProcess in a Windows build
#else
    Stop();
    if (::access(program.c_str(), X_OK) != 0)
        return false;
    std::string parent = std::to_string(::getpid());
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<std::string> args = {program, "--listen", address, "--parent-pid", parent};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return false;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return false;
    }
    if (pid == 0) {
#if defined(__linux__)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        ::setpgid(0, 0); // keyboard signals of a terminal do not reach it
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(argv[0], argv.data());
        char failed = 1;
        (void)!::write(ready[1], &failed, 1);
        ::_exit(127);
    }
    // The pipe closes on a successful exec; a byte means exec failed.
    ::close(ready[1]);
    char failed = 0;
    ssize_t got;
    do
        got = ::read(ready[0], &failed, 1);
    while (got < 0 && errno == EINTR);
    ::close(ready[0]);
    if (got > 0) {
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    m_pid = pid;
    return true;
#endif
}

bool CSimulatorProcess::IsRunning() {
#if defined(_WIN32)
    return false;
#else
    if (m_pid <= 0)
        return false;
    if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = 0;
        return false;
    }
    return true;
#endif
}

void CSimulatorProcess::Stop() {
#if !defined(_WIN32)
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // Give it a moment to end cleanly, then make sure.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = 0;
            return;
        }
        ::usleep(20 * 1000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = 0;
#endif
}
