/*
 * Holds the one table of tvctl commands, each row giving name, usage, summary and handler.
 * FindCommand uses the table to dispatch and PrintUsage uses it for the help. PrintRow lays each
 * row out in two columns: the summary starts at column 30 and its continuation lines are indented
 * to match.
 */
#include "Commands.h"

#include "Connection.h"

#include <array>

namespace {

// clang-format off
constexpr std::array kCommands = {
    CommandRow{"exec", "CMD...", "run a command line and print its reply", CommandExec},
    CommandRow{"run", "PROJECT.tvp [--rom] [--timeout S] [--no-follow]",
               "pack, download and start the project, then print\n"
               "its messages until the program ends; S (default\n"
               "30) also bounds each reply of the download", CommandRun},
    CommandRow{"messages", "[--until-idle] [--timeout S]",
               "print the controller's messages", CommandMessages},
    CommandRow{"state", "", "print the controller state", CommandState},
    CommandRow{"report", "", "print the controller state report", CommandReport},
    CommandRow{"stop", "", "stop every task and all motion", CommandStop},
    CommandRow{"pack", "PROJECT.tvp OUT.tpk", "write the project's pack file", CommandPack},
    CommandRow{"lib", "SRC.bas OUT.tvb", "make a library file", CommandLib},
    CommandRow{"input", "N on|off", "set input N (simulator)", CommandInput},
    CommandRow{"trace", "[OPTIONS] CHANNEL...",
               "sample channels at the servo tick and write CSV;\n"
               "channels: DPOS(a) MPOS(a) SPEED(a) FE(a) IN(n)\n"
               "OP(n) VR(n); options: --samples N (1000),\n"
               "--period TICKS (1), --trigger CHANNEL:rise|fall:LEVEL,\n"
               "--pre PERCENT (0), --timeout S (30), -o FILE", CommandTrace},
};
// clang-format on

// The column where the summaries start; a longer usage puts its summary on the next line.
constexpr size_t kSummaryColumn = 30;

// Pads the usage to the summary column when at least two spaces would remain, else breaks the line
// and indents the summary. E.g. "  lib SRC.bas OUT.tvb" (21 characters) is padded to 30, while "
// messages [--until-idle] [--timeout S]" puts its summary on the next line.
void PrintRow(FILE* out, const CommandRow& row) {
    std::string usage = std::string("  ") + row.name;
    if (*row.arguments != '\0')
        usage += std::string(" ") + row.arguments;
    if (usage.size() + 2 <= kSummaryColumn)
        usage.resize(kSummaryColumn, ' ');
    else
        usage += "\n" + std::string(kSummaryColumn, ' ');
    std::string text = usage;
    // Each newline in a summary becomes a newline plus 30 spaces, so the later lines of the
    // summary line up under its first.
    for (const char* c = row.summary; *c != '\0'; ++c)
        text += *c == '\n' ? "\n" + std::string(kSummaryColumn, ' ') : std::string(1, *c);
    std::fprintf(out, "%s\n", text.c_str());
}

} // namespace

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

// An exact, case-sensitive match on the name; nullptr lets the caller report an unknown command.
const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& row : kCommands)
        if (name == row.name)
            return &row;
    return nullptr;
}

// The default address in the usage line comes from Connection::kDefaultAddress, so the help
// follows that constant.
void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "Usage: tvctl [--eth ADDR | --com N [--baud B]] COMMAND [ARG]...\n"
                 "Talks to an RHX controller or the simulator (default %s).\n"
                 "\n"
                 "Commands:\n",
                 Connection::kDefaultAddress);
    for (const CommandRow& row : kCommands)
        PrintRow(out, row);
    std::fputs("\n"
               "Options:\n"
               "  --eth ADDR    controller address, HOST[:PORT]\n"
               "  --com N       serial port N (/dev/ttyS(N-1); 100 and up: USB adapters)\n"
               "  --baud B      serial baud rate (default 38400)\n"
               "  --help        show this help and exit\n"
               "  --version     show the version and exit\n"
               "\n"
               "Exit status: 0 on success, 1 on any failure.\n",
               out);
}
