#pragma once
// What the debug session asks of the application: the output log, hiding
// the debug panes when debug mode ends, and a word when the program stops so
// that views showing values can refresh. The IDE implements it; tests fake it.

#include <string>

class IDebugHost {
public:
    virtual ~IDebugHost() = default;
    // Appends text to the output log verbatim.
    virtual void Log(const std::string& text) = 0;
    // Debug mode ended: hide the Task and Watch panes and redraw the markers.
    virtual void DebugModeEnded() = 0;
    // The debugger attached to a stopped program (task, stack, locals and
    // watches are read by now).
    virtual void ProgramStopped() {}
    // Debug mode ended with the program paused: it stays so until Go, and the
    // user is told.
    virtual void ProgramLeftPaused() {}
    // The program runs again after a stop: values shown for the stop are stale.
    virtual void ProgramResumed() {}
    // Breakpoints moved in the project: the editor redraws their markers.
    virtual void BreakpointsMoved() {}
};
