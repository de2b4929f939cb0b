#pragma once
// What the connection keeps of the controller: its specification record, the
// file table of its stored program, and the debugger's view of tasks, call
// stacks, locals and watches.

#include "tarvel.h"

#include <array>
#include <string>

// The controller's specification as the library fills it (60 bytes).
using ControllerSpec = TVL_SYS_SPECIFICATION;
static_assert(sizeof(ControllerSpec) == 60, "the specification record is 60 bytes");

// Controller state bytes; 50 stands for "no controller".
enum ControllerState : int {
    kStateIdle = 0,
    kStateRunning = 1,
    kStatePaused = 3,
    kStateNoController = 50,
    kStateError = 100,
};

// One file of the program stored in the controller.
struct ControllerFile {
    int programIndex = -1; // BASIC files and libraries count 0, 1, 2 ...; others -1
    int autoRun = -1;
    int type = 0;
    std::string name;
};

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
    int state = 0; // 0 stopped, 1 running, 3 paused
    int stackDepth = 0;
    std::array<StackLevel, kMaxLevels> levels;
    int fileIndex = 0;
    std::string fileName;
    int line = -1; // zero-based, -1 when the task holds no program
};

struct WatchEntry {
    std::string expression;
    double value = 0;
    bool hasValue = false;
    bool error = false;
};
