// rhxsimu's command line: options in any order, as GNU tools take them ("--name value" or
// "--name=value", "--" ends the options); the words that are not options are the files of
// --run.
#pragma once

#include <string>
#include <vector>

namespace rhxsimu {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool run = false;               // run the files once instead of serving
    std::vector<std::string> files; // of --run: .bas/.tvb files, or one .tvp project
    double timeoutSeconds = 0;      // of --run: 0 is none
    bool virtualTime = false;
    std::string listen; // empty: the default address
    std::string serial, modbus, modelPath;
    bool stateGiven = false; // --state or --no-state was given
    std::string stateDir;    // empty with --no-state
    long parentPid = 0;
    long maxClients = 0;  // 0: the server's default
    long idleSeconds = 0; // 0: the server's default
};

// False with a message in error on bad usage.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

} // namespace rhxsimu
