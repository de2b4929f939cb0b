// tvctl: the command-line client of the controller library.
#include "common/Codes.h"
#include "controller/CControllerLink.h"
#include "controller/CommandPolicy.h"
#include "controller/StateReport.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"
#include "scope/TraceCapture.h"
#include "tarvel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kDefaultAddress = "127.0.0.1:5503";

void Usage(FILE* out) {
    std::fputs("Usage: tvctl [--eth ADDR | --com N [--baud B]] COMMAND [ARG]...\n"
               "Talks to an RHX controller or the simulator (default 127.0.0.1:5503).\n"
               "\n"
               "Commands:\n"
               "  exec CMD...                 run a command line and print its reply\n"
               "  run PROJECT.tvp [--rom] [--timeout S] [--no-follow]\n"
               "                              pack, download and start the project, then print\n"
               "                              its messages until the program ends; S (default\n"
               "                              30) also bounds each reply of the download\n"
               "  messages [--until-idle] [--timeout S]\n"
               "                              print the controller's messages\n"
               "  state                       print the controller state\n"
               "  report                      print the controller state report\n"
               "  stop                        stop every task and all motion\n"
               "  pack PROJECT.tvp OUT.tpk    write the project's pack file\n"
               "  lib SRC.bas OUT.tvb         make a library file\n"
               "  input N on|off              set input N (simulator)\n"
               "  trace [OPTIONS] CHANNEL...  sample channels at the servo tick and write CSV;\n"
               "                              channels: DPOS(a) MPOS(a) SPEED(a) FE(a) IN(n)\n"
               "                              OP(n) VR(n); options: --samples N (1000),\n"
               "                              --period TICKS (1), --trigger CHANNEL:rise|fall:LEVEL,\n"
               "                              --pre PERCENT (0), --timeout S (30), -o FILE\n"
               "\n"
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

int Fail(int32_t code, const char* what) {
    const char* text = TVL_GetErrcodeDescription(code);
    std::fprintf(stderr, "tvctl: %s: Error:%d,%s\n", what, int(code),
                 text != nullptr ? text : "Operate Failed!");
    return 1;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "tvctl: %s\n", message.c_str());
    return 1;
}

bool ParseSeconds(const char* text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && seconds > 0;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Link {
    std::string address = kDefaultAddress;
    int comPort = -1;
    uint32_t baud = 38400;
    TVL_HANDLE handle = nullptr;

    int32_t Open() {
        if (comPort >= 0) {
            TVL_SetComDefaultBaud(baud, 8, 0, 0);
            return TVL_OpenCom(uint32_t(comPort), &handle);
        }
        return TVL_OpenEth(address.c_str(), &handle);
    }
    ~Link() {
        if (handle != nullptr)
            TVL_Close(handle);
    }
};

// Prints the controller's messages; with untilIdle until the program stops. 0 when done.
int FollowMessages(TVL_HANDLE handle, bool untilIdle, double timeoutSeconds) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::vector<char> buffer(4096);
    for (;;) {
        uint32_t length = 0;
        int32_t code = TVL_ReadMessage(handle, buffer.data(), uint32_t(buffer.size()), &length);
        if (code != 0)
            return Fail(code, "reading messages");
        if (length > 0) {
            std::fwrite(buffer.data(), 1, length, stdout);
            std::fflush(stdout);
            continue; // there may be more
        }
        if (!untilIdle)
            return 0;
        uint8_t state = 0;
        if (int32_t c = TVL_GetState(handle, &state); c != 0)
            return Fail(c, "reading the state");
        if (state == TVL_STATE_IDLE || state == TVL_STATE_ERROR) {
            // Text printed just before the end.
            if (TVL_ReadMessage(handle, buffer.data(), uint32_t(buffer.size()), &length) == 0 &&
                length > 0)
                std::fwrite(buffer.data(), 1, length, stdout);
            std::fflush(stdout);
            return state == TVL_STATE_ERROR ? 1 : 0;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return Fail("the program is still running after the time-out");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int OpenProjectImage(const std::string& path, CProject& project) {
    if (!FileExists(path))
        return Fail("cannot read project " + path);
    if (!project.OpenProject(path))
        return Fail("cannot open project " + path);
    for (const std::string& line : project.NotLoadedReport())
        std::fprintf(stderr, "tvctl: %s\n", line.c_str());
    int status = project.BuildImage();
    if (status != 0)
        return Fail(status, "building the project image");
    return 0;
}

int CommandRun(Link& link, const std::vector<std::string>& args) {
    std::string project;
    bool rom = false, follow = true;
    double timeout = 30;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rom")
            rom = true;
        else if (args[i] == "--no-follow")
            follow = false;
        else if (args[i] == "--timeout" && i + 1 < args.size() &&
                 ParseSeconds(args[i + 1].c_str(), timeout))
            ++i;
        else if (project.empty() && args[i][0] != '-')
            project = args[i];
        else
            return Fail("run: unexpected argument " + args[i]);
    }
    if (project.empty())
        return Fail("run: which project?");
    CProject p;
    if (OpenProjectImage(project, p) != 0)
        return 1;
    if (int32_t code = link.Open(); code != 0)
        return Fail(code, "connecting");
    uint32_t previous = 0;
    TVL_GetTimeOut(link.handle, &previous);
    // The controller answers the end of a download once it has compiled the program: the wait
    // for each reply is the time-out asked for.
    TVL_SetTimeOut(link.handle, uint32_t(std::clamp(timeout * 1000, 1000.0, 4.0e9)));
    const uint8_t* image = p.Image()->Bytes().data();
    std::string dir = p.GetDir();
    int32_t code = 0;
    std::thread download([&] {
        code = rom ? TVL_MakeTpkAndDown2(link.handle, image, dir.c_str(), 0, 0)
                   : TVL_MakeTpkAndRamRun2(link.handle, image, dir.c_str(), 0, 0);
    });
    bool tty = isatty(STDERR_FILENO);
    while (tty) {
        float progress = TVL_GetProgress(link.handle);
        std::fprintf(stderr, "\rdownloading %3d%%", int(progress * 100));
        if (progress >= 1.0f)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (code != 0)
            break;
    }
    download.join();
    if (tty)
        std::fputs("\n", stderr);
    TVL_SetTimeOut(link.handle, previous);
    if (code != 0)
        return Fail(code, "download failed");
    // The program waits at its first statements until resumed.
    if (int32_t resumed = TVL_Resume(link.handle); resumed != 0)
        return Fail(resumed, "starting the program");
    if (!follow)
        return 0;
    return FollowMessages(link.handle, true, timeout);
}

int CommandMessages(Link& link, const std::vector<std::string>& args) {
    bool untilIdle = false;
    double timeout = 30;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--until-idle")
            untilIdle = true;
        else if (args[i] == "--timeout" && i + 1 < args.size() &&
                 ParseSeconds(args[i + 1].c_str(), timeout))
            ++i;
        else
            return Fail("messages: unexpected argument " + args[i]);
    }
    if (int32_t code = link.Open(); code != 0)
        return Fail(code, "connecting");
    return FollowMessages(link.handle, untilIdle, timeout);
}

int CommandExec(Link& link, const std::vector<std::string>& args) {
    if (args.empty())
        return Fail("exec: which command?");
    std::string command;
    for (const auto& a : args)
        command += (command.empty() ? "" : " ") + a;
    if (int32_t code = link.Open(); code != 0)
        return Fail(code, "connecting");
    CommandResult result = RunCommandLine(TvlApi(), link.handle, command, CommandUse::Script);
    if (!result.Ok())
        return Fail(result.refusal);
    std::fputs(result.reply.c_str(), stdout);
    if (!result.reply.empty() && result.reply.find('\n') == std::string::npos)
        std::fputs("\n", stdout);
    return 0;
}

int CommandState(Link& link) {
    if (int32_t code = link.Open(); code != 0)
        return Fail(code, "connecting");
    uint8_t state = 0;
    if (int32_t code = TVL_GetState(link.handle, &state); code != 0)
        return Fail(code, "reading the state");
    const char* word = Codes::StateWord(state);
    if (word == nullptr)
        word = "Unknown";
    std::printf("%s (%d)\n", word, int(state));
    return 0;
}

// The same report as the IDE's State dialog, from the IDE's own connection and report code.
int CommandReport(Link& link) {
    CProject project;
    CLangTable lang;
    CControllerLink controller(project, lang);
    int32_t code = 0;
    if (link.comPort >= 0) {
        TVL_SetComDefaultBaud(link.baud, 8, 0, 0);
        code = controller.OpenCom(link.comPort);
    } else {
        code = controller.OpenEth(link.address);
    }
    if (code != 0)
        return Fail(code, "connecting");
    controller.ReportConnection();
    if (!controller.IsConnected())
        return Fail("the controller is not of the RHX series");
    std::string plain;
    for (char c : BuildStateReport(controller, lang))
        if (c != '\r')
            plain += c;
    std::fputs(plain.c_str(), stdout);
    if (plain.empty() || plain.back() != '\n')
        std::fputs("\n", stdout);
    controller.Close();
    return 0;
}

int CommandStop(Link& link) {
    if (int32_t code = link.Open(); code != 0)
        return Fail(code, "connecting");
    if (int32_t code = TVL_Stop(link.handle); code != 0)
        return Fail(code, "stop");
    return 0;
}

int CommandPack(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail("pack: expected PROJECT.tvp OUT.tpk");
    CProject p;
    if (OpenProjectImage(args[0], p) != 0)
        return 1;
    if (int32_t code =
            TVL_MakeTpk2(p.Image()->Bytes().data(), p.GetDir().c_str(), args[1].c_str(), "", 0);
        code != 0)
        return Fail(code, "packing");
    return 0;
}

int CommandLib(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail("lib: expected SRC.bas OUT.tvb");
    if (int32_t code = TVL_MakeTvb(args[0].c_str(), args[1].c_str()); code != 0)
        return Fail(code, "making the library");
    return 0;
}

int CommandInput(Link& link, const std::vector<std::string>& args) {
    char* end = nullptr;
    long n = args.size() == 2 ? std::strtol(args[0].c_str(), &end, 10) : -1;
    if (args.size() != 2 || *end != '\0' || n < 0 || n > 255 ||
        (args[1] != "on" && args[1] != "off"))
        return Fail("input: expected N (0-255) and on or off");
    if (int32_t code = link.Open(); code != 0)
        return Fail(code, "connecting");
    uint8_t bit = args[1] == "on" ? 1 : 0;
    if (int32_t code = TVL_Modbus_Set0x(link.handle, uint16_t(10000 + n), 1, &bit); code != 0)
        return Fail(code, "setting the input");
    return 0;
}

bool ParseCount(const std::string& text, uint32_t& value, uint32_t low, uint32_t high) {
    const char* begin = text.c_str();
    char* end = nullptr;
    unsigned long n = std::strtoul(begin, &end, 10);
    if (end == begin || *end != '\0' || text[0] == '-' || n < low || n > high)
        return false;
    value = uint32_t(n);
    return true;
}

// Samples channels into a trace and writes them as CSV: a number of samples from now, or a
// triggered capture of that length.
int CommandTrace(Link& link, const std::vector<std::string>& args) {
    uint32_t samples = 1000, period = 1, pre = 0;
    double timeout = 30;
    std::string output, trigger;
    std::vector<TraceChannel> channels;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--samples" && hasValue && ParseCount(args[i + 1], samples, 1, 100000000))
            ++i;
        else if (a == "--period" && hasValue && ParseCount(args[i + 1], period, 1, 60000))
            ++i;
        else if (a == "--pre" && hasValue && ParseCount(args[i + 1], pre, 0, 100))
            ++i;
        else if (a == "--timeout" && hasValue && ParseSeconds(args[i + 1].c_str(), timeout))
            ++i;
        else if (a == "--trigger" && hasValue)
            trigger = args[++i];
        else if (a == "-o" && hasValue)
            output = args[++i];
        else if (auto channel = ParseTraceChannel(a); channel && a[0] != '-')
            channels.push_back(*channel);
        else
            return Fail("trace: unexpected argument " + a);
    }
    if (channels.empty() || channels.size() > TVL_TRACE_MAX_CHANNELS)
        return Fail("trace: name 1 to 8 channels, such as DPOS(0) or IN(3)");
    TVL_TRACE_SETUP setup{};
    setup.channels = uint32_t(channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        setup.kind[i] = channels[i].kind;
        setup.index[i] = channels[i].index;
    }
    setup.periodTicks = period;
    if (!trigger.empty()) {
        auto parsed = ParseTraceTrigger(trigger, channels);
        if (!parsed)
            return Fail("trace: --trigger expects CHANNEL:rise|fall:LEVEL on a traced channel");
        setup.triggerChannel = uint32_t(parsed->channel);
        setup.triggerEdge = parsed->rising ? TVL_TRACE_RISING : TVL_TRACE_FALLING;
        setup.triggerLevel = parsed->level;
        setup.preTriggerPercent = pre;
        setup.samples = samples;
    }
    std::ofstream file;
    if (!output.empty()) {
        file.open(output, std::ios::binary | std::ios::trunc);
        if (!file)
            return Fail("trace: cannot write " + output);
    }
    if (int32_t code = link.Open(); code != 0)
        return Fail(code, "connecting");
    if (int32_t code = TVL_TraceStart(link.handle, &setup); code != 0)
        return Fail(code, "starting the trace");
    TraceCapture capture(channels, double(period));
    std::vector<double> block(size_t(TVL_TRACE_BLOCK_SAMPLES) * channels.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    TVL_TRACE_BLOCK got{};
    while (capture.Size() < samples) {
        uint32_t want = std::min<uint32_t>(TVL_TRACE_BLOCK_SAMPLES, samples - uint32_t(capture.Size()));
        if (int32_t code = TVL_TraceRead(link.handle, capture.Next(), want, block.data(), &got);
            code != 0)
            return Fail(code, "reading the trace");
        capture.Append(got.first, got.samples, block.data());
        if (got.trigger != TVL_TRACE_NO_SAMPLE)
            capture.SetTrigger(got.trigger);
        if (got.state == TVL_TRACE_DONE && capture.Next() >= got.next)
            break; // the whole capture is here
        if (std::chrono::steady_clock::now() > deadline) {
            TVL_TraceStop(link.handle);
            return Fail(got.state == TVL_TRACE_ARMED ? "trace: the trigger never came"
                                                     : "trace: not all samples came in time");
        }
        if (got.samples == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TVL_TraceStop(link.handle);
    capture.WriteCsv(output.empty() ? std::cout : file);
    if (capture.Lost() > 0)
        std::fprintf(stderr, "tvctl: trace: %llu samples were lost\n",
                     static_cast<unsigned long long>(capture.Lost()));
    if (!output.empty() && !file.flush())
        return Fail("trace: cannot write " + output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Link link;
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
        if (optionsEnded) {
            rest.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help") {
            Usage(stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("tvctl 0.1.0\n");
            return 0;
        } else if (a == "--eth") {
            if (!value(link.address))
                return Fail("--eth needs an address");
            link.comPort = -1;
        } else if (a == "--com") {
            char* end = nullptr;
            long n = value(v) ? std::strtol(v.c_str(), &end, 10) : -1;
            if (end == nullptr || *end != '\0' || n < 0 || n > 255)
                return Fail("--com needs a port number from 0 to 255");
            link.comPort = int(n);
        } else if (a == "--baud") {
            char* end = nullptr;
            long b = value(v) ? std::strtol(v.c_str(), &end, 10) : -1;
            if (end == nullptr || *end != '\0' || b <= 0)
                return Fail("--baud needs a baud rate");
            link.baud = uint32_t(b);
        } else {
            rest.push_back(a);
        }
    }
    if (rest.empty()) {
        Usage(stderr);
        return 1;
    }
    std::string command = rest[0];
    std::vector<std::string> args(rest.begin() + 1, rest.end());
    if (command == "exec")
        return CommandExec(link, args);
    if (command == "run")
        return CommandRun(link, args);
    if (command == "messages")
        return CommandMessages(link, args);
    if (command == "state" && args.empty())
        return CommandState(link);
    if (command == "report" && args.empty())
        return CommandReport(link);
    if (command == "stop" && args.empty())
        return CommandStop(link);
    if (command == "pack")
        return CommandPack(args);
    if (command == "lib")
        return CommandLib(args);
    if (command == "input")
        return CommandInput(link, args);
    if (command == "trace")
        return CommandTrace(link, args);
    std::fprintf(stderr, "tvctl: unknown command %s\n", command.c_str());
    Usage(stderr);
    return 1;
}
