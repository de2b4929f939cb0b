#pragma once
// The controller connection as the project sees it: while debugging, changes
// of breakpoints and watches are mirrored to the controller.

#include "project/ProjectImage.h"

#include <string>

class IProjectController {
public:
    virtual ~IProjectController() = default;
    virtual bool IsDebugging() const = 0;
    virtual void AddBreak(const std::string& path, int line) = 0;
    virtual void DeleteBreak(const std::string& path, int line) = 0;
    virtual void ResendBreaks() = 0;
    virtual void BreakClear() = 0;
    virtual void ClearWatches() = 0;
    virtual void AddWatch(const std::string& expression) = 0;
    virtual void RemoveWatch(const std::string& expression) = 0;
    virtual void RenameWatch(const std::string& oldExpression,
                             const std::string& newExpression) = 0;
    // The global definitions of a library file (.tvb) as BASIC text, for the
    // label index; false when the library cannot give them.
    virtual bool GetTvbGlobalDefine(const std::string& path, std::string& text) { return false; }
    // The image of the program stored in the controller; null when unknown.
    virtual const ProjectImage* ControllerImage() const = 0;
};
