// The debugger inside the VM: breakpoints, the four step modes, stack levels,
// locals, evaluation in the stopped task's context and the type query.
#include "VmFixture.h"

#include <cmath>
#include <cstring>

#include "tvbasic/ErrorCodes.h"

namespace tvbasic::test {
namespace {

// Zero-based lines are noted at the right.
const char* kMain = "DIM total\n"               // 0
                    "total = 0\n"               // 1
                    "FOR i = 1 TO 3\n"          // 2
                    "  total = add(total, i)\n" // 3
                    "NEXT\n"                    // 4
                    "PRINT \"total \"; total\n" // 5
                    "END\n"                     // 6
                    "SUB add(a, b)\n"           // 7
                    "  LOCAL c\n"               // 8
                    "  c = a + b\n"             // 9
                    "  RETURN c\n"              // 10
                    "END SUB\n";                // 11

using Debugger = VmFixture;

TEST_F(Debugger, BreakpointPausesProgramAndResumeHitsItAgain) {
    Load({{"main.bas", kMain}});
    // The file is named without its extension here, while other tests pass "main.bas"; both forms
    // are accepted.
    ASSERT_EQ(0, vm.AddBreakpoint("main", 3));
    RunUntilPausedOrDone();
    EXPECT_EQ(kStatePaused, vm.GetControllerState());
    // StopPauseTask reports which task hit the stop: task 0, the only one running.
    EXPECT_EQ(0, vm.StopPauseTask());
    EXPECT_EQ(kTaskPaused, vm.GetTaskState(0));
    EXPECT_EQ(3, Line(0));
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(1, i);
    vm.ResumeAll();
    RunUntilPausedOrDone();
    EXPECT_EQ(3, Line(0));
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(2, i);
    // With no breakpoints left, the last pass runs through and total becomes 1 + 2 + 3 = 6.
    vm.ClearBreakpoints();
    vm.ResumeAll();
    RunUntilPausedOrDone();
    EXPECT_FALSE(vm.AnyTaskActive());
    EXPECT_EQ("total 6\n", sink.printed);
}

TEST_F(Debugger, BreakpointInCalledSubShowsStackAndLocals) {
    Load({{"main.bas", kMain}});
    ASSERT_EQ(0, vm.AddBreakpoint("main.bas", 10));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    ASSERT_EQ(2, vm.StackDepth(0));
    StackLevelInfo outer, inner;
    ASSERT_TRUE(vm.GetStackLevel(0, 0, outer));
    ASSERT_TRUE(vm.GetStackLevel(0, 1, inner));
    EXPECT_EQ("", outer.subName);
    EXPECT_EQ(3, outer.line);
    // SUB names come back in upper case.
    EXPECT_EQ("ADD", inner.subName);
    EXPECT_EQ(10, inner.line);
    EXPECT_EQ(0, inner.fileIndex);
    // Locals come back with parameters first, then the LOCAL variables, each in declaration order:
    // A = total = 0, B = i = 1, C = 1.
    auto locals = vm.GetLocals(0, 1);
    ASSERT_EQ(3u, locals.size());
    EXPECT_EQ("A", locals[0].name);
    EXPECT_EQ(0, locals[0].value);
    EXPECT_EQ("B", locals[1].name);
    EXPECT_EQ(1, locals[1].value);
    EXPECT_EQ("C", locals[2].name);
    EXPECT_EQ(1, locals[2].value);
    // Main code has no locals; its variables are file variables.
    EXPECT_TRUE(vm.GetLocals(0, 0).empty());
    // A level beyond the top of the stack is refused.
    EXPECT_FALSE(vm.GetStackLevel(0, 2, inner));
}

TEST_F(Debugger, ABreakpointSetAgainAfterAPauseStopsTheNextTimeItsLineIsReached) {
    Load({{"main.bas", "FOR i = 1 TO 5\n" // 0
                       "  x = i\n"        // 1
                       "  DELAY 10\n"     // 2
                       "NEXT\n"}});       // 3
    vm.AddBreakpoint("main", 1);
    RunUntilPausedOrDone();
    ASSERT_EQ(1, Line(0)); // i = 1
    vm.DeleteBreakpoint("main", 1);
    vm.ResumeAll();
    vm.Tick(); // past line 1, waiting in DELAY
    vm.PauseAll();
    vm.AddBreakpoint("main", 1);
    vm.ResumeAll();
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(1, Line(0));
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(2, i) << "the breakpoint was passed once";
}

TEST_F(Debugger, EvaluationResolvesLocalsThenFileThenGlobals) {
    Load({{"main.bas", "GLOBAL g\n"
                       "DIM f\n"
                       "g = 7\n"
                       "f = 3\n"
                       "show(5)\n"
                       "SUB show(f)\n"
                       "  LOCAL k\n"
                       "  k = f * 2\n"
                       "  PRINT k\n"
                       "END SUB\n"},
          {"other.bas", "DIM f\nf = 99\n"}});
    vm.AddBreakpoint("main", 8);
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    std::string reply;
    ASSERT_EQ(0, vm.Execute("?f + k", reply)); // the parameter f shadows the file's f
    EXPECT_EQ("15\n", reply);
    ASSERT_EQ(0, vm.Execute("?g", reply));
    EXPECT_EQ("7\n", reply);
    // Another current file: its own f, no locals of the stopped call.
    ASSERT_EQ(0, vm.Execute("file_port=1", reply));
    double v = 0;
    ASSERT_EQ(0, vm.Evaluate("f", v));
    // Only main.bas was run, so other.bas's f was never assigned and reads 0.
    EXPECT_EQ(0, v); // other.bas never ran
    EXPECT_NE(0, vm.Execute("?k", reply));
    ASSERT_FALSE(reply.empty());
    // A failed lookup puts an error message in the reply, which must not start like a number.
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(reply[0])) || reply[0] == '-') << reply;
    ASSERT_EQ(0, vm.Execute("?g * 2, -0.25", reply));
    // Values after a comma are separated by a tab, and a non-integer prints with four decimals.
    EXPECT_EQ("14\t-0.2500\n", reply);
}

TEST_F(Debugger, CommandsCallingSubsPassBreakpoints) {
    Load({{"main.bas", kMain}});
    vm.AddBreakpoint("main", 3);
    vm.AddBreakpoint("main", 9); // inside add()
    RunUntilPausedOrDone();
    ASSERT_EQ(0, vm.StopPauseTask());
    std::string reply;
    ASSERT_EQ(0, vm.Execute("?add(40, 2)", reply));
    EXPECT_EQ("42\n", reply);
    // The paused task and its line stay as they were before the command ran.
    EXPECT_EQ(0, vm.StopPauseTask()) << "the watch must not become the stopped task";
    EXPECT_EQ(3, Line(0));
}

TEST_F(Debugger, TypeQuery) {
    Load({{"main.bas", "DIM arr(3)\n"
                       "x = 4.5\n"
                       "arr(0) = 2\n"
                       "lbl:\n"
                       "PRINT sq(x)\n"
                       "SUB sq(v)\n"
                       "  RETURN v * v\n"
                       "END SUB\n"}});
    // No breakpoint is set, so the program runs to its end before the queries.
    RunUntilPausedOrDone();
    int type = 0;
    double value = 0;
    // Each query takes a name and a file index, and fills in a type code and a value.
    ASSERT_EQ(0, vm.GetStringType("x", 0, type, value));
    EXPECT_EQ(2, type);
    EXPECT_EQ(4.5, value);
    // Names are matched without regard to case; for this array the value returned is 2, the value
    // stored in arr(0).
    ASSERT_EQ(0, vm.GetStringType("ARR", 0, type, value));
    EXPECT_EQ(2, type);
    EXPECT_EQ(2, value);
    // `speed` is never declared by the program, yet the query answers with type 4.
    ASSERT_EQ(0, vm.GetStringType("speed", 0, type, value));
    EXPECT_EQ(4, type);
    // The SUB and the label both come back as type 3.
    ASSERT_EQ(0, vm.GetStringType("sq", 0, type, value));
    EXPECT_EQ(3, type);
    ASSERT_EQ(0, vm.GetStringType("lbl", 0, type, value));
    EXPECT_EQ(3, type);
    ASSERT_EQ(0, vm.GetStringType("vr", 0, type, value));
    EXPECT_EQ(2, type);
    // A name with no meaning at all is refused with a nonzero return.
    EXPECT_NE(0, vm.GetStringType("nothing", 0, type, value));
}

// The four step modes, each from a breakpoint on the call line 3.
struct StepCase {
    const char* name;
    int mode;
    // toLine is -1 in the cases that do not use it.
    int toLine; // for mode 4
    // wantDepth is the stack depth after the step: 1 in main code, 2 inside add().
    int wantDepth;
    int wantLine;
};

class StepModes : public VmFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepModes, EndsWhereTheModeSays) {
    const StepCase& c = GetParam();
    Load({{"main.bas", kMain}});
    vm.AddBreakpoint("main", 3);
    RunUntilPausedOrDone();
    ASSERT_EQ(3, Line(0));
    vm.ClearBreakpoints();
    ASSERT_EQ(0, vm.Step(0, c.mode, 0, c.toLine));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(0, vm.StopPauseTask());
    EXPECT_EQ(c.wantDepth, vm.StackDepth(0));
    EXPECT_EQ(c.wantLine, Line(0));
}

INSTANTIATE_TEST_SUITE_P(Debugger, StepModes,
                         ::testing::Values(StepCase{"into", kStepInto, -1, 2, 9},
                                           // over the call to the NEXT line
                                           StepCase{"over", kStepOver, -1, 1, 4},
                                           StepCase{"toLine", kStepToLine, 5, 1, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Debugger, StepOutReturnsToTheCaller) {
    Load({{"main.bas", kMain}});
    vm.AddBreakpoint("main", 9);
    RunUntilPausedOrDone();
    ASSERT_EQ(2, vm.StackDepth(0));
    vm.ClearBreakpoints();
    ASSERT_EQ(0, vm.Step(0, kStepOut));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(1, vm.StackDepth(0));
    // The first statement after the calling one: NEXT of the same pass.
    EXPECT_EQ(4, Line(0));
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(1, i);
}

TEST_F(Debugger, StepOverAtTheEndOfASubGoesToTheCaller) {
    Load({{"main.bas", kMain}});
    // The stop is at RETURN c, the last statement of the SUB.
    vm.AddBreakpoint("main", 10);
    RunUntilPausedOrDone();
    vm.ClearBreakpoints();
    ASSERT_EQ(0, vm.Step(0, kStepOver));
    RunUntilPausedOrDone();
    // RETURN c leaves the SUB: the next line reached is in main code.
    EXPECT_EQ(1, vm.StackDepth(0));
}

TEST_F(Debugger, BreakpointInSecondTaskPausesEveryTaskAndStepKeepsOthersPaused) {
    // Task 0 loops forever, incrementing a, while task 1 runs the code from label `second`.
    Load({{"main.bas",
           "DIM a, b\n"          // 0
           "RUNTASK 1, second\n" // 1
           "WHILE 1\n"           // 2
           "  a = a + 1\n"       // 3
           "WEND\n"              // 4
           "second:\n"           // 5
           "  b = 1\n"           // 6
           "  b = b + 1\n"       // 7
           "  b = b + 1\n"       // 8
           "  END\n"}});         // 9
    vm.AddBreakpoint("main", 7);
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    // The stop comes from task 1, but both tasks are paused.
    EXPECT_EQ(1, vm.StopPauseTask());
    EXPECT_EQ(kTaskPaused, vm.GetTaskState(0));
    EXPECT_EQ(kTaskPaused, vm.GetTaskState(1));
    EXPECT_EQ(7, Line(1));
    double a1 = 0, a2 = 0, b = 0;
    ASSERT_EQ(0, vm.Evaluate("a", a1));
    // Ticks while paused must not advance task 0, so a keeps the value read before them.
    for (int i = 0; i < 10; ++i) {
        vm.Tick();
    }
    ASSERT_EQ(0, vm.Evaluate("a", a2));
    EXPECT_EQ(a1, a2) << "task 0 ran while the program was paused";
    ASSERT_EQ(0, vm.Step(1, kStepInto));
    RunUntilPausedOrDone();
    EXPECT_EQ(8, Line(1));
    EXPECT_EQ(1, vm.StopPauseTask());
    ASSERT_EQ(0, vm.Evaluate("a", a2));
    EXPECT_EQ(a1, a2) << "task 0 ran during the step of task 1";
    ASSERT_EQ(0, vm.Evaluate("b", b));
    EXPECT_EQ(2, b);
}

TEST_F(Debugger, StackAndLocalsAtDepth) {
    Load({{"main.bas",
           "PRINT down(5)\n"            // 0
           "SUB down(n)\n"              // 1
           "  LOCAL twice\n"            // 2
           "  twice = n * 2\n"          // 3
           "  IF n = 1 THEN RETURN 0\n" // 4
           "  RETURN down(n - 1)\n"     // 5
           "END SUB\n"}});
    vm.AddBreakpoint("main", 4);
    // Stop at the innermost call: n = 1.
    for (int k = 0; k < 5; ++k) {
        RunUntilPausedOrDone();
        if (vm.StackDepth(0) == 6) {
            break;
        }
        vm.ResumeAll();
    }
    ASSERT_EQ(6, vm.StackDepth(0));
    for (int level = 1; level <= 5; ++level) {
        StackLevelInfo info;
        ASSERT_TRUE(vm.GetStackLevel(0, level, info));
        EXPECT_EQ("DOWN", info.subName);
        EXPECT_EQ(level == 5 ? 4 : 5, info.line) << "level " << level;
        auto locals = vm.GetLocals(0, level);
        ASSERT_EQ(2u, locals.size());
        // The parameter n comes first in the locals: level L holds n = 6 - L, and TWICE holds
        // twice that.
        EXPECT_EQ(6 - level, locals[0].value);
        EXPECT_EQ("TWICE", locals[1].name);
        EXPECT_EQ((6 - level) * 2, locals[1].value);
    }
    double n = 0;
    // Evaluate sees the innermost call, where n = 1.
    ASSERT_EQ(0, vm.Evaluate("n", n));
    EXPECT_EQ(1, n);
}

// Task 0 counts in main.bas; task 1 runs other.bas, which calls a GLOBAL SUB
// of main.bas. Used to check that one task is debugged while the other stays
// paused, across files.
const char* kCounter = "GLOBAL SUB scaled(v)\n" // 0
                       "  LOCAL r\n"            // 1
                       "  r = v * 10\n"         // 2
                       "  RETURN r\n"           // 3
                       "END SUB\n"              // 4
                       "DIM a\n"                // 5
                       "RUN \"other\", 1\n"     // 6
                       "WHILE 1\n"              // 7
                       "  a = a + 1\n"          // 8
                       "WEND\n";                // 9
// Task 1 runs this file: b goes 1, then scaled(1) = 10, then 11, then 12.
const char* kOther = "DIM b\n"                  // 0
                     "b = 1\n"                  // 1
                     "b = scaled(b)\n"          // 2
                     "b = b + 1\n"              // 3
                     "b = b + 1\n"              // 4
                     "END\n";                   // 5

class TwoTasks : public VmFixture {
protected:
    // Each test starts with both files loaded, and main.bas starts other.bas as task 1.
    void SetUp() override { Load({{"main.bas", kCounter}, {"other.bas", kOther}}); }
    // Counter reads task 0's count a; StepTask1 compares it before and after each step.
    double Counter() {
        double a = 0;
        EXPECT_EQ(0, vm.Evaluate("a", a));
        return a;
    }
    // Runs the step and checks that task 0 did not move meanwhile.
    void StepTask1(int mode, int file = -1, int line = -1) {
        double before = Counter();
        ASSERT_EQ(0, vm.Step(1, mode, file, line));
        // The small tick limit keeps a step that never stops from running the endless task 0 for
        // long.
        RunUntilPausedOrDone(1000);
        ASSERT_EQ(kStatePaused, vm.GetControllerState());
        EXPECT_EQ(1, vm.StopPauseTask());
        EXPECT_EQ(kTaskPaused, vm.GetTaskState(0));
        EXPECT_EQ(before, Counter()) << "task 0 ran during the step of task 1";
    }
};

TEST_F(TwoTasks, BreakpointInASubCalledBySecondTask) {
    ASSERT_EQ(0, vm.AddBreakpoint("main", 3));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(1, vm.StopPauseTask());
    EXPECT_EQ(kTaskPaused, vm.GetTaskState(0));
    ASSERT_EQ(2, vm.StackDepth(1));
    EXPECT_EQ(1, vm.StackDepth(0));
    StackLevelInfo caller, sub;
    ASSERT_TRUE(vm.GetStackLevel(1, 0, caller));
    ASSERT_TRUE(vm.GetStackLevel(1, 1, sub));
    EXPECT_EQ("", caller.subName);
    EXPECT_EQ(1, caller.fileIndex);
    EXPECT_EQ(2, caller.line);
    EXPECT_EQ("SCALED", sub.subName);
    EXPECT_EQ(0, sub.fileIndex);
    EXPECT_EQ(3, sub.line);
    auto locals = vm.GetLocals(1, 1);
    ASSERT_EQ(2u, locals.size());
    EXPECT_EQ("V", locals[0].name);
    EXPECT_EQ(1, locals[0].value);
    EXPECT_EQ("R", locals[1].name);
    EXPECT_EQ(10, locals[1].value);
    // The stopped task's call is in main.bas, the current file: its locals
    // come first, then main.bas's file variables.
    std::string reply;
    ASSERT_EQ(0, vm.Execute("?r + v, a >= 0", reply));
    // r + v is 10 + 1 = 11, and the true comparison prints as -1.
    EXPECT_EQ("11\t-1\n", reply);
    int type = 0;
    double value = 0;
    // From file 0, where the stopped call's SUB lives, the local r is visible with its value 10.
    ASSERT_EQ(0, vm.GetStringType("r", 0, type, value));
    EXPECT_EQ(2, type);
    EXPECT_EQ(10, value);
    EXPECT_NE(0, vm.GetStringType("r", 1, type, value)) << "the local is not seen from other.bas";
}

TEST_F(TwoTasks, EachStepModeMovesOnlyTheSteppedTask) {
    ASSERT_EQ(0, vm.AddBreakpoint("other", 2));
    RunUntilPausedOrDone();
    ASSERT_EQ(1, vm.StopPauseTask());
    vm.ClearBreakpoints();

    // Stepping into the call crosses into main.bas, file 0.
    StepTask1(kStepInto); // into the SUB of the other file
    EXPECT_EQ(2, vm.StackDepth(1));
    EXPECT_EQ(0, vm.GetTaskInfo(1).fileIndex);
    EXPECT_EQ(2, Line(1)); // LOCAL declares, the first statement is line 2

    StepTask1(kStepOut); // back in other.bas, at the statement after the call
    EXPECT_EQ(1, vm.StackDepth(1));
    EXPECT_EQ(1, vm.GetTaskInfo(1).fileIndex);
    EXPECT_EQ(3, Line(1));

    StepTask1(kStepOver);
    EXPECT_EQ(4, Line(1));

    StepTask1(kStepToLine, 1, 5); // run to other.bas line 5
    EXPECT_EQ(5, Line(1));
    double b = 0;
    std::string reply;
    // b is a file variable of other.bas, so that file is made current before reading it.
    ASSERT_EQ(0, vm.Execute("file_port=1", reply));
    ASSERT_EQ(0, vm.Evaluate("b", b));
    EXPECT_EQ(12, b);

    // Once resumed, task 1 runs its END and stops, while task 0 keeps running.
    vm.ResumeAll();
    for (int i = 0; i < 10; ++i) {
        vm.Tick();
    }
    EXPECT_EQ(kTaskStopped, vm.GetTaskState(1));
    EXPECT_EQ(kTaskRunning, vm.GetTaskState(0));
}

TEST_F(TwoTasks, RunToALineInAnotherFile) {
    ASSERT_EQ(0, vm.AddBreakpoint("other", 1));
    RunUntilPausedOrDone();
    ASSERT_EQ(1, vm.StopPauseTask());
    vm.ClearBreakpoints();
    StepTask1(kStepToLine, 0, 3); // RETURN r in main.bas, reached through the call
    EXPECT_EQ(2, vm.StackDepth(1));
    EXPECT_EQ(0, vm.GetTaskInfo(1).fileIndex);
    EXPECT_EQ(3, Line(1));
}

TEST_F(Debugger, StepOverARecursiveCallStaysOnItsLevel) {
    Load({{"main.bas", "PRINT fact(4)\n"             // 0
                       "SUB fact(n)\n"               // 1
                       "  IF n <= 1 THEN RETURN 1\n" // 2
                       "  r = n * fact(n - 1)\n"     // 3
                       "  RETURN r\n"                // 4
                       "END SUB\n"}});               // 5
    vm.AddBreakpoint("main", 3);
    RunUntilPausedOrDone();
    ASSERT_EQ(2, vm.StackDepth(0));
    vm.ClearBreakpoints();
    ASSERT_EQ(0, vm.Step(0, kStepOver));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(2, vm.StackDepth(0)) << "the step stopped inside the recursion";
    EXPECT_EQ(4, Line(0));
    double r = 0;
    ASSERT_EQ(0, vm.Evaluate("r", r));
    // r is not LOCAL, so every call writes the same variable; this level writes it last, with r =
    // 4 * fact(3) = 4 * 6 = 24.
    EXPECT_EQ(24, r);
}

TEST_F(Debugger, StepOverStopsAtABreakpointInsideTheCall) {
    Load({{"main.bas", kMain}});
    vm.AddBreakpoint("main", 3);
    RunUntilPausedOrDone();
    vm.DeleteBreakpoint("main", 3);
    // The breakpoint moves from the calling line into add(), at RETURN c.
    vm.AddBreakpoint("main", 10);
    ASSERT_EQ(0, vm.Step(0, kStepOver));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(2, vm.StackDepth(0));
    EXPECT_EQ(10, Line(0));
}

TEST_F(Debugger, AProgramStartedAfterASteppedTaskEndedRuns) {
    Load({{"main.bas", "PRINT \"a\"\nEND\n"}});
    vm.AddBreakpoint("main", 1);
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    vm.ClearBreakpoints();
    ASSERT_EQ(0, vm.Step(0, kStepInto)); // END: the task ends, nothing to stop at
    RunUntilPausedOrDone();
    EXPECT_FALSE(vm.AnyTaskActive());
    EXPECT_EQ(kStateIdle, vm.GetControllerState());
    std::string reply;
    // The program started after the step runs normally and prints "a" a second time.
    ASSERT_EQ(0, vm.Execute("RUN \"main\", 0", reply));
    EXPECT_EQ(kTaskRunning, vm.GetTaskState(0));
    RunUntilPausedOrDone();
    EXPECT_EQ("a\na\n", sink.printed);
}

TEST_F(Debugger, BreakpointTableHasALimit) {
    Load({{"main.bas", kMain}}, false);
    for (int i = 0; i < vm.Config().maxBreakpoints; ++i) {
        ASSERT_EQ(0, vm.AddBreakpoint("main", i));
    }
    // Once the table is full, a new line is refused.
    EXPECT_EQ(kErrBreakpointsFull, vm.AddBreakpoint("main", 1000));
    // Adding a breakpoint that already exists succeeds and uses no slot.
    EXPECT_EQ(0, vm.AddBreakpoint("main", 0)) << "an existing breakpoint is not added twice";
    vm.DeleteBreakpoint("main", 0);
    // Deleting one breakpoint frees the slot for another.
    EXPECT_EQ(0, vm.AddBreakpoint("main", 1000));
}

// A breakpoint asked for on a line without code goes where the program can
// stop: the next line of its file that starts a statement.
TEST_F(Debugger, PlacedBreakpointsGoToTheNextLineWithCode) {
    Load({{"main.bas", kMain}, {"other.bas", "\n' note\nPRINT 1\n"}});
    struct Case {
        std::string_view file;
        int line;
        int code;
        int placed;
    } cases[] = {
        {"main", 3, kOk, 3},     // a statement starts there
        {"MAIN.BAS", 7, kOk, 9}, // SUB header: its first statement
        {"main", 8, kOk, 9},     // LOCAL declares
        {"main", 40, kOk, -1},   // past the end: kept, never stops
        {"other", 0, kOk, 2},    // lines of the file asked for only
        {"nosuch", 1, kErrUnknownFile, -1},
        {"", 1, kErrUnknownFile, -1},
        {"../main", 1, kErrUnknownFile, -1},
        {std::string_view("main\0x", 6), 1, kErrUnknownFile, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.line));
        // placed starts at 99 so the test can tell that every call writes it, even a refusal.
        int placed = 99;
        EXPECT_EQ(c.code, vm.PlaceBreakpoint(c.file, c.line, placed));
        EXPECT_EQ(c.placed, placed);
    }
    // The placed breakpoint is the one that stops, and deleting it there removes it.
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(3, Line(0));
    // A breakpoint is deleted by its placed line, not the line that was asked for.
    vm.DeleteBreakpoint("main", 3);
    vm.ResumeAll();
    RunUntilPausedOrDone();
    EXPECT_EQ(9, Line(0));
    vm.DeleteBreakpoint("main", 9);
    vm.ResumeAll();
    RunUntilPausedOrDone();
    EXPECT_FALSE(vm.AnyTaskActive()) << "the breakpoint on line 40 never stops";
}

TEST_F(Debugger, PlacingNeedsALoadedProgram) {
    int placed = 99;
    // With nothing loaded, no file name is known, and placed is still set to -1.
    EXPECT_EQ(kErrUnknownFile, vm.PlaceBreakpoint("main", 0, placed));
    EXPECT_EQ(-1, placed);
}

TEST_F(Debugger, StepModeOutOfRangeIsRefused) {
    Load({{"main.bas", kMain}});
    // Mode 7 is refused as a bad step mode, and task 99 as a bad task.
    EXPECT_EQ(kErrBadStepMode, vm.Step(0, 7));
    EXPECT_EQ(kErrBadTask, vm.Step(99, kStepInto));
}

// Conditions and hit counts: the values of i at each stop of a loop of eight
// passes, the breakpoint on the loop's body (line 3) or in the SUB (line 9).
const char* kLoop = "DIM total\n"           // 0
                    "DIM arr(3)\n"          // 1
                    "FOR i = 1 TO 8\n"      // 2
                    "  total = total + i\n" // 3
                    "  total = twice(i)\n"  // 4
                    "NEXT\n"                // 5
                    "END\n"                 // 6
                    "SUB twice(a)\n"        // 7
                    "  LOCAL b\n"           // 8
                    "  b = a * 2\n"         // 9
                    "  RETURN b\n"          // 10
                    "END SUB\n";            // 11

struct ConditionCase {
    const char* name;
    int line;
    const char* condition;
    // A count of 0 stops on every pass where the condition holds; a count of N stops only on the
    // Nth such pass. An empty condition holds on every pass.
    int hitCount;
    std::vector<double> stopsAt; // i at each stop
};

class ConditionalBreakpoints : public VmFixture,
                               public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionalBreakpoints, StopOnlyWhereConditionAndCountAgree) {
    const ConditionCase& c = GetParam();
    Load({{"main.bas", kLoop}});
    std::string message;
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", c.line, c.condition, c.hitCount, &message))
        << message;
    std::vector<double> stops;
    // The guard bounds the loop in case a condition stops more often than expected.
    for (int guard = 0; guard < 20; ++guard) {
        RunUntilPausedOrDone();
        if (vm.GetControllerState() != kStatePaused) {
            break;
        }
        EXPECT_EQ(c.line, Line(0));
        double i = 0;
        // The message string is reused to receive the reply.
        vm.Execute("file_port=0", message);
        // i is a file variable: read it globally also from inside the SUB.
        ASSERT_EQ(0, vm.Evaluate("i", i));
        stops.push_back(i);
        vm.ResumeAll();
    }
    // For "i > 2" with a count of 3, the condition holds from pass 3 on, so the third such pass is
    // i = 5. For "i AND 2", the stops are the passes where bit 1 of i is set.
    EXPECT_EQ(c.stopsAt, stops);
    EXPECT_FALSE(vm.AnyTaskActive());
    EXPECT_TRUE(sink.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Debugger, ConditionalBreakpoints,
    ::testing::Values(
        ConditionCase{"FifthPassByCondition", 3, "i = 5", 0, {5}},
        ConditionCase{"FifthPassByHitCount", 3, "", 5, {5}},
        ConditionCase{"ConditionTrueTwice", 3, "i > 6", 0, {7, 8}},
        ConditionCase{"CountOfPassesWhereItHolds", 3, "i > 2", 3, {5}},
        ConditionCase{"LocalsOfTheSub", 9, "a * 10 + b = 30", 0, {3}},
        ConditionCase{"NeverTrue", 3, "total < 0", 0, {}},
        ConditionCase{"CountBeyondThePasses", 3, "", 9, {}},
        ConditionCase{"NoConditionNoCount", 4, "", 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        // ANDs of comparisons, read comparison by comparison.
        ConditionCase{"EveryComparisonHolds", 3, "i > 2 AND i < 5 AND total >= 0", 0, {3, 4}},
        ConditionCase{"ComparisonsOfLocals", 9, "a >= 2 AND a <= 3", 0, {2, 3}},
        ConditionCase{"ComparisonsOfExpressions", 3, "i * 2 = 8 AND 3 < i", 0, {4}},
        ConditionCase{"AConstantComparison", 3, "1 < 2 AND i = 3", 0, {3}},
        ConditionCase{"ComparisonsAndACount", 3, "i > 1 AND i <> 4", 3, {5}},
        ConditionCase{"BitwiseAndOfNumbers", 3, "i AND 2", 0, {2, 3, 6, 7}},
        // ORs of comparisons, read until one holds.
        ConditionCase{"EitherComparison", 3, "i = 2 OR i = 7", 0, {2, 7}},
        ConditionCase{"NeitherComparisonHolds", 3, "i < 0 OR total < 0", 0, {}},
        ConditionCase{"AnyOfThreeComparisons", 3, "i = 1 OR i = 4 OR total = 10", 0, {1, 4, 6}},
        ConditionCase{"EitherComparisonOfLocals", 9, "a = 2 OR a >= 7", 0, {2, 7, 8}},
        ConditionCase{"EitherComparisonOfExpressions", 3, "i * 2 = 8 OR 3 > i", 0, {1, 2, 4}},
        ConditionCase{"AConstantComparisonOrAnother", 3, "1 > 2 OR i = 3", 0, {3}},
        ConditionCase{"EitherComparisonAndACount", 3, "i < 3 OR i > 6", 3, {7}},
        ConditionCase{"BitwiseOrOfNumbers", 3, "i - 3 OR i - 3", 0, {1, 2, 4, 5, 6, 7, 8}},
        ConditionCase{"AndsJoinedByOr", 3, "i > 1 AND i < 3 OR i = 8", 0, {2, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadConditionCase {
    const char* name;
    const char* condition;
    int code;
    // messageHas is text the refusal message must contain.
    const char* messageHas;
};

class BadConditions : public VmFixture, public ::testing::WithParamInterface<BadConditionCase> {};

TEST_P(BadConditions, AreRefusedWithTheCompilersMessageAndChangeNothing) {
    const BadConditionCase& c = GetParam();
    Load({{"main.bas", kLoop}}, false);
    // A breakpoint without a condition exists first, so the test can show that a refused condition
    // leaves it unchanged.
    ASSERT_EQ(0, vm.AddBreakpoint("main", 3));
    std::string message;
    EXPECT_EQ(c.code, vm.SetBreakpointCondition("main", 3, c.condition, 0, &message));
    EXPECT_NE(std::string::npos, message.find(c.messageHas)) << message;
    EXPECT_NE(std::string::npos, message.find("file:\"main.bas\" line:4")) << message;
    // The breakpoint stays as it was: it stops on the first pass.
    ASSERT_EQ(0, vm.RunFile(0, 0));
    RunUntilPausedOrDone();
    EXPECT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(3, Line(0));
}

INSTANTIATE_TEST_SUITE_P(
    Debugger, BadConditions,
    ::testing::Values(BadConditionCase{"Syntax", "i = = 5", kErrSyntax, "ERROR 2"},
                      BadConditionCase{"UnknownName", "nosuch > 1", kErrUnknownWord, "NOSUCH"},
                      BadConditionCase{"SubCall", "twice(i) > 4", kErrUnknownStatement,
                                       "SUB calls not allowed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Debugger, AConditionFailingAtRunTimeStopsAndSaysWhyWithoutAnError) {
    Load({{"main.bas", kLoop}});
    // DIM arr(3) makes arr(3) past the end, so the condition reads fine on passes 1 and 2 and
    // fails on pass 3.
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 3, "arr(i) > 0", 0));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(3, Line(0));
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(3, i) << "arr(1) and arr(2) read fine and were 0";
    // A failing condition stops the task as if it held, and writes its reason to the printed
    // output, not to the errors.
    EXPECT_NE(std::string::npos, sink.printed.find("breakpoint condition failed: ERROR 3012"))
        << sink.printed;
    // The file is named as compile messages name it.
    EXPECT_NE(std::string::npos, sink.printed.find(", file:\"main.bas\" line:4\n")) << sink.printed;
    EXPECT_TRUE(sink.errors.empty());
    // With the breakpoint cleared, the program finishes, and the failed condition leaves no
    // runtime error behind.
    vm.ClearBreakpoints();
    vm.ResumeAll();
    RunUntilPausedOrDone();
    EXPECT_FALSE(vm.AnyTaskActive());
    EXPECT_TRUE(sink.errors.empty());
}

// A condition fails where its whole expression would: a comparison that
// cannot fail and is false does not hide a later one that fails.
struct FailingConditionCase {
    const char* name;
    const char* condition;
    double stopsAt; // i
    // code is the error whose text must follow "breakpoint condition failed: ".
    int code;
};

class FailingConditions : public VmFixture,
                          public ::testing::WithParamInterface<FailingConditionCase> {};

TEST_P(FailingConditions, StopAtTheFirstPassWhereTheExpressionFails) {
    const FailingConditionCase& c = GetParam();
    Load({{"main.bas", kLoop}});
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 3, c.condition, 0));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(c.stopsAt, i);
    EXPECT_NE(std::string::npos,
              sink.printed.find("breakpoint condition failed: " + ErrorText(c.code)))
        << sink.printed;
    EXPECT_TRUE(sink.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Debugger, FailingConditions,
    ::testing::Values(FailingConditionCase{"IndexAfterAFalseComparison", "i > 5 AND arr(i) > 0", 3,
                                           kErrIndexOutOfRange},
                      FailingConditionCase{"IndexBeforeAComparison", "arr(i) >= 0 AND i > 5", 3,
                                           kErrIndexOutOfRange},
                      FailingConditionCase{"DivisionAmongComparisons",
                                           "i < 0 AND total / (i - 1) > 0 AND i > 0", 1,
                                           kErrDivisionByZero},
                      FailingConditionCase{"IndexAfterAComparisonNotHolding", "i > 5 OR arr(i) > 0",
                                           3, kErrIndexOutOfRange},
                      FailingConditionCase{"DivisionAmongComparisonsOfAnOr",
                                           "i < 0 OR total / (i - 1) > 0 OR i > 0", 1,
                                           kErrDivisionByZero}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Debugger, AConditionFailingInASubStopsThereAndTheCallGoesOnIntact) {
    Load({{"main.bas", kLoop}});
    // a * 0 keeps the value 0 but makes the condition read the parameter a; at a = 3, arr(a) is
    // past the end.
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 9, "a * 0 + arr(a) > 0", 0));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(9, Line(0));
    ASSERT_EQ(2, vm.StackDepth(0));
    auto locals = vm.GetLocals(0, 1);
    ASSERT_EQ(2u, locals.size());
    EXPECT_EQ(3, locals[0].value) << "a: arr(3) is past the end";
    EXPECT_NE(std::string::npos, sink.printed.find("breakpoint condition failed: ERROR 3012"))
        << sink.printed;
    vm.ClearBreakpoints();
    vm.ResumeAll();
    RunUntilPausedOrDone();
    EXPECT_FALSE(vm.AnyTaskActive());
    EXPECT_TRUE(sink.errors.empty());
    double total = 0;
    ASSERT_EQ(0, vm.Evaluate("total", total));
    // After the last pass, total = twice(8) = 16, which shows every call still returned its value.
    EXPECT_EQ(16, total) << "the calls after the failed condition returned their values";
}

TEST_F(Debugger, StepsPassALineWhoseConditionIsFalseLikeAnyOther) {
    Load({{"main.bas", kLoop}});
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 3, "i = 2", 0));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    for (int expected : {4, 5, 3, 4}) {
        ASSERT_EQ(0, vm.Step(0, kStepOver));
        RunUntilPausedOrDone(1000);
        ASSERT_EQ(kStatePaused, vm.GetControllerState());
        EXPECT_EQ(expected, Line(0));
    }
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(3, i);
    vm.ResumeAll();
    RunUntilPausedOrDone();
    EXPECT_FALSE(vm.AnyTaskActive()) << "the condition holds on no later pass";
    double total = 0;
    ASSERT_EQ(0, vm.Evaluate("total", total));
    EXPECT_EQ(16, total);
}

// Two tasks call the same SUB, task 0 endlessly with 1, task 1 once with 2.
const char* kShared = "GLOBAL SUB f(v)\n"  // 0
                      "  LOCAL r\n"        // 1
                      "  r = v + 1\n"      // 2
                      "  RETURN r\n"       // 3
                      "END SUB\n"          // 4
                      "DIM a\n"            // 5
                      "RUN \"other\", 1\n" // 6
                      "WHILE 1\n"          // 7
                      "  a = a + f(1)\n"   // 8
                      "WEND\n";            // 9
const char* kSharedOther = "DIM b\n"       // 0
                           "b = f(2)\n"    // 1
                           "END\n";        // 2

TEST_F(Debugger, AConditionOnASharedSubStopsOnlyTheTaskForWhichItHolds) {
    Load({{"main.bas", kShared}, {"other.bas", kSharedOther}});
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 3, "r = 3", 0));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    EXPECT_EQ(1, vm.StopPauseTask());
    ASSERT_EQ(2, vm.StackDepth(1));
    EXPECT_EQ(2, vm.GetLocals(1, 1)[0].value);
    double a = 0;
    ASSERT_EQ(0, vm.Evaluate("a", a));
    // Each pass of task 0 adds f(1) = 2, so a stays even.
    EXPECT_EQ(0, std::fmod(a, 2)) << "task 0 passed the line with r = 2 and went on";
    vm.ResumeAll();
    for (int i = 0; i < 10; ++i) {
        vm.Tick();
    }
    EXPECT_EQ(kTaskStopped, vm.GetTaskState(1));
    EXPECT_EQ(kTaskRunning, vm.GetTaskState(0));
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(Debugger, AConditionPreparedForAProgramSinceReplacedIsRefusedAndChangesNothing) {
    Load({{"main.bas", kLoop}}, false);
    auto first = vm.LoadedProgram();
    PreparedBreakpoint stale, current;
    // The prepared condition is compiled against the program it was given, which CompiledFor
    // returns.
    ASSERT_EQ(0, Vm::PrepareBreakpointCondition(first, "main", 3, "i = 2", 0, stale));
    EXPECT_EQ(first.get(), stale.CompiledFor());
    Load({{"main.bas", kLoop}}, false); // the same text, another program
    // A condition compiled for a program that has since been replaced is refused, and no
    // breakpoint is set.
    EXPECT_EQ(kErrUnknownWord, vm.SetBreakpointCondition(std::move(stale)));
    ASSERT_EQ(0, vm.RunFile(0, 0));
    RunUntilPausedOrDone();
    EXPECT_FALSE(vm.AnyTaskActive()) << "no breakpoint was set";

    ASSERT_EQ(0,
              Vm::PrepareBreakpointCondition(vm.LoadedProgram(), "main", 3, "i = 2", 0, current));
    ASSERT_EQ(0, vm.SetBreakpointCondition(std::move(current)));
    ASSERT_EQ(0, vm.RunFile(0, 0));
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(2, i);
}

TEST_F(Debugger, ConditionsCompiledAheadForTheNextProgramAreTakenByItsLoad) {
    Load({{"main.bas", kLoop}}, false);
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 3, "i = 2", 0));
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 4, "i = 5", 0));
    // ConditionsToCompile returns the conditions set so far, one for each line.
    auto conditions = vm.ConditionsToCompile();
    ASSERT_EQ(2u, conditions.size());
    // The next program's variables lie elsewhere: a condition compiled for
    // the old one would read the wrong ones.
    std::string shifted = std::string("DIM pad1, pad2, total\n") + (std::strchr(kLoop, '\n') + 1);
    auto next = Compile({{"main.bas", FileType::Basic, shifted, 0}});
    ASSERT_TRUE(next.ok()) << next.error.Message();
    // Both conditions are compiled against the next program before it is loaded.
    Vm::CompileConditions(next.program, conditions);
    EXPECT_EQ(next.program.get(), conditions[0].CompiledFor());
    // Changed after it was taken: compiled by the load instead.
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 3, "i = 3", 0));
    vm.Load(next.program, std::move(conditions));
    ASSERT_EQ(0, vm.RunFile(0, 0));
    std::vector<std::pair<int, double>> stops; // line, i
    // The guard of five stops ends the loop even if more stops occur than expected.
    for (int guard = 0; guard < 5; ++guard) {
        RunUntilPausedOrDone();
        if (vm.GetControllerState() != kStatePaused) {
            break;
        }
        double i = 0;
        ASSERT_EQ(0, vm.Evaluate("i", i));
        stops.emplace_back(Line(0), i);
        vm.ResumeAll();
    }
    EXPECT_EQ((std::vector<std::pair<int, double>>{{3, 3}, {4, 5}}), stops);
}

TEST_F(Debugger, LoadingTheSameProgramAgainKeepsConditionsAndRestartsTheCount) {
    Load({{"main.bas", kLoop}}, false);
    // "i > 1" with a count of 2 holds from pass 2 on, so the second such pass is i = 3.
    ASSERT_EQ(0, vm.SetBreakpointCondition("main", 3, "i > 1", 2));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(0, vm.RunFile(0, 0));
        RunUntilPausedOrDone();
        ASSERT_EQ(kStatePaused, vm.GetControllerState());
        double i = 0;
        ASSERT_EQ(0, vm.Evaluate("i", i));
        EXPECT_EQ(3, i);
        // Reloading the same program keeps the condition but resets its count, so the next run
        // again stops at i = 3.
        vm.Load(vm.LoadedProgram());
    }
}

TEST_F(Debugger, AConditionSetBeforeTheProgramIsCompiledWhenItLoads) {
    std::string message;
    // With no program loaded yet, the condition is kept and compiled when main.bas loads.
    ASSERT_EQ(0, vm.SetBreakpointCondition("main.bas", 3, "i = 2", 0, &message)) << message;
    Load({{"main.bas", kLoop}});
    RunUntilPausedOrDone();
    ASSERT_EQ(kStatePaused, vm.GetControllerState());
    double i = 0;
    ASSERT_EQ(0, vm.Evaluate("i", i));
    EXPECT_EQ(2, i);
}

} // namespace
} // namespace tvbasic::test
