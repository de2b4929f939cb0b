#pragma once
// The controller connection's and the debug session's view of the running
// application: messages go to the output log, the end of debug mode to the
// main window and the source views.

#include "controller/IControllerHost.h"
#include "debugger/IDebugHost.h"

class AppControllerHost : public IControllerHost, public IDebugHost {
public:
    void Log(const std::string& text) override;
    void DebugModeEnded() override;
    void ProgramLeftPaused() override;
    void ProgramResumed() override;
    void BreakpointsMoved() override;
};
