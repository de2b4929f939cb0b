#pragma once
// What the controller connection asks of the application: the output log.
// The IDE implements it; tests fake it.

#include <string>

class IControllerHost {
public:
    virtual ~IControllerHost() = default;
    // Appends text to the output log verbatim (it is never used as a format).
    virtual void Log(const std::string& text) = 0;
};
