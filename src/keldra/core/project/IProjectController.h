#pragma once
// The debugger as the project sees it: told when watches were edited and when
// a project file brought new breakpoints while debugging. Breakpoint verbs do
// not come this way: they go through the debug session, which keeps the
// project's list.

#include "project/ProjectImage.h"

#include <string>

class IProjectController {
public:
    virtual ~IProjectController() = default;
    virtual bool IsDebugging() const = 0;
    // A project file was read while debugging: its breakpoints replace the list.
    virtual void BreakpointsLoaded() = 0;
    // The watch list was edited or replaced (evaluated again while attached).
    virtual void WatchesEdited() = 0;
    // The global definitions of a library file (.tvb) as BASIC text, for the
    // label index; false when the library cannot give them.
    virtual bool GetTvbGlobalDefine(const std::string& path, std::string& text) { return false; }
    // The image of the program stored in the controller; null when unknown.
    virtual const ProjectImage* ControllerImage() const = 0;
};
