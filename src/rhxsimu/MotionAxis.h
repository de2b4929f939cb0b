// One axis on the servo tick: the axis parameters, a current and a buffered move, trapezoidal
// profiles (S-curve when SRAMP > 0) and the soft and input limits. Positions are kept in steps
// and read in user units (steps / UNITS), so changing UNITS changes what they read; speeds,
// accelerations and the limits are set in user units.
#pragma once

#include "tvbasic/AxisParams.h"
#include "tvbasic/IMachine.h"

#include <array>
#include <deque>
#include <functional>

namespace rhxsimu {

// AXISSTATUS bits set when a limit ends a move.
constexpr int kStatusFwdIn = 0x10;
constexpr int kStatusRevIn = 0x20;
constexpr int kStatusFwdSoft = 0x200;
constexpr int kStatusRevSoft = 0x400;

class MotionAxis {
public:
    MotionAxis();

    double Param(int index) const;
    // false for a read-only parameter.
    bool SetParam(int index, double value);

    // Starts the move, or buffers it behind the current one; busy when both are taken.
    void Move(tvbasic::MoveKind kind, double value, bool& busy);
    // Ends the current move with DECEL (the buffered one then starts).
    void Cancel();
    // Ends the current and the buffered move with DECEL.
    void Stop();
    // No current or buffered move, and the S-curve has brought the axis to rest.
    bool Idle() const { return !m_current.active && !m_buffered.active && m_movingSamples == 0; }
    bool Moving() const { return !Idle(); }

    // One tick of dtMs milliseconds; inputOn reads input n after inversion.
    void Tick(double dtMs, const std::function<bool(int)>& inputOn);

private:
    struct Segment {
        bool active = false;
        tvbasic::MoveKind kind = tvbasic::MoveKind::Relative;
        double target = 0; // absolute end position for MOVE/MOVEABS
        int direction = 0; // VMOVE
        double mark = 0;
        bool stopping = false;
    };
    Segment Plan(tvbasic::MoveKind kind, double value, double from) const;
    void Promote();
    void EndMove(bool clearBuffer);
    void CheckLimits(const std::function<bool(int)>& inputOn);
    void ClearLimitStatus(const std::function<bool(int)>& inputOn);
    void Filter(double raw, double dtMs);
    void RestAt(double steps);
    double& P(int index) { return m_p[size_t(index)]; }
    double P(int index) const { return m_p[size_t(index)]; }
    double Units() const { return P(tvbasic::kUnits); }

    // Parameters as stored: the positions (DPOS, MPOS, ENDMOVE, REMAIN, VECTOR_BUFFERED) in
    // steps, the rest as set.
    std::array<double, tvbasic::kAxisParamCount> m_p{};
    Segment m_current, m_buffered;
    // In steps and steps per second:
    double m_profilePos = 0;     // where the raw trapezoid stands; DPOS follows it filtered
    double m_velocity = 0;       // raw profile velocity
    double m_filtered = 0;       // velocity after the S-curve filter
    std::deque<double> m_window; // the S-curve filter's samples
    double m_windowSum = 0;
    int m_movingSamples = 0; // samples in the window that are not zero
};

} // namespace rhxsimu
