#include "MotionAxis.h"

#include <algorithm>
#include <cmath>

namespace rhxsimu {

using namespace tvbasic;

namespace {
bool IsPosition(int index) {
    return index == kDpos || index == kMpos || index == kEndmove || index == kRemain ||
           index == kVectorBuffered;
}
} // namespace

MotionAxis::MotionAxis() {
    P(kAtype) = 1;
    P(kUnits) = 1;
    P(kAccel) = 1000;
    P(kDecel) = 1000;
    P(kSpeed) = 100;
    P(kCreep) = 10;
    P(kLspeed) = 0;
    P(kFsLimit) = 200000000;
    P(kRsLimit) = -200000000;
    P(kDatumIn) = -1;
    P(kFwdIn) = -1;
    P(kRevIn) = -1;
    P(kIdle) = -1;
    P(kLoaded) = -1;
}

double MotionAxis::Param(int index) const {
    if (index < 0 || index >= kAxisParamCount)
        return 0;
    return IsPosition(index) ? P(index) / Units() : P(index);
}

bool MotionAxis::SetParam(int index, double value) {
    if (index < 0 || index >= kAxisParamCount || !AxisParamAt(index).writable)
        return false;
    if (index == kDpos || index == kMpos) {
        // Redefines the position: a move in progress keeps its distance.
        double shift = value * Units() - P(kDpos);
        if (m_current.active)
            m_current.target += shift;
        if (m_buffered.active)
            m_buffered.target += shift;
        P(kDpos) = P(kMpos) = value * Units();
        m_profilePos += shift;
        P(kEndmove) += shift;
        return true;
    }
    if (index == kUnits && value == 0)
        return false;
    P(index) = value; // UNITS: the positions stay in steps and read differently
    return true;
}

MotionAxis::Segment MotionAxis::Plan(MoveKind kind, double value, double from) const {
    Segment m;
    m.active = true;
    m.kind = kind;
    m.mark = P(kMoveMark);
    switch (kind) {
    case MoveKind::Relative:
        m.target = from + value * Units();
        break;
    case MoveKind::Absolute:
        m.target = value * Units();
        break;
    case MoveKind::Forward:
        m.direction = 1;
        break;
    case MoveKind::Reverse:
        m.direction = -1;
        break;
    }
    return m;
}

void MotionAxis::Move(MoveKind kind, double value, bool& busy) {
    busy = false;
    if (!m_current.active) {
        m_current = Plan(kind, value, m_profilePos);
        Promote();
        return;
    }
    if (m_buffered.active) {
        busy = true;
        return;
    }
    double from = m_current.direction == 0 ? m_current.target : m_profilePos;
    m_buffered = Plan(kind, value, from);
    Promote();
}

void MotionAxis::Promote() {
    if (!m_current.active && m_buffered.active) {
        m_current = m_buffered;
        m_buffered = Segment{};
    }
    auto typeOf = [](const Segment& m) {
        if (!m.active)
            return 0;
        switch (m.kind) {
        case MoveKind::Relative:
            return 1;
        case MoveKind::Absolute:
            return 2;
        case MoveKind::Forward:
            return 10;
        case MoveKind::Reverse:
            return 11;
        }
        return 0;
    };
    P(kMtype) = typeOf(m_current);
    P(kNtype) = typeOf(m_buffered);
    P(kIdle) = Idle() ? -1 : 0;
    P(kLoaded) = m_buffered.active ? 0 : -1;
    P(kMoveCurmark) = m_current.active ? m_current.mark : P(kMoveCurmark);
    if (m_current.active && m_current.direction == 0)
        P(kEndmove) = m_current.target;
}

void MotionAxis::Cancel() {
    if (m_current.active)
        m_current.stopping = true;
}

void MotionAxis::Stop() {
    m_buffered = Segment{};
    Cancel();
    Promote();
}

void MotionAxis::EndMove(bool clearBuffer) {
    m_current = Segment{};
    m_velocity = 0;
    if (clearBuffer)
        m_buffered = Segment{};
    Promote();
}

// The axis stands at this position in steps: the filter is emptied.
void MotionAxis::RestAt(double steps) {
    P(kDpos) = P(kMpos) = m_profilePos = steps;
    m_filtered = 0;
    m_window.clear();
    m_windowSum = 0;
    m_movingSamples = 0;
}

void MotionAxis::CheckLimits(const std::function<bool(int)>& inputOn) {
    if (!m_current.active)
        return;
    double v = m_velocity;
    int dir = m_current.direction != 0
                  ? m_current.direction
                  : (m_current.target > P(kDpos) ? 1 : (m_current.target < P(kDpos) ? -1 : 0));
    if (v != 0)
        dir = v > 0 ? 1 : -1;
    double fs = P(kFsLimit) * Units(), rs = P(kRsLimit) * Units();
    if (Units() < 0)
        std::swap(fs, rs);
    int status = 0;
    double stopAt = P(kDpos);
    if (dir > 0 && fs > rs && P(kDpos) >= fs)
        status = kStatusFwdSoft, stopAt = fs;
    else if (dir < 0 && fs > rs && P(kDpos) <= rs)
        status = kStatusRevSoft, stopAt = rs;
    else if (dir > 0 && P(kFwdIn) >= 0 && inputOn(int(P(kFwdIn))))
        status = kStatusFwdIn;
    else if (dir < 0 && P(kRevIn) >= 0 && inputOn(int(P(kRevIn))))
        status = kStatusRevIn;
    if (status != 0) {
        P(kAxisStatus) = double(int(P(kAxisStatus)) | status);
        RestAt(stopAt);
        EndMove(true);
    }
}

void MotionAxis::ClearLimitStatus(const std::function<bool(int)>& inputOn) {
    int status = int(P(kAxisStatus));
    if ((status & (kStatusFwdSoft | kStatusRevSoft | kStatusFwdIn | kStatusRevIn)) == 0)
        return;
    // Limits that are no longer touched clear their status bits.
    double fs = P(kFsLimit) * Units(), rs = P(kRsLimit) * Units();
    if (Units() < 0)
        std::swap(fs, rs);
    if ((status & kStatusFwdSoft) && P(kDpos) < fs)
        status &= ~kStatusFwdSoft;
    if ((status & kStatusRevSoft) && P(kDpos) > rs)
        status &= ~kStatusRevSoft;
    if ((status & kStatusFwdIn) && !(P(kFwdIn) >= 0 && inputOn(int(P(kFwdIn)))))
        status &= ~kStatusFwdIn;
    if ((status & kStatusRevIn) && !(P(kRevIn) >= 0 && inputOn(int(P(kRevIn)))))
        status &= ~kStatusRevIn;
    P(kAxisStatus) = status;
}

// S-curve: a moving average of the trapezoid over SRAMP ms keeps the distance and rounds every
// corner of the velocity. Once no move is left and the last moving sample has passed, the axis
// stands exactly where the trapezoid ended.
void MotionAxis::Filter(double raw, double dtMs) {
    size_t window = P(kSramp) > 0 ? size_t(std::max(1.0, std::round(P(kSramp) / dtMs))) : 1;
    m_window.push_back(raw);
    m_windowSum += raw;
    m_movingSamples += raw != 0;
    while (m_window.size() > window) {
        m_windowSum -= m_window.front();
        m_movingSamples -= m_window.front() != 0;
        m_window.pop_front();
    }
    m_filtered = m_windowSum / double(window); // missing samples count as standstill
    P(kDpos) += m_filtered * dtMs / 1000.0;
    // A sample still counts next tick unless it is the oldest of a full window.
    bool lastStep = m_movingSamples == 0 ||
                    (m_movingSamples == 1 && m_window.size() == window && m_window.front() != 0);
    if (lastStep && !m_current.active && !m_buffered.active)
        RestAt(m_profilePos); // no rounding drift: the move ends on its target
}

void MotionAxis::Tick(double dtMs, const std::function<bool(int)>& inputOn) {
    ClearLimitStatus(inputOn);
    if (Idle()) {
        P(kMspeed) = P(kVpSpeed) = P(kRemain) = P(kVectorBuffered) = 0;
        P(kIdle) = -1;
        return; // a standing axis has nothing to move
    }
    CheckLimits(inputOn); // a move towards a limit already reached does not start

    const double dt = dtMs / 1000.0;
    const double scale = std::fabs(Units()); // user units to steps
    double speed = std::max(0.0, std::fabs(P(kSpeed))) * scale;
    double accel = P(kAccel) > 0 ? P(kAccel) * scale : 1e12;
    double decel = P(kDecel) > 0 ? P(kDecel) * scale : 1e12;
    double raw = 0;
    if (m_current.active) {
        Segment& m = m_current;
        bool landed = false;
        if (m.stopping) {
            double dv = decel * dt;
            if (std::fabs(m_velocity) <= dv) {
                m_velocity = 0;
                EndMove(false);
            } else {
                m_velocity -= (m_velocity > 0 ? dv : -dv);
            }
        } else if (m.direction != 0) {
            double want = m.direction * speed;
            double dv = (std::fabs(want) >= std::fabs(m_velocity) ? accel : decel) * dt;
            if (std::fabs(want - m_velocity) <= dv)
                m_velocity = want;
            else
                m_velocity += want > m_velocity ? dv : -dv;
        } else {
            double remaining = m.target - m_profilePos;
            int dir = remaining > 0 ? 1 : (remaining < 0 ? -1 : 0);
            double r = std::fabs(remaining);
            double v = std::max(0.0, m_velocity * dir); // speed towards the target
            // The fastest speed from which the axis still stops within r, in whole ticks.
            double reach = -decel * dt + std::sqrt(decel * dt * decel * dt + 2 * decel * r);
            double next = std::min({speed, v + accel * dt, reach});
            next = std::max(next, v - decel * dt);
            // A speed that one tick of DECEL takes to zero ends the move in this tick, so
            // that the approach does not creep on in ever smaller steps.
            bool stopsNow = next < v && next <= decel * dt;
            if (r < 1e-12 || next * dt >= r || next <= 0 || stopsNow) {
                // The last, partial step lands exactly on the target.
                raw = dir * (r / dt);
                m_profilePos = m.target;
                EndMove(false);
                landed = true;
            } else {
                m_velocity = dir * next;
            }
        }
        if (!landed && (m_current.active || m_velocity != 0)) {
            raw = m_velocity;
            m_profilePos += raw * dt;
        }
    }
    Filter(raw, dtMs);
    P(kMpos) = P(kDpos);
    P(kMspeed) = P(kVpSpeed) = std::fabs(m_filtered) / scale;
    if (m_current.active && m_current.direction == 0) {
        P(kRemain) = std::fabs(m_current.target - P(kDpos));
        double buffered = m_buffered.active && m_buffered.direction == 0
                              ? std::fabs(m_buffered.target - m_current.target)
                              : 0;
        P(kVectorBuffered) = P(kRemain) + buffered;
    } else {
        P(kRemain) = 0;
        P(kVectorBuffered) = 0;
    }
    CheckLimits(inputOn);
    if (!m_current.active)
        Promote();
    if (Idle())
        P(kMspeed) = P(kVpSpeed) = 0;
    P(kIdle) = Idle() ? -1 : 0;
}

} // namespace rhxsimu
