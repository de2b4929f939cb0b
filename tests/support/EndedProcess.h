#pragma once
// The id of a process that has run and ended (started and waited for), for tests of files that
// name the process that wrote them.

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

inline long EndedProcessId() {
    pid_t pid = 0;
    char arg0[] = "true";
    char* argv[] = {arg0, nullptr};
    if (posix_spawnp(&pid, "true", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}
