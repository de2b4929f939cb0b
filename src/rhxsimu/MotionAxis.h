// One axis on the servo tick: the axis parameters, a current and a buffered move, trapezoidal
// profiles (S-curve when SRAMP > 0) and the soft and input limits.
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
    bool Idle() const { return !m_current.active && !m_buffered.active; }
    bool Moving() const { return !Idle() || m_filtered != 0.0; }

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
    double& P(int index) { return m_p[size_t(index)]; }
    double P(int index) const { return m_p[size_t(index)]; }

    std::array<double, tvbasic::kAxisParamCount> m_p{};
    Segment m_current, m_buffered;
    double m_profilePos = 0;     // where the raw trapezoid stands; DPOS follows it filtered
    double m_velocity = 0;       // raw profile velocity, units/s
    double m_filtered = 0;       // velocity after the S-curve filter
    std::deque<double> m_window; // the S-curve filter's samples
    double m_windowSum = 0;
};

} // namespace rhxsimu
