// tvctl's messages and trace group: what the controller prints and what it samples.
#include "CliText.h"
#include "Commands.h"
#include "Connection.h"

#include "scope/TraceCapture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

// The most text asked for in one read; a longer backlog comes over several passes of the loop.
constexpr uint32_t kMessageSize = 4096;

} // namespace

// Drains messages until a read brings none. Without untilIdle that ends it; otherwise it polls the
// state every 50 ms until the controller is idle or in error, or the deadline passes.
int FollowMessages(Connection& connection, bool untilIdle, double timeoutSeconds) {
    CControllerLink& link = connection.link;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::string text;
    for (;;) {
        if (int code = link.ReadProgramMessages(kMessageSize, text); code != 0)
            return Fail(code, "reading messages");
        if (!text.empty()) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
            // Reads again at once, skipping the state check and the deadline, so a steady stream
            // of messages keeps the loop going.
            continue; // there may be more
        }
        if (!untilIdle)
            return 0;
        int state = 0;
        if (int code = link.ReadState(state); code != 0)
            return Fail(code, "reading the state");
        // One more read catches text printed between the empty read above and the state change;
        // its failure is ignored because the state is already known.
        if (state == TVL_STATE_IDLE || state == TVL_STATE_ERROR) {
            // Text printed just before the end.
            if (link.ReadProgramMessages(kMessageSize, text) == 0)
                std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
            // An error stop gives exit status 1 even though every message was printed.
            return state == TVL_STATE_ERROR ? 1 : 0;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return Fail("the program is still running after the time-out");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Options may come in any order; a "--timeout" without a positive number falls through to the
// error branch. The connection opens only after every argument is accepted.
int CommandMessages(Connection& connection, const CommandArgs& args) {
    bool untilIdle = false;
    double timeout = 30;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--until-idle")
            untilIdle = true;
        else if (args[i] == "--timeout" && i + 1 < args.size() &&
                 ParseSeconds(args[i + 1], timeout))
            ++i;
        else
            return Fail("messages: unexpected argument " + args[i]);
    }
    if (connection.Open() != 0)
        return 1;
    return FollowMessages(connection, untilIdle, timeout);
}

// Samples channels into a trace and writes them as CSV: a number of samples from now, or a
// triggered capture of that length.
int CommandTrace(Connection& connection, const CommandArgs& args) {
    uint32_t samples = 1000, period = 1, pre = 0;
    double timeout = 30;
    std::string output, trigger;
    std::vector<TraceChannel> channels;
    // A word is tried as a channel only when no option matched and it does not start with '-', so
    // "--samples 0" is reported as an unexpected argument.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--samples" && hasValue && ParseCount(args[i + 1], samples, 1, 100000000))
            ++i;
        else if (a == "--period" && hasValue && ParseCount(args[i + 1], period, 1, 60000))
            ++i;
        else if (a == "--pre" && hasValue && ParseCount(args[i + 1], pre, 0, 100))
            ++i;
        else if (a == "--timeout" && hasValue && ParseSeconds(args[i + 1], timeout))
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
    // setup starts zeroed, so without a trigger its trigger fields, sample count and pre-trigger
    // percent stay 0; the sample count then bounds only the read loop below.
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
    // The output file opens before the connection, so an unwritable path fails without touching
    // the controller.
    std::ofstream file;
    if (!output.empty()) {
        file.open(output, std::ios::binary | std::ios::trunc);
        if (!file)
            return Fail("trace: cannot write " + output);
    }
    if (connection.Open() != 0)
        return 1;
    CControllerLink& link = connection.link;
    if (int code = link.TraceStart(setup); code != 0)
        return Fail(code, "starting the trace");
    // Next() is the index of the next sample to ask for, so each read continues where the last one
    // ended.
    TraceCapture capture(channels, double(period));
    std::vector<double> block;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    TVL_TRACE_BLOCK got{};
    // Each read asks for at most TVL_TRACE_BLOCK_SAMPLES and never more than are still missing;
    // with 1000 samples and 600 captured, it asks for at most 400.
    while (capture.Size() < samples) {
        uint32_t want =
            std::min<uint32_t>(TVL_TRACE_BLOCK_SAMPLES, samples - uint32_t(capture.Size()));
        if (int code = link.TraceRead(capture.Next(), want, block, got); code != 0)
            return Fail(code, "reading the trace");
        capture.Append(got.first, got.samples, block.data());
        if (got.trigger != TVL_TRACE_NO_SAMPLE)
            capture.SetTrigger(got.trigger);
        // Once the state is done and the capture has reached the controller's next index, nothing
        // is left to read, even if fewer samples than asked came in.
        if (got.state == TVL_TRACE_DONE && capture.Next() >= got.next)
            break; // the whole capture is here
        // On time-out the trace is stopped first; a state still armed then means the trigger never
        // fired.
        if (std::chrono::steady_clock::now() > deadline) {
            link.TraceStop();
            return Fail(got.state == TVL_TRACE_ARMED ? "trace: the trigger never came"
                                                     : "trace: not all samples came in time");
        }
        // Sleeps only after an empty read, so samples already waiting are read back to back.
        if (got.samples == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    link.TraceStop();
    capture.WriteCsv(output.empty() ? std::cout : file);
    // Lost samples are reported on standard error but leave the exit status at 0.
    if (capture.Lost() > 0)
        std::fprintf(stderr, "tvctl: trace: %llu samples were lost\n",
                     static_cast<unsigned long long>(capture.Lost()));
    // The flush surfaces a write error on the CSV file; output to standard output is not checked.
    if (!output.empty() && !file.flush())
        return Fail("trace: cannot write " + output);
    return 0;
}
