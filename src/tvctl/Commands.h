#pragma once
// tvctl's commands. Each is one row of the command table (CommandTable.cpp): its name, its
// usage for the help, and its handler, which lives in the file of its group. A new command is
// a handler in its group's file (or a new group's) and one row; the help and the dispatch
// follow from the table.

#include <cstdio>
#include <span>
#include <string>
#include <vector>

struct Connection;
class CProject;

using CommandArgs = std::vector<std::string>;

struct CommandRow {
    const char* name;
    const char* arguments; // what follows the name in the help; "" for none
    const char* summary;   // the help's text, its lines separated by "\n"
    // Runs the command with the words after its name; tvctl's exit status (0, or 1 on any
    // failure, said on standard error).
    int (*handler)(Connection& connection, const CommandArgs& args);
};

// Every command, in the order the help lists them.
std::span<const CommandRow> CommandTable();
// The row named name; nullptr for an unknown command.
const CommandRow* FindCommand(const std::string& name);
// tvctl's help: the usage line, the commands of the table and the global options.
void PrintUsage(FILE* out);

// --- ProgramCommands.cpp: command lines, programs, the controller's state and inputs
int CommandExec(Connection& connection, const CommandArgs& args);
int CommandRun(Connection& connection, const CommandArgs& args);
int CommandState(Connection& connection, const CommandArgs& args);
int CommandReport(Connection& connection, const CommandArgs& args);
int CommandStop(Connection& connection, const CommandArgs& args);
int CommandInput(Connection& connection, const CommandArgs& args);

// --- MessageCommands.cpp: what the controller prints and samples
int CommandMessages(Connection& connection, const CommandArgs& args);
int CommandTrace(Connection& connection, const CommandArgs& args);
// Prints the controller's messages; with untilIdle until the program stops (1 when it
// stopped on an error), bounded by timeoutSeconds.
int FollowMessages(Connection& connection, bool untilIdle, double timeoutSeconds);

// --- PackCommands.cpp: pack and library files
int CommandPack(Connection& connection, const CommandArgs& args);
int CommandLib(Connection& connection, const CommandArgs& args);
// Opens the project at path and builds its image; 0, else 1 with the reason said.
int OpenProjectImage(const std::string& path, CProject& project);
