#pragma once
// The debugger's view of the controller's tasks: per task its state and
// position, its call stack, and the locals of each level.

#include <array>
#include <string>

struct LocalVar {
    std::string name;
    double value = 0;
};

struct StackLevel {
    static constexpr int kMaxLocals = 30;
    int level = 0;
    std::string subName;
    std::string fileName;
    int line = 0; // zero-based
    int localCount = 0;
    std::array<LocalVar, kMaxLocals> locals;
};

struct TaskSlot {
    static constexpr int kMaxLevels = 30;
    int task = 0;
    int state = 0; // TVL_TASK_STOPPED, _RUNNING or _PAUSED
    int stackDepth = 0;
    std::array<StackLevel, kMaxLevels> levels;
    int fileIndex = 0;
    std::string fileName;
    int line = -1; // zero-based, -1 when the task holds no program
};
