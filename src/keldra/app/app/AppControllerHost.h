#pragma once
// The controller connection's view of the running application: messages go
// to the output log, the end of debug mode to the main window.

#include "controller/IControllerHost.h"

class AppControllerHost : public IControllerHost {
public:
    void Log(const std::string& text) override;
    void DebugModeEnded() override;
};
