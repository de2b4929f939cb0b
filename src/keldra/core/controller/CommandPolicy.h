#pragma once
// How a BASIC line is run on the controller, for everyone who sends one: the
// terminal, the watches and tvctl. Each use has its time-out and reply size;
// a refused line is reported with the controller's own reason and the line
// that caused it, in the same words everywhere.

#include "controller/TvlApi.h"

#include <cstdint>
#include <string>

enum class CommandUse {
    Terminal, // a line the user typed in the Output pane
    Watch,    // "?expression" for a watch, a hover or a locals value
    Script,   // tvctl exec: a line from a script, which may start motion and wait
    Poll,     // a monitoring pane's periodic query ("?*SPEED")
    Setting,  // a value the user typed into a monitoring pane ("SPEED(2)=100.000000")
    MoveType, // "?MTYPE(a)" before a jog starts or stops
    IoQuery,  // the input pane's inversions and special inputs
};

struct CommandLimits {
    uint32_t timeoutMs;
    uint32_t replySize; // including the terminating zero
};

CommandLimits LimitsFor(CommandUse use);

struct CommandResult {
    int code = 0;
    std::string reply;   // the printed reply; on refusal the controller's reason, if any
    std::string refusal; // on refusal the line and the reason, worded as every refusal is shown
    bool Ok() const { return code == 0; }
};

// Runs one line through api on handle with the limits of use; a refusal comes worded.
CommandResult RunCommandLine(const TvlApi& api, TVL_HANDLE handle, const std::string& line,
                             CommandUse use);

// "Error:<code>,<library description>" ("Operate Failed!" when the library has none): how a
// failed call is worded wherever no better reason came with it.
std::string DescribeCode(const TvlApi& api, int code);

// Sets result.refusal of a refused line to "<line>: <reason>", where the reason
// is the controller's text when it sent one, else DescribeCode. Leaves a line that ran alone.
void WordRefusal(const TvlApi& api, const std::string& line, CommandResult& result);

// text without the line ends and blanks it closes with.
std::string TrimLineEnds(std::string text);

// The number a query answered; false when the reply is not a number (a
// reply that starts with neither a digit nor "-").
bool ParseQueryReply(const std::string& reply, double& value);
