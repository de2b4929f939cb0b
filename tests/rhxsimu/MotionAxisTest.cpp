/*
 * Drives MotionAxis in ticks of 1 ms and checks the profiles it runs. These are trapezoid and
 * S-curve moves that end exactly on target within speed and acceleration, a one-deep buffer of
 * moves, cancelling, and soft and input limits. It also checks read-only parameters and positions
 * kept in steps, so that changing UNITS changes what they read. RunToRest measures each move by
 * differencing DPOS per tick, and Axis builds axes with equal accel and decel.
 */
#include "MotionAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace rhxsimu;
using namespace tvbasic;

namespace {

// Peaks are absolute values, so moves in either direction compare alike.
struct Trace {
    int ticks = 0;
    double peakSpeed = 0;
    double peakAccel = 0;
    double peakJerk = 0;
};

// Ticks until the axis stands, recording speed, acceleration and jerk.
Trace RunToRest(MotionAxis& axis, std::set<int> inputsOn = {}, int limit = 100000) {
    Trace t;
    double lastSpeed = 0, lastAccel = 0;
    auto on = [&](int n) { return inputsOn.count(n) > 0; };
    // The tick limit ends a move that never stops. Callers compare ticks with it to tell that case
    // apart.
    while (t.ticks < limit) {
        double before = axis.Param(kDpos);
        axis.Tick(1.0, on);
        ++t.ticks;
        // Speed is the DPOS change in one 1 ms tick times 1000, in units per second. Acceleration
        // and jerk difference again the same way, so a step in acceleration shows as a large jerk.
        double speed = (axis.Param(kDpos) - before) * 1000.0;
        double accel = (speed - lastSpeed) * 1000.0;
        t.peakSpeed = std::max(t.peakSpeed, std::fabs(speed));
        t.peakAccel = std::max(t.peakAccel, std::fabs(accel));
        t.peakJerk = std::max(t.peakJerk, std::fabs(accel - lastAccel) * 1000.0);
        lastSpeed = speed;
        lastAccel = accel;
        // The tick on which the axis stops is counted, so ticks is the move's length in ms.
        if (!axis.Moving())
            break;
    }
    return t;
}

MotionAxis Axis(double speed, double accel, double sramp = 0) {
    MotionAxis a;
    a.SetParam(kSpeed, speed);
    a.SetParam(kAccel, accel);
    // With decel equal to accel, the ramps up and down match.
    a.SetParam(kDecel, accel);
    a.SetParam(kSramp, sramp);
    return a;
}

} // namespace

TEST(MotionAxis, TrapezoidReachesTheTargetWithinSpeedAndAcceleration) {
    MotionAxis a = Axis(100, 1000);
    bool busy = true;
    a.Move(MoveKind::Relative, 50, busy);
    EXPECT_FALSE(busy);
    // MTYPE, IDLE and ENDMOVE change as soon as the move is given, before any tick.
    EXPECT_EQ(a.Param(kMtype), 1);
    EXPECT_EQ(a.Param(kIdle), 0);
    EXPECT_EQ(a.Param(kEndmove), 50);
    Trace t = RunToRest(a);
    EXPECT_DOUBLE_EQ(a.Param(kDpos), 50.0);
    EXPECT_DOUBLE_EQ(a.Param(kMpos), 50.0);
    EXPECT_LE(t.peakSpeed, 100.0 + 1e-6);
    EXPECT_GT(t.peakSpeed, 99.0);
    EXPECT_LE(t.peakAccel, 1000.0 * 1.05 + 1e3 * 1e-3 * 1000); // one tick of rounding
    // 0.1 s ramp up, 0.4 s at speed, 0.1 s down.
    EXPECT_NEAR(t.ticks, 600, 10);
    EXPECT_EQ(a.Param(kIdle), -1);
    EXPECT_EQ(a.Param(kMtype), 0);
    EXPECT_EQ(a.Param(kRemain), 0);
}

TEST(MotionAxis, SCurveKeepsTheDistanceAndBoundsTheJerk) {
    MotionAxis trapezoid = Axis(100, 1000);
    MotionAxis scurve = Axis(100, 1000, 50);
    bool busy;
    trapezoid.Move(MoveKind::Absolute, -30, busy);
    scurve.Move(MoveKind::Absolute, -30, busy);
    Trace plain = RunToRest(trapezoid);
    Trace smooth = RunToRest(scurve);
    EXPECT_DOUBLE_EQ(scurve.Param(kDpos), -30.0);
    // Averaging over 50 ms: the jerk is at most accel / 50 ms, far below the trapezoid's steps.
    EXPECT_LT(smooth.peakJerk, 1000.0 / 0.050 * 1.2);
    EXPECT_GT(plain.peakJerk, smooth.peakJerk * 10);
    // The 50 ms S-ramp adds about 50 ticks: the plain move to −30 takes 0.1 + 0.2 + 0.1 s, or 400
    // ticks.
    EXPECT_NEAR(smooth.ticks, plain.ticks + 50, 3);
}

TEST(MotionAxis, OneCurrentAndOneBufferedMoveThenBusy) {
    MotionAxis a = Axis(1000, 100000);
    bool busy = false;
    // The current move and one buffered move fill the axis. The buffered move shows as NTYPE 1 and
    // LOADED 0, and a third move is refused by setting busy.
    a.Move(MoveKind::Relative, 10, busy);
    a.Move(MoveKind::Relative, 5, busy);
    EXPECT_FALSE(busy);
    EXPECT_EQ(a.Param(kNtype), 1);
    EXPECT_EQ(a.Param(kLoaded), 0);
    a.Move(MoveKind::Relative, 1, busy);
    EXPECT_TRUE(busy);
    RunToRest(a);
    // 10 plus 5: the refused move of 1 never ran.
    EXPECT_DOUBLE_EQ(a.Param(kDpos), 15.0);
}

TEST(MotionAxis, CancelStopsWithDecelAndVmoveRunsUntilCancelled) {
    MotionAxis a = Axis(100, 1000);
    bool busy;
    // A Forward move has no target and reads as MTYPE 10.
    a.Move(MoveKind::Forward, 0, busy);
    EXPECT_EQ(a.Param(kMtype), 10);
    auto none = [](int) { return false; };
    // 500 ticks are 0.5 s, well past the 0.1 s ramp to speed 100.
    for (int i = 0; i < 500; ++i)
        a.Tick(1.0, none);
    EXPECT_NEAR(a.Param(kMspeed), 100.0, 1e-6);
    a.Cancel();
    double at = a.Param(kDpos);
    Trace t = RunToRest(a);
    // Stopping from 100 at 1000 takes 0.1 s and 5 units.
    EXPECT_NEAR(t.ticks, 100, 3);
    EXPECT_NEAR(a.Param(kDpos) - at, 5.0, 0.2);
    EXPECT_EQ(a.Param(kMtype), 0);
}

TEST(MotionAxis, LimitsEndTheMoveAndSetTheirStatusBit) {
    // A soft limit is a position and an input limit an input number; RunToRest turns the listed
    // inputs on from the first tick.
    struct Case {
        const char* what;
        MoveKind kind;
        int param;
        double value;
        std::set<int> inputs;
        int bit;
    } cases[] = {
        {"forward soft limit", MoveKind::Forward, kFsLimit, 20, {}, kStatusFwdSoft},
        {"reverse soft limit", MoveKind::Reverse, kRsLimit, -20, {}, kStatusRevSoft},
        {"forward input", MoveKind::Forward, kFwdIn, 7, {7}, kStatusFwdIn},
        {"reverse input", MoveKind::Reverse, kRevIn, 3, {3}, kStatusRevIn},
    };
    for (const Case& c : cases) {
        MotionAxis a = Axis(100, 1000);
        a.SetParam(c.param, c.value);
        bool busy;
        a.Move(c.kind, 0, busy);
        a.Move(MoveKind::Relative, 5, busy); // buffered: dropped by the limit
        Trace t = RunToRest(a, c.inputs, 5000);
        // Stopping in fewer than 5000 ticks shows that the limit, not the tick bound, ended the
        // move.
        EXPECT_LT(t.ticks, 5000) << c.what;
        EXPECT_TRUE(int(a.Param(kAxisStatus)) & c.bit) << c.what;
        EXPECT_EQ(a.Param(kIdle), -1) << c.what;
        // Only soft limits are positions, and the axis must stop exactly on them.
        if (c.param == kFsLimit || c.param == kRsLimit)
            EXPECT_DOUBLE_EQ(a.Param(kDpos), c.value) << c.what;
    }
}

TEST(MotionAxis, ReadOnlyParametersAndRedefiningThePosition) {
    MotionAxis a;
    // MTYPE cannot be written and UNITS refuses 0, while DPOS can be set directly.
    EXPECT_FALSE(a.SetParam(kMtype, 3));
    EXPECT_FALSE(a.SetParam(kUnits, 0));
    // Writing DPOS moves MPOS with it, redefining the position without motion.
    EXPECT_TRUE(a.SetParam(kDpos, 100));
    EXPECT_EQ(a.Param(kMpos), 100);
    bool busy;
    a.Move(MoveKind::Relative, 10, busy);
    RunToRest(a);
    EXPECT_DOUBLE_EQ(a.Param(kDpos), 110.0);
}

TEST(MotionAxis, MovesEndExactlyOnTheirTargetWhateverTheProfile) {
    // In the tenths case, UNITS 10 makes the start 2 into 20 steps and the target 7.5 into 75
    // steps. The end must still read exactly 7.5. With speed 0 the move must still end within the
    // tick bound.
    struct Case {
        const char* what;
        double from, units, sramp, speed;
        MoveKind kind;
        double value, end;
    } cases[] = {
        {"S-curve back to zero", 236, 1, 200, 100, MoveKind::Absolute, 0, 0},
        {"trapezoid to 5", 0, 1, 0, 100, MoveKind::Absolute, 5, 5},
        {"short S-curve", 0, 1, 50, 100, MoveKind::Absolute, 5, 5},
        {"slow fraction", 1.3, 1, 0, 3, MoveKind::Relative, 0.1, 1.3 + 0.1},
        {"in tenths", 2, 10, 30, 50, MoveKind::Absolute, 7.5, 7.5},
        {"without speed", 1, 1, 0, 0, MoveKind::Relative, 4, 5},
    };
    for (const Case& c : cases) {
        MotionAxis a = Axis(c.speed, 1000, c.sramp);
        // UNITS is set before DPOS so that the start position is taken in the case's units.
        a.SetParam(kUnits, c.units);
        a.SetParam(kDpos, c.from);
        bool busy;
        a.Move(c.kind, c.value, busy);
        Trace t = RunToRest(a);
        EXPECT_LT(t.ticks, 100000) << c.what;
        // The tick the axis reads idle, it stands on the target: no 4.9999 or 5.0001.
        EXPECT_EQ(a.Param(kIdle), -1) << c.what;
        EXPECT_EQ(a.Param(kDpos), c.end) << c.what;
        EXPECT_EQ(a.Param(kMpos), c.end) << c.what;
        EXPECT_EQ(a.Param(kMspeed), 0) << c.what;
    }
}

TEST(MotionAxis, PositionsAreKeptInStepsSoUnitsChangeWhatTheyRead) {
    MotionAxis a = Axis(100, 1000);
    // DPOS 30 at UNITS 1 is 30 steps, and at UNITS 10 those steps read as 3.
    a.SetParam(kDpos, 30);
    ASSERT_TRUE(a.SetParam(kUnits, 10));
    EXPECT_EQ(a.Param(kDpos), 3);
    EXPECT_EQ(a.Param(kMpos), 3);
    // Moves, speeds and limits are in the new units: 100 units/s are 1000 steps/s.
    bool busy;
    a.Move(MoveKind::Absolute, 5, busy);
    EXPECT_EQ(a.Param(kEndmove), 5);
    auto none = [](int) { return false; };
    for (int i = 0; i < 15; ++i)
        a.Tick(1.0, none);
    // Accel 1000 at UNITS 10 is 10000 steps/s², so 15 ticks reach 150 steps/s, which reads as 15.
    EXPECT_NEAR(a.Param(kMspeed), 15, 1e-9);
    RunToRest(a);
    EXPECT_EQ(a.Param(kDpos), 5);
    ASSERT_TRUE(a.SetParam(kUnits, 1));
    // Back at UNITS 1, the 50 steps of position 5 read 50.
    EXPECT_EQ(a.Param(kDpos), 50);
    a.SetParam(kUnits, 10);
    // The soft limit 6 at UNITS 10 is 60 steps; the axis stops there and reads 6.
    a.SetParam(kFsLimit, 6);
    a.Move(MoveKind::Forward, 0, busy);
    RunToRest(a, {}, 10000);
    EXPECT_EQ(a.Param(kDpos), 6);
    EXPECT_TRUE(int(a.Param(kAxisStatus)) & kStatusFwdSoft);
}
