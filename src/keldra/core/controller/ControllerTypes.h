#pragma once
// What the connection keeps of the controller: its specification record and
// the file table of its stored program.

#include "tarvel.h"

#include <string>

// The controller's specification as the library fills it (60 bytes).
using ControllerSpec = TVL_SYS_SPECIFICATION;
static_assert(sizeof(ControllerSpec) == 60, "the specification record is 60 bytes");

// Controller state bytes; 50 stands for "no controller".
enum ControllerState : int {
    kStateIdle = TVL_STATE_IDLE,
    kStateRunning = TVL_STATE_RUNNING,
    kStatePaused = TVL_STATE_PAUSED,
    kStateNoController = 50, // the IDE's own: no connection
    kStateError = TVL_STATE_ERROR,
};

// One file of the program stored in the controller.
struct ControllerFile {
    int programIndex = -1; // BASIC files and libraries count 0, 1, 2 ...; others -1
    int autoRun = -1;
    int type = 0;
    std::string name;
};
