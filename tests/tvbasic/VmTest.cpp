// The embedding interface: tasks, commands, time, errors and states.
#include "VmFixture.h"

#include "tvbasic/ErrorCodes.h"

#include <limits>

namespace tvbasic::test {
namespace {

using VmApi = VmFixture;

// The program runs to its end first, so its variable speedy keeps the value 3 and commands can
// read it.
TEST_F(VmApi, CommandsEvaluateAssignAndQueryAxes) {
    Load({{"main.bas", "DIM speedy\nspeedy = 3\n"}});
    RunUntilPausedOrDone();
    std::string reply;
    // A "?" reply prints a whole number without decimals and anything else with four, as
    // FormatNumber does.
    ASSERT_EQ(0, vm.Execute("?1+2", reply));
    EXPECT_EQ("3\n", reply);
    ASSERT_EQ(0, vm.Execute("  ? speedy * 0.5 ", reply));
    EXPECT_EQ("1.5000\n", reply);
    ASSERT_EQ(0, vm.Execute("SPEED(2)=100.000000", reply));
    ASSERT_EQ(0, vm.Execute("VR(7) = 12", reply));
    ASSERT_EQ(0, vm.Execute("?VR(7)", reply));
    EXPECT_EQ("12\n", reply);
    // "?*NAME" replies with the parameter's value for each of eight axes, space-separated and with
    // no newline.
    ASSERT_EQ(0, vm.Execute("?*SPEED", reply));
    EXPECT_EQ("100 100 100 100 100 100 100 100", reply);
    ASSERT_EQ(0, vm.Execute("?*fhold_in", reply));
    EXPECT_EQ("-1 -1 -1 -1 -1 -1 -1 -1", reply);
    EXPECT_EQ(kErrUnknownWord, vm.Execute("?*NOPE", reply));
    EXPECT_NE(0, vm.Execute("IDLE(0) = 1", reply));
    // A failing command returns nonzero and puts the error text into reply.
    EXPECT_NE(0, vm.Execute("?1/0", reply));
    EXPECT_EQ("ERROR 3002: division by zero", reply);
    EXPECT_NE(0, vm.Execute("PRINT (", reply));
}

TEST_F(VmApi, RunCommandStartsAFileInATask) {
    // With start false nothing runs until a command starts a file; RUN takes the file name without
    // its extension and a task number.
    Load({{"main.bas", "PRINT \"main\"\n"}, {"other.bas", "PRINT \"other\"\n"}}, false);
    std::string reply;
    ASSERT_EQ(0, vm.Execute("RUN \"other\", 3", reply));
    EXPECT_EQ(kTaskRunning, vm.GetTaskState(3));
    RunUntilPausedOrDone();
    EXPECT_EQ("other\n", sink.printed);
    EXPECT_EQ(kErrUnknownFile, vm.Execute("RUN \"missing\"", reply));
}

// DELAY counts controller time from the statement. After 99 ms the task still waits, and at
// exactly 100 ms it wakes and prints b.
TEST_F(VmApi, DelayWaitsForControllerTime) {
    Load({{"main.bas", "PRINT \"a\"\nDELAY 100\nPRINT \"b\"\n"}});
    vm.Tick();
    EXPECT_EQ("a\n", sink.printed);
    EXPECT_TRUE(vm.AllWaiting());
    EXPECT_EQ(machine.NowMs() + 100, vm.NextWakeTime());
    machine.Advance(99);
    vm.Tick();
    EXPECT_EQ("a\n", sink.printed);
    machine.Advance(1);
    vm.Tick();
    EXPECT_EQ("a\nb\n", sink.printed);
    EXPECT_FALSE(vm.AnyTaskActive());
}

// The test expects a MOVE of 10 to be unfinished after 5 ms and done by 10 ms. WAIT IDLE holds the
// PRINT until then, and DPOS reads 10.
TEST_F(VmApi, WaitIdleFollowsTheMachine) {
    Load({{"main.bas", "SPEED = 1000\nMOVE(10)\nWAIT IDLE\nPRINT DPOS\n"}});
    vm.Tick();
    EXPECT_TRUE(vm.AnyTaskActive());
    machine.Advance(5);
    vm.Tick();
    EXPECT_EQ("", sink.printed);
    machine.Advance(5);
    vm.Tick();
    EXPECT_EQ("10\n", sink.printed);
}

TEST_F(VmApi, PauseStopAndResumeTasks) {
    // Task 1 counts forever with a 1 ms delay per pass. Task 0 stays active waiting, so both tasks
    // have states to pause and stop.
    Load({{"main.bas", "DIM n\nRUNTASK 1, spin\nspin:\nWHILE 1\n  n = n + 1\n  DELAY 1\nWEND\n"}});
    for (int i = 0; i < 5; ++i) {
        vm.Tick();
        machine.Advance(1);
    }
    EXPECT_EQ(kStateRunning, vm.GetControllerState());
    EXPECT_EQ(0, vm.PauseTask(1));
    EXPECT_EQ(kTaskPaused, vm.GetTaskState(1));
    EXPECT_EQ(kTaskRunning, vm.GetTaskState(0));
    // PauseAll sets the controller state to paused. ResumeAll lifts only that, so task 1, paused
    // on its own, stays paused until ResumeTask.
    vm.PauseAll();
    EXPECT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(kTaskPaused, vm.GetTaskState(0));
    vm.ResumeAll();
    EXPECT_EQ(kTaskPaused, vm.GetTaskState(1)) << "PAUSETASK outlives a program resume";
    EXPECT_EQ(0, vm.ResumeTask(1));
    EXPECT_EQ(0, vm.StopTask(0));
    EXPECT_EQ(kTaskStopped, vm.GetTaskState(0));
    // Once every task is stopped the controller returns to idle, and a negative task number is
    // refused.
    vm.StopAll();
    EXPECT_FALSE(vm.AnyTaskActive());
    EXPECT_EQ(kStateIdle, vm.GetControllerState());
    EXPECT_EQ(kErrBadTask, vm.StopTask(-1));
}

TEST_F(VmApi, RuntimeErrorStopsOnlyItsTaskAndSetsErrorState) {
    // Task 2 fails on VR(-1) while task 0 waits 10 ms and then still prints. The message gives
    // task, file and one-based line: the sixth source line here.
    Load({{"main.bas", "RUNTASK 2, bad\n"
                       "DELAY 10\n"
                       "PRINT \"main still runs\"\n"
                       "END\n"
                       "bad:\n"
                       "  x = VR(-1)\n"}});
    RunUntilPausedOrDone();
    ASSERT_EQ(1u, sink.errors.size());
    EXPECT_EQ("ERROR 3013: IO or register number out of range, task:2, file:\"main.bas\" line:6",
              sink.errors[0]);
    EXPECT_EQ("main still runs\n", sink.printed);
    // The error state stays after the failing task ends and is cleared by StopAll.
    EXPECT_EQ(kStateError, vm.GetControllerState());
    vm.StopAll();
    EXPECT_EQ(kStateIdle, vm.GetControllerState());
}

// Run-time errors the conformance programs do not show, with the one-line
// message naming the zero-based line below plus one.
struct RuntimeCase {
    const char* name;
    const char* source;
    int code;
    // Zero-based line of the failing statement; the message shows it plus one.
    int line;
};

class RuntimeErrors : public VmFixture, public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(RuntimeErrors, StopTheTaskWithCodeAndPlace) {
    const RuntimeCase& c = GetParam();
    Load({{"main.bas", c.source}});
    // At most 1000 ticks are allowed, enough for every case to stop with its error.
    RunUntilPausedOrDone(1000);
    EXPECT_FALSE(vm.AnyTaskActive());
    ASSERT_EQ(1u, sink.errors.size()) << sink.printed;
    EXPECT_EQ(c.code, sink.lastCode);
    std::string place = ", task:0, file:\"main.bas\" line:" + std::to_string(c.line + 1);
    EXPECT_EQ(ErrorText(c.code) + place, sink.errors[0]);
    EXPECT_EQ(kStateError, vm.GetControllerState());
}

// stackOverflow fails on the recursive RETURN line, since each call holds a 4000-element local.
// noFreeTask fills tasks 1 to 8 while task 0 runs, so RUN finds none. MOD by 0.4 is division by
// zero, and 10^300 has no integer for MOD. GOSUB with no RETURN nests until the call depth runs
// out.
INSTANTIATE_TEST_SUITE_P(
    VmApi, RuntimeErrors,
    ::testing::Values(
        RuntimeCase{"stackOverflow",
                    "PRINT f(1)\nSUB f(n)\n  LOCAL big(4000)\n  RETURN f(n + 1)\nEND SUB\n",
                    kErrStackOverflow, 3},
        RuntimeCase{"taskOutOfRange", "x = 1\nSTOPTASK 9\n", kErrBadTask, 1},
        RuntimeCase{"statusOutOfRange", "PRINT PROC_STATUS(-1)\n", kErrBadTask, 0},
        RuntimeCase{"taskBusy", "RUNTASK 1, l\nRUNTASK 1, l\nl:\nDELAY 100\n", kErrTaskBusy, 1},
        RuntimeCase{"noFreeTask",
                    "FOR t = 1 TO 8\n  RUNTASK t, l\nNEXT\nRUN \"main\"\nl:\nDELAY 100\n",
                    kErrNoFreeTask, 3},
        RuntimeCase{"modBeyondIntegers", "x = 10 ^ 300\nPRINT x MOD 3\n", kErrBadArgument, 1},
        RuntimeCase{"integerDivisionByZero", "PRINT 5 \\ 0\n", kErrDivisionByZero, 0},
        RuntimeCase{"modByZero", "z = 0.4\nPRINT 5 MOD z\n", kErrDivisionByZero, 1},
        RuntimeCase{"baseAxis", "BASE(100)\n", kErrBadAxis, 0},
        RuntimeCase{"outputNumber", "OP(100000, 1)\n", kErrBadIoNumber, 0},
        RuntimeCase{"localArrayIndex", "f()\nSUB f()\n  LOCAL b(2)\n  b(2) = 1\nEND SUB\n",
                    kErrIndexOutOfRange, 3},
        RuntimeCase{"gosubsTooDeep", "x = 1\nagain:\nGOSUB again\n", kErrCallDepth, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Output alternates 0 then 1 for each count: at every tick task 0 runs to its DELAY and then task
// 1 does.
TEST_F(VmApi, TasksRoundRobinWithinOneTick) {
    // Each task runs until it waits, in task order, at every tick.
    Load({{"main.bas", "RUNTASK 1, t1\n"
                       "FOR i = 1 TO 3\n  PRINT \"0:\"; i\n  DELAY 1\nNEXT\nEND\n"
                       "t1:\n"
                       "FOR j = 1 TO 3\n  PRINT \"1:\"; j\n  DELAY 1\nNEXT\n"}});
    RunUntilPausedOrDone();
    EXPECT_EQ("0:1\n1:1\n0:2\n1:2\n0:3\n1:3\n", sink.printed);
}

TEST_F(VmApi, ALongComputationYieldsAtTheSlice) {
    Load({{"main.bas", "DIM n\nWHILE 1\n  n = n + 1\nWEND\n"}});
    // Tick returns true when a task used its whole slice and could continue. With one statement
    // per loop pass, n cannot exceed sliceStatements.
    EXPECT_TRUE(vm.Tick()) << "a busy task reports that it could go on";
    double n = 0;
    ASSERT_EQ(0, vm.Evaluate("n", n));
    EXPECT_GT(n, 0);
    EXPECT_LE(n, vm.Config().sliceStatements); // one loop pass per statement here
}

TEST_F(VmApi, RunLabelStartsASubOrLabel) {
    Load({{"main.bas", "END\nhere:\nPRINT \"label\"\nEND\nSUB go\n  PRINT \"sub\"\nEND SUB\n"}},
         false);
    // RunLabel takes a task, a file index and a label or SUB name. Starting a second time in a
    // busy task gives kErrTaskBusy.
    ASSERT_EQ(0, vm.RunLabel(1, 0, "here"));
    ASSERT_EQ(0, vm.RunLabel(2, 0, "go"));
    EXPECT_EQ(kErrTaskBusy, vm.RunLabel(2, 0, "go"));
    EXPECT_EQ(kErrUnknownLabel, vm.RunLabel(3, 0, "nowhere"));
    RunUntilPausedOrDone();
    EXPECT_EQ("label\nsub\n", sink.printed);
}

// What PRINT writes for a number: whole numbers with every digit, others rounded at the fourth
// decimal from the exact binary value (ties as the binary value falls), never "-0".
TEST(FormatNumber, GoldenCases) {
    // For example, 1e23 prints its exact binary value 99999999999999991611392. 0.00015 is stored
    // just below the tie and gives 0.0001. -0.00004 rounds to zero and drops its sign, while
    // -0.00005 gives -0.0001.
    const struct {
        double value;
        const char* printed;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {2.0, "2"},
        {-3.0, "-3"},
        {0x1p53, "9007199254740992"},
        {0x1p53 + 2, "9007199254740994"},
        {-0x1p53, "-9007199254740992"},
        {0x1p63, "9223372036854775808"},
        {-0x1p63, "-9223372036854775808"},
        {0x1p64, "18446744073709551616"},
        {1e22, "10000000000000000000000"},
        {1e23, "99999999999999991611392"},
        {-1e300, "-1000000000000000052504760255204420248704468581108159154915854115511802457988908"
                 "195786371375080447864043704443832883878176942523235360430575644792184786706982848"
                 "387200926"
                 "575803737830233794788090059368953234970799945081119038967640880074652742780142494"
                 "579258788"
                 "820056842838115669472196386865459400540160"},
        {1.7976931348623157e308, "17976931348623157081452742373170435679807056752584499659891747680"
                                 "3157260780028538760589558"
                                 "63276687817154045895351438246423432132688946418276846754670353751"
                                 "6986049910576551282076245"
                                 "49009038932894407586850845513394230458323690322294816580855933212"
                                 "3348274797826204144723168"
                                 "738177180919299881250404026184124858368"},
        {2.5, "2.5000"},
        {-1.5, "-1.5000"},
        {0.1, "0.1000"},
        {1.0 / 3, "0.3333"},
        {0.00005, "0.0001"},
        {0.00015, "0.0001"},
        {0.00025, "0.0003"},
        {0.12345, "0.1235"},
        {1.23445, "1.2345"},
        {1.00005, "1.0001"},
        {-2.00005, "-2.0000"},
        {9.99995, "10.0000"},
        {999999.99995, "999999.9999"},
        {123456789012.5, "123456789012.5000"},
        {4503599627370495.5, "4503599627370495.5000"},
        {-0.00004, "0.0000"},
        {-0.00005, "-0.0001"},
        {-0.00001, "0.0000"},
        {1e-300, "0.0000"},
        {-1e-300, "0.0000"},
        {5e-324, "0.0000"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.printed, FormatNumber(c.value)) << c.value;
        std::string appended = "x";
        // AppendNumber must add the same text as FormatNumber after whatever the string already
        // holds.
        AppendNumber(appended, c.value);
        EXPECT_EQ(std::string("x") + c.printed, appended);
    }
}

} // namespace
} // namespace tvbasic::test
