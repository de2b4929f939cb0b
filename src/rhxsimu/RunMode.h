#pragma once
// rhxsimu --run: loads a program, runs it to the end on the simulated controller (the same
// controller and servo loop that serve the IDE) and writes what it prints to standard output.

#include "ControllerModel.h"

#include <string>
#include <vector>

namespace rhxsimu {

struct RunOptions {
    std::vector<std::string> files; // .bas/.tvb files, or one .tvp project
    double timeoutSeconds = 0;      // 0: none
    bool virtualTime = false;       // controller time jumps while every task waits
    ControllerModel model = DefaultModel();
    std::string stateDir; // empty: nothing kept
};

// Returns the process exit status: 0, 1 after a compile or run-time error,
// 2 on bad usage or unreadable files, 3 when the time-out struck.
int RunProgram(const RunOptions& options);

} // namespace rhxsimu
