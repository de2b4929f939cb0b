// Runs a peer program (or one of ours) to its end, as benchmarks measure them: the command line
// as it is, stdin from a file if given, stdout to /dev/null when quiet.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// True when it started and exited with 0.
inline bool RunChild(std::vector<std::string> args, const std::string& stdinPath = {},
                     bool quiet = true) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdinPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdinPath.c_str(), O_RDONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The peak resident memory of a run in KB, 0 when it failed. Measured by GNU time: a child
// spawned from here would start its count from this process's memory.
inline long PeakMemoryKB(std::vector<std::string> args) {
    char path[] = "/tmp/keldra-peak-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    close(fd);
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", path});
    long kb = 0;
    if (RunChild(args))
        if (FILE* f = std::fopen(path, "r")) {
            if (std::fscanf(f, "%ld", &kb) != 1)
                kb = 0;
            std::fclose(f);
        }
    unlink(path);
    return kb;
}
