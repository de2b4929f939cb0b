/*
 * Spawns rhxsimu with its stdout on a pipe and reads that output until the port line appears or 20
 * seconds pass. The TCP port and the optional Modbus port are parsed from what was read. If no
 * listening port is found, the child is killed, so Running() is false and Port() is 0. Kill and
 * the destructor both SIGKILL and reap the child.
 */
#include "SimulatorProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn is given this environment so the simulator inherits the test's variables.
extern char** environ;

SimulatorProcess::SimulatorProcess(std::vector<std::string> extraArgs, std::string stateDir) {
    // Port 0 is asked for, so the port in use is only known from the simulator's output.
    std::vector<std::string> args = {RHXSIMU_PATH, "--listen", "127.0.0.1:0", "--parent-pid",
                                     std::to_string(getpid())};
    if (stateDir.empty())
        args.push_back("--no-state");
    else
        args.insert(args.end(), {"--state", stateDir});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // argv points into the strings of args, which must stay alive until posix_spawn returns.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // With O_CLOEXEC the child gets no pipe ends except the dup2 onto stdout. On failure m_pid
    // stays -1.
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, RHXSIMU_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read returns 0 once the child's stdout closes, instead
    // of blocking.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return;
    }
    m_pid = pid;
    // The simulator prints the port it bound once it serves.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Output is gathered across reads, since the port line may arrive split. The 200 ms poll lets
    // the deadline be checked even when nothing is printed.
    while (line.find("listening on port") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[256];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        // End of file or a read error means the port line will never come.
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
    }
    close(out[0]);
    unsigned port = 0, modbus = 0;
    // The Modbus line is optional; without it m_modbusPort stays 0.
    if (size_t at = line.find("rhxsimu modbus on port ");
        at != std::string::npos &&
        std::sscanf(line.c_str() + at, "rhxsimu modbus on port %u", &modbus) == 1)
        m_modbusPort = int(modbus);
    size_t at = line.find("rhxsimu listening on port ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "rhxsimu listening on port %u", &port) == 1)
        m_port = int(port);
    else
        Kill();
}

void SimulatorProcess::Kill() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        int status = 0;
        // Reaping prevents a zombie; resetting m_pid makes a second Kill, such as the one in the
        // destructor, do nothing.
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

SimulatorProcess::~SimulatorProcess() {
    Kill();
}
