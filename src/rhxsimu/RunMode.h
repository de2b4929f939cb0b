#pragma once
// rhxsimu --run: loads a program, runs it to the end on a plain in-memory
// controller and writes what it prints to standard output.

#include <string>
#include <vector>

namespace rhxsimu {

struct RunOptions {
    std::vector<std::string> files; // .bas files, or one .tvp project
    double timeoutSeconds = 0;      // 0: none
    bool virtualTime = false;       // controller time jumps while every task waits
};

// Parses the arguments after --run. False with a message on bad usage.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);

// Returns the process exit status: 0, 1 after a compile or run-time error,
// 2 on bad usage or unreadable files, 3 when the time-out struck.
int RunProgram(const RunOptions& options);

// Entry of `rhxsimu --run ...`: the arguments after --run.
int RunModeMain(int argc, char** argv);

} // namespace rhxsimu
