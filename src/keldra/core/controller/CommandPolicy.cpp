/*
 * Runs one BASIC line through the library's Execute with a time-out and reply size chosen by its
 * use, then words any refusal. RunCommandLine takes its limits from LimitsFor, calls Execute, and
 * passes the result to WordRefusal. WordRefusal in turn uses TrimLineEnds and DescribeCode.
 * ParseQueryReply turns a query's printed reply into a number.
 */
#include "controller/CommandPolicy.h"

#include <cstdlib>
#include <vector>

CommandLimits LimitsFor(CommandUse use) {
    switch (use) {
    case CommandUse::Terminal:
        return {1000, 40960};
    case CommandUse::Watch:
        return {700, 2048};
    case CommandUse::Poll:
        return {700, 2048};
    case CommandUse::Setting:
        return {700, 1025};
    case CommandUse::MoveType:
        return {1000, 2049};
    case CommandUse::IoQuery:
        return {500, 2048};
    // Script breaks out of the switch on purpose, so it gets the fallback of 5000 ms and 40960
    // bytes; an out-of-range enum value gets the same.
    case CommandUse::Script:
        break;
    }
    return {5000, 40960};
}

CommandResult RunCommandLine(const TvlApi& api, TVL_HANDLE handle, const std::string& line,
                             CommandUse use) {
    CommandLimits limits = LimitsFor(use);
    std::vector<char> reply(limits.replySize, 0);
    CommandResult result;
    // The library is given one byte less than the buffer so the last byte stays free for the
    // terminator: for Watch, 2047 of 2048.
    result.code =
        api.Execute(handle, line.c_str(), limits.timeoutMs, reply.data(), limits.replySize - 1);
    // Terminates the text even when the library filled every byte it was given.
    reply.back() = 0;
    result.reply = reply.data();
    WordRefusal(api, line, result);
    return result;
}

std::string TrimLineEnds(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string DescribeCode(const TvlApi& api, int code) {
    const char* description = api.GetErrcodeDescription(code);
    return "Error:" + std::to_string(code) + "," +
           (description != nullptr ? description : "Operate Failed!");
}

void WordRefusal(const TvlApi& api, const std::string& line, CommandResult& result) {
    if (result.Ok())
        return;
    // A reply of only line ends and blanks, such as "\r\n", trims to empty and falls back to the
    // code's description.
    std::string reason = TrimLineEnds(result.reply);
    if (reason.empty())
        reason = DescribeCode(api, result.code);
    result.refusal = line + ": " + reason;
}

bool ParseQueryReply(const std::string& reply, double& value) {
    // Rejects a reply starting with "+", "." or a blank, even if strtod could read it.
    if (reply.empty() || !((reply[0] >= '0' && reply[0] <= '9') || reply[0] == '-'))
        return false;
    value = std::strtod(reply.c_str(), nullptr);
    return true;
}
