// tvctl: the command-line client of the controller library. This file reads the global
// options and hands the rest to the command table (Commands.h).
#include "CliText.h"
#include "Commands.h"
#include "Connection.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    Connection connection;
    // Global options may stand anywhere (GNU style); "--" ends them, so that a command line
    // for exec may start with a dash.
    std::vector<std::string> rest;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        uint32_t number = 0;
        if (optionsEnded) {
            rest.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help") {
            PrintUsage(stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("tvctl 0.1.0\n");
            return 0;
        } else if (a == "--eth") {
            if (!value(connection.address))
                return Fail("--eth needs an address");
            connection.comPort = -1;
        } else if (a == "--com") {
            if (!value(v) || !ParseCount(v, number, 0, 255))
                return Fail("--com needs a port number from 0 to 255");
            connection.comPort = int(number);
        } else if (a == "--baud") {
            if (!value(v) || !ParseCount(v, number, 1, UINT32_MAX))
                return Fail("--baud needs a baud rate");
            connection.baud = number;
        } else {
            rest.push_back(a);
        }
    }
    if (rest.empty()) {
        PrintUsage(stderr);
        return 1;
    }
    const CommandRow* command = FindCommand(rest[0]);
    if (command == nullptr) {
        std::fprintf(stderr, "tvctl: unknown command %s\n", rest[0].c_str());
        PrintUsage(stderr);
        return 1;
    }
    return command->handler(connection, CommandArgs(rest.begin() + 1, rest.end()));
}
