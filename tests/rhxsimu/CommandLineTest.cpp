/*
 * Checks ParseCommandLine on argument lists given in varied orders. Each case either succeeds, and
 * the files, time-out and virtual-time flag it read are compared, or it fails with a non-empty
 * error. A last call checks the options that carry a directory, a path or an address, written both
 * as a separate argument and after an equals sign.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace rhxsimu;

// After --, an argument that starts with dashes is taken as a file. A .tvp project refuses other
// files beside it. The last case is accepted with a --listen address but neither --run nor files.
TEST(CommandLine, OptionsComeInAnyOrder) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::vector<std::string> files;
        double timeout;
        bool virtualTime;
    } cases[] = {
        {{"--run", "a.bas", "--virtual-time", "--timeout", "15"}, true, {"a.bas"}, 15, true},
        {{"--virtual-time", "--timeout", "15", "--run", "a.bas"}, true, {"a.bas"}, 15, true},
        {{"a.bas", "--timeout=2.5", "--run", "b.bas"}, true, {"a.bas", "b.bas"}, 2.5, false},
        {{"--run", "--", "--odd.bas"}, true, {"--odd.bas"}, 0, false},
        {{"--run", "p.tvp", "a.bas"}, false, {}, 0, false},     // a project runs alone
        {{"--run"}, false, {}, 0, false},                       // nothing to run
        {{"a.bas"}, false, {}, 0, false},                       // files need --run
        {{"--run", "a.bas", "--timeout"}, false, {}, 0, false}, // value missing
        {{"--run", "a.bas", "--timeout", "x"}, false, {}, 0, false},
        {{"--run", "a.bas", "--frobnicate"}, false, {}, 0, false},
        {{"--virtual-time=1"}, false, {}, 0, false}, // a flag takes no value
        {{"--listen", "127.0.0.1:0", "--virtual-time"}, true, {}, 0, true},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        std::string what;
        // The arguments joined into one line label any failing case.
        for (const auto& a : c.args)
            what += a + " ";
        ASSERT_EQ(ParseCommandLine(c.args, line, error), c.ok) << what << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << what;
            // A failed parse leaves no fields worth comparing.
            continue;
        }
        EXPECT_EQ(line.files, c.files) << what;
        EXPECT_EQ(line.timeoutSeconds, c.timeout) << what;
        EXPECT_EQ(line.virtualTime, c.virtualTime) << what;
    }
    CommandLine line;
    std::string error;
    ASSERT_TRUE(
        ParseCommandLine({"--state", "/tmp/s", "--model=m.ini", "--listen=x:1"}, line, error));
    EXPECT_TRUE(line.stateGiven);
    EXPECT_EQ(line.stateDir, "/tmp/s");
    EXPECT_EQ(line.modelPath, "m.ini");
    EXPECT_EQ(line.listen, "x:1");
}
