#pragma once
// tvctl's one connection to a controller: the address or serial port the options named and
// the IDE's own CControllerLink, through which every command reaches the controller library.
// It opens only when a command asks (pack and lib never do) and closes when tvctl ends.

#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <cstdint>
#include <string>

struct Connection {
    static constexpr const char* kDefaultAddress = "127.0.0.1:5503";

    std::string address = kDefaultAddress;
    int comPort = -1; // a serial port instead of the address when 0 or more
    uint32_t baud = 38400;

    // The project a command builds its image in, and the texts of the state report.
    CProject project;
    CLangTable lang;
    CControllerLink link{project, lang};

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { link.Close(); }

    // Opens the link; on failure prints why and returns tvctl's failure status (1), else 0.
    int Open();
};
