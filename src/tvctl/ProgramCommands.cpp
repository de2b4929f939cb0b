// tvctl's program group: command lines, downloading and starting a project, the controller's
// state and its inputs.
#include "CliText.h"
#include "Commands.h"
#include "Connection.h"

#include "common/Codes.h"
#include "controller/StateReport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

// The commands that take no arguments refuse any.
int RefuseArguments(const char* command, const CommandArgs& args) {
    // Returns 0 for an empty list; otherwise it returns the value from Fail, which names only the
    // first extra argument.
    return args.empty() ? 0 : Fail(std::string(command) + ": unexpected argument " + args[0]);
}

} // namespace

int CommandExec(Connection& connection, const CommandArgs& args) {
    if (args.empty())
        return Fail("exec: which command?");
    std::string command;
    // Joins the arguments with single spaces, for example exec a -b becomes "a -b"; the
    // empty-check keeps a space from being put before the first word.
    for (const auto& a : args)
        command += (command.empty() ? "" : " ") + a;
    if (connection.Open() != 0)
        return 1;
    // The whole line is sent as one script command; a refused command is reported with the refusal
    // text and nothing is written to stdout.
    CommandResult result = connection.link.Execute(command, CommandUse::Script);
    if (!result.Ok())
        return Fail(result.refusal);
    std::fputs(result.reply.c_str(), stdout);
    // A non-empty reply with no line break gets one added, so the output ends its line; a reply
    // that already holds a line break anywhere is printed as it stands.
    if (!result.reply.empty() && result.reply.find('\n') == std::string::npos)
        std::fputs("\n", stdout);
    return 0;
}

int CommandRun(Connection& connection, const CommandArgs& args) {
    std::string project;
    bool rom = false, follow = true;
    double timeout = 30;
    // Flags may come in any order. The first argument not starting with a dash is the project, and
    // any later one is refused. A --timeout whose value is missing or does not parse falls through
    // to the last branch and is refused.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rom")
            rom = true;
        else if (args[i] == "--no-follow")
            follow = false;
        else if (args[i] == "--timeout" && i + 1 < args.size() &&
                 ParseSeconds(args[i + 1], timeout))
            ++i;
        else if (project.empty() && args[i][0] != '-')
            project = args[i];
        else
            return Fail("run: unexpected argument " + args[i]);
    }
    if (project.empty())
        return Fail("run: which project?");
    CProject& p = connection.project;
    if (OpenProjectImage(project, p) != 0)
        return 1;
    if (connection.Open() != 0)
        return 1;
    CControllerLink& link = connection.link;
    // The controller answers the end of a download once it has compiled the program: the wait
    // for each reply is the time-out asked for.
    uint32_t timeoutMs = uint32_t(std::clamp(timeout * 1000, 1000.0, 4.0e9));
    const uint8_t* image = p.Image()->Bytes().data();
    std::string dir = p.GetDir();
    int code = 0;
    std::atomic<bool> finished{false};
    // The download runs on its own thread so this thread can draw progress. code is written by
    // that thread and is read only after join.
    std::thread download([&] {
        code =
            link.Download(image, dir, rom ? DownloadTarget::Rom : DownloadTarget::Ram, timeoutMs);
        finished = true;
    });
    bool tty = isatty(STDERR_FILENO);
    // Progress is drawn only when stderr is a terminal. The loop ends at 100% or once the thread
    // reports it has finished, for example after an early failure.
    while (tty) {
        float progress = link.DownloadProgress();
        // The carriage return rewrites the same line each 100 ms instead of adding lines.
        std::fprintf(stderr, "\rdownloading %3d%%", int(progress * 100));
        if (progress >= 1.0f || finished)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    download.join();
    if (tty)
        std::fputs("\n", stderr);
    if (code != 0)
        return Fail(code, "download failed");
    // The program waits at its first statements until resumed.
    if (int resumed = link.Resume(); resumed != 0)
        return Fail(resumed, "starting the program");
    if (!follow)
        return 0;
    // The same timeout given for the download is passed to FollowMessages.
    return FollowMessages(connection, true, timeout);
}

int CommandState(Connection& connection, const CommandArgs& args) {
    if (RefuseArguments("state", args) != 0 || connection.Open() != 0)
        return 1;
    int state = 0;
    if (int code = connection.link.ReadState(state); code != 0)
        return Fail(code, "reading the state");
    // A state code that StateWord does not know prints as "Unknown (n)", with the number kept.
    const char* word = Codes::StateWord(state);
    if (word == nullptr)
        word = "Unknown";
    std::printf("%s (%d)\n", word, state);
    return 0;
}

// The same report as the IDE's State dialog, from the IDE's own connection and report code.
int CommandReport(Connection& connection, const CommandArgs& args) {
    if (RefuseArguments("report", args) != 0 || connection.Open() != 0)
        return 1;
    CControllerLink& link = connection.link;
    // The connection report must run before IsConnected is checked and BuildStateReport reads from
    // the link.
    link.ReportConnection();
    if (!link.IsConnected())
        return Fail("the controller is not of the RHX series");
    std::string plain;
    // Carriage returns are stripped from the CRLF report so stdout gets plain line feeds.
    for (char c : BuildStateReport(link, connection.lang))
        if (c != '\r')
            plain += c;
    std::fputs(plain.c_str(), stdout);
    if (plain.empty() || plain.back() != '\n')
        std::fputs("\n", stdout);
    return 0;
}

int CommandStop(Connection& connection, const CommandArgs& args) {
    if (RefuseArguments("stop", args) != 0 || connection.Open() != 0)
        return 1;
    if (int code = connection.link.Stop(); code != 0)
        return Fail(code, "stop");
    return 0;
}

int CommandInput(Connection& connection, const CommandArgs& args) {
    uint32_t n = 0;
    // The input number must parse within 0 to 255, and the state must be exactly "on" or "off";
    // anything else gives the usage message.
    if (args.size() != 2 || !ParseCount(args[0], n, 0, 255) ||
        (args[1] != "on" && args[1] != "off"))
        return Fail("input: expected N (0-255) and on or off");
    if (connection.Open() != 0)
        return 1;
    std::vector<uint8_t> bit{uint8_t(args[1] == "on" ? 1 : 0)};
    // Input n is written as one bit at address 10000 + n. For example, input 5 on writes the value
    // 1 to bit 10005.
    if (int code = connection.link.WriteBits(uint16_t(10000 + n), 1, bit); code != 0)
        return Fail(code, "setting the input");
    return 0;
}
