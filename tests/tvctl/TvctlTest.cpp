// tvctl as a user runs it, against a real simulator.
#include "Commands.h"
#include "SimulatorProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// environ is handed to posix_spawn so tvctl runs with the test's own environment.
extern char** environ;

namespace {

// Status stays -1 when tvctl could not be started, when the pipes failed, or when it did not exit
// normally. out and err hold everything it wrote to standard output and standard error.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the binary at TVCTL_PATH with args, collects both output streams until they close, then
// reaps it. argv points into the strings of args, so args must stay alive until posix_spawn
// returns. Inserting the path first makes it argv[0].
Result Tvctl(std::vector<std::string> args) {
    args.insert(args.begin(), TVCTL_PATH);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    Result r;
    // If a pipe cannot be made, tvctl is not run and the caller sees status -1.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the write ends as its descriptors 1 and 2. O_CLOEXEC closes the original pipe
    // descriptors in the child at exec, so only 1 and 2 stay open there.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid;
    int rc = posix_spawn(&pid, TVCTL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write ends so that read returns 0 once the child has closed its copies.
    // Otherwise end of file would never come and the loop would wait for the timeout.
    close(out[1]);
    close(err[1]);
    if (rc == 0) {
        // Both pipes are read together. Reading one to its end first could stall if the child
        // blocks writing to the other, full pipe.
        pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        int open = 2;
        // The loop stops when both streams have closed, or when poll fails or sees nothing for
        // 60000 ms. Whatever was read by then is kept.
        while (open > 0 && poll(p, 2, 60000) > 0) {
            for (int i = 0; i < 2; ++i) {
                // POLLHUP is included so a pipe closed with no data left is still read once, gets
                // 0 and is marked closed. poll ignores the negative descriptor of a closed slot.
                if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP)))
                    continue;
                char buffer[4096];
                ssize_t n = read(p[i].fd, buffer, sizeof buffer);
                // End of file or a read error retires that stream and counts it down.
                if (n <= 0) {
                    p[i].fd = -1;
                    --open;
                } else {
                    (i == 0 ? r.out : r.err).append(buffer, size_t(n));
                }
            }
        }
        // waitpid reaps the child even after a timeout. The status is kept only for a normal exit.
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    close(err[0]);
    return r;
}

// Each test gets its own simulator, started with --virtual-time, and a fresh temporary directory.
// SetUp stops the test when the simulator is not running and keeps its address for --eth.
class TvctlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.Running());
        m_eth = m_sim.Address();
    }
    // Members are built before SetUp runs, so the simulator is already started when Running is
    // checked.
    SimulatorProcess m_sim{{"--virtual-time"}};
    std::string m_eth;
    TempDir m_dir;
};

} // namespace

// run follows the demo's output to the end. Afterwards the controller is expected to be idle, and
// ?cycles is expected to report 5.
TEST_F(TvctlTest, RunsTheDemoAndPrintsItsOutput) {
    Result r = Tvctl({"--eth", m_eth, "run", DEMO_PROJECT});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("part 1 at 10\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("done: 5 parts\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("blink done\n"), std::string::npos) << r.out;
    Result state = Tvctl({"--eth", m_eth, "state"});
    EXPECT_EQ(state.status, 0);
    EXPECT_EQ(state.out, "Idle (0)\n");
    Result exec = Tvctl({"--eth", m_eth, "exec", "?cycles"});
    EXPECT_EQ(exec.out, "5\n");
}

// An input value other than on/off is expected to fail with exit 1 rather than be ignored.
TEST_F(TvctlTest, InputsExecReportAndStop) {
    EXPECT_EQ(Tvctl({"--eth", m_eth, "input", "3", "on"}).status, 0);
    EXPECT_EQ(Tvctl({"--eth", m_eth, "exec", "?IN(3)"}).out, "1\n");
    EXPECT_EQ(Tvctl({"--eth", m_eth, "input", "3", "maybe"}).status, 1);
    Result report = Tvctl({"--eth", m_eth, "report"});
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.out.find("VirtualAxises:\t8\n"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Io list:\n"), std::string::npos);
    EXPECT_EQ(Tvctl({"stop", "--eth", m_eth}).status, 0); // options may follow the command
    // "--" ends option parsing, so "?-2*3" is passed to exec instead of being read as an option.
    EXPECT_EQ(Tvctl({"--eth", m_eth, "exec", "--", "?-2*3"}).out, "-6\n");
    Result bad = Tvctl({"--eth", m_eth, "exec", "?undefined_thing"});
    EXPECT_EQ(bad.status, 1);
    // The controller's reason with the line that caused it, and nothing on standard output.
    EXPECT_EQ(bad.err, "tvctl: ?undefined_thing: ERROR 3017: unknown word\n");
    EXPECT_EQ(bad.out, "");
}

// pack and lib are expected to work without --eth, since no controller is involved. A missing
// project, an unknown command, no command and an unreachable address are all expected to exit 1.
TEST_F(TvctlTest, PackAndLibWriteFilesAndFailuresExitWithOne) {
    std::string pack = m_dir.File("demo.tpk");
    EXPECT_EQ(Tvctl({"pack", DEMO_PROJECT, pack}).status, 0);
    EXPECT_EQ(m_dir.Read("demo.tpk").substr(0, 4), "TVPK");
    m_dir.Write("lib.bas", "GLOBAL SUB Twice(x)\n  RETURN x * 2\nEND SUB\n");
    EXPECT_EQ(Tvctl({"lib", m_dir.File("lib.bas"), m_dir.File("lib.tvb")}).status, 0);
    EXPECT_FALSE(m_dir.Read("lib.tvb").empty());
    EXPECT_EQ(Tvctl({"pack", m_dir.File("missing.tvp"), pack}).status, 1);
    EXPECT_EQ(Tvctl({"--help"}).status, 0);
    EXPECT_NE(Tvctl({"--help"}).out.find("Usage: tvctl"), std::string::npos);
    EXPECT_EQ(Tvctl({"frobnicate"}).status, 1);
    EXPECT_EQ(Tvctl({}).status, 1);
    EXPECT_EQ(Tvctl({"--eth", "127.0.0.1:1", "state"}).status, 1);
}

// 50 samples with period 2 give the times 0, 2, ..., 98. DPOS(0) stays 0 because nothing moves,
// and IN(3) is 1 after the input was set. The name is given as in(3) but the header shows IN(3).
TEST_F(TvctlTest, TraceWritesItsSamplesAsCsv) {
    ASSERT_EQ(Tvctl({"--eth", m_eth, "input", "3", "on"}).status, 0);
    Result r = Tvctl({"--eth", m_eth, "trace", "--samples", "50", "--period", "2", "DPOS(0)",
                      "in(3)", "-o", m_dir.File("trace.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string csv = m_dir.Read("trace.csv");
    std::string expected = "time_ms,DPOS(0),IN(3)\n";
    for (int i = 0; i < 50; ++i)
        expected += std::to_string(2 * i) + ",0,1\n";
    EXPECT_EQ(csv, expected);
}

// The trace blocks until its trigger fires, so it runs on a thread. The main thread toggles input
// 4 until the trace returns, at most 2000 times.
TEST_F(TvctlTest, TraceWithATriggerCapturesAroundTheEdge) {
    Result r;
    std::atomic<bool> done{false};
    std::thread trace([&] {
        r = Tvctl({"--eth", m_eth, "trace", "--samples", "20", "--pre", "50", "--trigger",
                   "IN(4):rise:0.5", "--timeout", "60", "IN(4)"});
        done = true;
    });
    // Edges until the trace has caught one (it may arm after the first few).
    for (int i = 0; i < 2000 && !done; ++i)
        Tvctl({"--eth", m_eth, "input", "4", i % 2 == 0 ? "on" : "off"});
    trace.join();
    ASSERT_EQ(r.status, 0) << r.err;
    // Ten samples from the edge at time 0 on, up to ten before it (as many as the trace had
    // taken when the edge came).
    std::string expected = "time_ms,IN(4)\n";
    for (int t = -10; t < 10; ++t)
        expected += std::to_string(t) + (t < 0 ? ",0\n" : ",1\n");
    // 14 is the length of the header "time_ms,IN(4)\n".
    ASSERT_GE(r.out.size(), 14u);
    // The output must be a suffix of the full 20-sample text. For example, with only three samples
    // before the edge, the body starts at "-3,0".
    std::string tail = expected.substr(expected.size() - (r.out.size() - 14));
    EXPECT_EQ(r.out, "time_ms,IN(4)\n" + tail);
    EXPECT_NE(r.out.find("\n0,1\n"), std::string::npos) << "the edge itself: " << r.out;
}

// Each row is expected to be refused with exit 1 and a message containing "tvctl:". The fourth row
// names nine variables, and args.back() identifies the row when a check fails.
TEST_F(TvctlTest, TraceRefusesWhatItCannotDo) {
    const std::vector<std::vector<std::string>> cases = {
        {"trace"},
        {"trace", "POS(0)"},
        {"trace", "DPOS(x)"},
        {"trace", "DPOS(0)", "DPOS(1)", "DPOS(2)", "DPOS(3)", "DPOS(4)", "DPOS(5)", "DPOS(6)",
         "DPOS(7)", "MPOS(0)"},
        {"trace", "--trigger", "IN(2):rise:1", "IN(3)"},
        {"trace", "--trigger", "IN(3):up:1", "IN(3)"},
        {"trace", "--pre", "101", "IN(3)"},
        {"trace", "--samples", "0", "IN(3)"},
        {"trace", "DPOS(99)"}, // the controller has 8 axes
    };
    for (auto args : cases) {
        // --eth is always given, so a refusal cannot come from a missing controller address.
        args.insert(args.begin(), {"--eth", m_eth});
        Result r = Tvctl(args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_NE(r.err.find("tvctl:"), std::string::npos) << args.back();
    }
}

// project writes a one-line PRINT program and a .tvp naming it as its only file.
TEST_F(TvctlTest, RunPrintsOnlyTheMessagesOfTheProgramItStarted) {
    auto project = [&](const std::string& name, const std::string& text) {
        m_dir.Write(name + ".bas", "PRINT \"" + text + "\"\n");
        m_dir.Write(name + ".tvp", "[Controller]\nTypeName=RHX100\nFiles=1\n[FileList]\nFile1=" +
                                       name + ".bas\nFileType1=1\nAutoRun1=0\n");
        return m_dir.File(name + ".tvp");
    };
    // The first program's message stays unread in the controller.
    ASSERT_EQ(Tvctl({"--eth", m_eth, "run", project("old", "left over"), "--no-follow"}).status, 0);
    // Waits up to 200 × 20 ms = 4 s for the first program to finish before the second run.
    for (int i = 0; i < 200 && Tvctl({"--eth", m_eth, "state"}).out != "Idle (0)\n"; ++i)
        usleep(20000);
    Result r = Tvctl({"--eth", m_eth, "run", project("fresh", "new run")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "new run\n");
}

namespace {

// Splits text at '\n'. A final newline adds no empty last line, but an empty line between others
// does: "a\n\nb\n" gives {"a", "", "b"}, and "" gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace

// The help is made from the command table: every row, in the table's order, its usage with
// the summary beside it (or below a long usage), every line of the summary in one column.
TEST(TvctlHelp, ListsEveryRowOfTheCommandTable) {
    Result help = Tvctl({"--help"});
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> lines = Lines(help.out);
    // The command rows start on the line after the "Commands:" heading.
    auto at = std::find(lines.begin(), lines.end(), "Commands:");
    ASSERT_NE(at, lines.end()) << help.out;
    ++at;
    // Every summary line is expected to start at column 30.
    const size_t column = 30;
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(row.name);
        std::string usage = "  " + std::string(row.name);
        if (*row.arguments != '\0')
            usage += " " + std::string(row.arguments);
        std::vector<std::string> summary = Lines(row.summary);
        ASSERT_FALSE(summary.empty());
        ASSERT_NE(at, lines.end());
        ASSERT_EQ(at->substr(0, usage.size()), usage) << help.out;
        // Exact equality means the line holds only the usage.
        if (*at == usage) { // a long usage: its summary starts on the next line
            ++at;
        } else {
            ASSERT_LT(usage.size(), column);
            *at = at->substr(usage.size()); // the summary's first line, after blanks
            at->insert(0, usage.size(), ' ');
        }
        for (const std::string& line : summary) {
            ASSERT_NE(at, lines.end());
            EXPECT_EQ(*at, std::string(column, ' ') + line);
            ++at;
        }
    }
    ASSERT_NE(at, lines.end());
    // A blank line must follow the last row; any other line would be a command the table lacks.
    EXPECT_EQ(*at, "") << "a command the table does not hold";
}

// A command that is not in the table is named on standard error with the help after it, and
// tvctl exits with 1 as for any other failure; so does a command line without a command.
TEST(TvctlHelp, AnUnknownCommandIsNamedAndExitsWithOne) {
    struct Case {
        std::vector<std::string> args;
        std::string first; // the first line on standard error
    };
    // After "--", "--help" is taken as a command name, not as an option. Without a command, the
    // usage line comes first.
    const Case cases[] = {
        {{"frobnicate"}, "tvctl: unknown command frobnicate"},
        {{"--eth", "127.0.0.1:1", "Exec", "?1"}, "tvctl: unknown command Exec"},
        {{"--", "--help"}, "tvctl: unknown command --help"},
        {{}, "Usage: tvctl [--eth ADDR | --com N [--baud B]] COMMAND [ARG]..."},
    };
    // The help is captured once; every failure's standard error must contain all of it.
    std::string help = Tvctl({"--help"}).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Result r = Tvctl(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first);
        EXPECT_NE(r.err.find(help), std::string::npos) << r.err;
    }
}

namespace {
// Binary mode keeps the bytes as they are for exact comparison. A missing file gives an empty
// string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// One controller: what the motion programs print through rhxsimu --run (their golden files) is
// what they print on a served simulator, downloaded and run by tvctl.
TEST(TvctlOneMachine, ProgramsPrintOnTheServedSimulatorWhatTheyPrintUnderRun) {
    const std::string conformance = CONFORMANCE_DIR;
    for (const char* name : {"motion_trapezoid", "motion_scurve", "motion_cancel", "motion_limits",
                             "motion_modbus", "motion", "machine"}) {
        // A fresh simulator per program keeps state from carrying over between programs.
        SimulatorProcess sim{{"--virtual-time"}};
        ASSERT_TRUE(sim.Running());
        TempDir dir;
        dir.Write(std::string(name) + ".bas", ReadText(conformance + "/" + name + ".bas"));
        // The project lists only this one program, without autorun.
        dir.Write("p.tvp", "[Controller]\nFiles=1\n[FileList]\nFile1=" + std::string(name) +
                               ".bas\nFileType1=1\nAutoRun1=0\n");
        Result r = Tvctl({"--eth", sim.Address(), "run", dir.File("p.tvp"), "--timeout", "60"});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, ReadText(conformance + "/" + name + ".out")) << name;
    }
}

// Files=1 lists one file, whatever else [FileList] holds: the second file is not downloaded.
TEST_F(TvctlTest, ProjectFileCountDecidesTheFilesRun) {
    // The fixture's project.tvp and expected.out come from CONFORMANCE_DIR.
    Result r =
        Tvctl({"--eth", m_eth, "run", std::string(CONFORMANCE_DIR) + "/files_count/project.tvp"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ReadText(std::string(CONFORMANCE_DIR) + "/files_count/expected.out"));
}
