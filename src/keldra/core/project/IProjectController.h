#pragma once
// The debugger as the project sees it: while debugging, changes of
// breakpoints are sent to the controller and edited watches are evaluated.

#include "project/ProjectImage.h"

#include <string>

class IProjectController {
public:
    virtual ~IProjectController() = default;
    virtual bool IsDebugging() const = 0;
    // Library results (0 when done or when the file is outside the project).
    virtual int AddBreak(const std::string& path, int line) = 0;
    virtual int DeleteBreak(const std::string& path, int line) = 0;
    virtual void ResendBreaks() = 0;
    virtual void BreakClear() = 0;
    // Where a breakpoint set on line of path takes effect while debugging:
    // the line itself, or the next line with code when it has none.
    virtual int PlaceBreakpoint(const std::string& path, int line) { return line; }
    // A new breakpoint went from a line without code to the next one with code.
    virtual void BreakpointPlaced(const std::string& path, int line, int placed) {}
    // The watch list was edited or replaced (evaluated again while attached).
    virtual void WatchesEdited() = 0;
    // The global definitions of a library file (.tvb) as BASIC text, for the
    // label index; false when the library cannot give them.
    virtual bool GetTvbGlobalDefine(const std::string& path, std::string& text) { return false; }
    // The image of the program stored in the controller; null when unknown.
    virtual const ProjectImage* ControllerImage() const = 0;
};
