/*
 * Implements the in-memory IMachine. Each axis keeps its parameters in a flat array indexed by the
 * k-constants, plus one running move and at most one buffered move. Move starts a move on a
 * stopped axis, buffers one behind a running move, and reports busy when that slot is taken.
 * Advance steps time in 1 ms ticks, moves each running axis by SPEED/1000 per tick, and starts the
 * buffered move as soon as the current one ends. After any change to the moving or buffered state,
 * SetIdleFlags derives the status parameters again. Registers are ZeroedVector arrays picked by
 * RegisterArray.
 */
#include "SimpleMachine.h"

#include <climits>
#include <cmath>

#include "tvbasic/ErrorCodes.h"

namespace tvbasic {

namespace {
// Truncated toward zero; beyond the 64-bit range INT64_MIN, as the VM's integer operators do.
int64_t ToI64(double x) {
    // The bounds sit just inside the int64 range (about 9.22e18), so the cast is always defined;
    // NaN fails both comparisons and also gives INT64_MIN. Example: 3.9 gives 3, -3.9 gives -3.
    return (x > -9.2e18 && x < 9.2e18) ? static_cast<int64_t>(x) : INT64_MIN;
}
} // namespace

// invert_ is sized by inputs, so ReadRegister can index it with any valid input number.
SimpleMachine::SimpleMachine(SimpleMachineSize size)
    : axes_(size.axes), inputs_(size.inputs), invert_(size.inputs), outputs_(size.outputs),
      ain_(size.analogIn), aout_(size.analogOut), vr_(size.vr), table_(size.table),
      mbits_(size.modbusBits), mregs_(size.modbusRegs) {
    for (auto& a : axes_) {
        a.p[kUnits] = 1;
        a.p[kAccel] = 1000;
        a.p[kDecel] = 1000;
        a.p[kSpeed] = 100;
        a.p[kFsLimit] = 200000000;
        a.p[kRsLimit] = -200000000;
        // These three start at -1; SetIdleFlags then gives a fresh axis IDLE and LOADED of -1 and
        // NTYPE 0.
        a.p[kDatumIn] = a.p[kFwdIn] = a.p[kRevIn] = -1;
        SetIdleFlags(a);
    }
}

void SimpleMachine::SetIdleFlags(Axis& a) {
    // Flags use -1 for true and 0 for false; IDLE needs both no running move and no buffered move.
    a.p[kIdle] = (!a.moving && !a.hasBuffered) ? -1 : 0;
    a.p[kLoaded] = a.hasBuffered ? 0 : -1;
    // NTYPE for the buffered move uses the same codes StartMove writes to MTYPE for the running
    // one.
    a.p[kNtype] = !a.hasBuffered                          ? 0
                  : a.buffered.kind == MoveKind::Relative ? 1
                  : a.buffered.kind == MoveKind::Absolute ? 2
                  : a.buffered.kind == MoveKind::Forward  ? 10
                                                          : 11;
    // Only a stopped axis has its move values cleared; while moving, ENDMOVE keeps the target
    // StartMove set, and Advance updates the speeds and REMAIN.
    if (!a.moving) {
        a.p[kMtype] = 0;
        a.p[kMspeed] = a.p[kVpSpeed] = 0;
        a.p[kRemain] = 0;
        a.p[kEndmove] = a.p[kDpos];
    }
}

// StartMove does not update the flags, so each caller runs SetIdleFlags afterwards. A relative
// move counts from the current DPOS: DPOS 10 and value 5 give target 15.
void SimpleMachine::StartMove(Axis& a, MoveKind kind, double value) {
    a.moving = true;
    a.direction = 0;
    switch (kind) {
    case MoveKind::Relative:
        a.target = a.p[kDpos] + value;
        a.p[kMtype] = 1;
        break;
    case MoveKind::Absolute:
        a.target = value;
        a.p[kMtype] = 2;
        break;
    case MoveKind::Forward:
        a.direction = 1;
        a.p[kMtype] = 10;
        break;
    case MoveKind::Reverse:
        a.direction = -1;
        a.p[kMtype] = 11;
        break;
    }
    // Only MOVE and MOVEABS have a target; VMOVE runs by direction until cancelled or stopped.
    if (a.direction == 0) {
        a.p[kEndmove] = a.target;
        if (a.p[kSpeed] <= 0) { // no speed: the move completes at once
            a.p[kDpos] = a.p[kMpos] = a.target;
            a.moving = false;
        }
    }
}

void SimpleMachine::Advance(int64_t ms) {
    for (int64_t t = 0; t < ms; ++t) {
        if (!AnyAxisMoving()) {
            // Example: Advance(5000) with no axis moving adds 5000 to now_ at once. If the last
            // move ends partway through, the remaining milliseconds are added on the next pass.
            now_ += ms - t; // nothing moves: a long wait is one jump
            return;
        }
        ++now_;
        for (auto& a : axes_) {
            if (!a.moving) {
                continue;
            }
            // SPEED 100 gives 0.1 units per tick, so a 5-unit move takes 50 ticks.
            double step = a.p[kSpeed] / 1000.0; // units per ms
            a.p[kMspeed] = a.p[kVpSpeed] = a.p[kSpeed];
            if (a.direction != 0) {
                a.p[kDpos] += step * a.direction;
                a.p[kRemain] = 0;
            } else {
                double d = a.target - a.p[kDpos];
                // The last step snaps to the target instead of overshooting it; fabs makes the
                // check the same in either direction.
                if (std::fabs(d) <= step) {
                    a.p[kDpos] = a.target;
                    a.moving = false;
                } else {
                    a.p[kDpos] += d > 0 ? step : -step;
                }
                a.p[kRemain] = std::fabs(a.target - a.p[kDpos]);
            }
            // MPOS always equals DPOS here, so there is never a following error.
            a.p[kMpos] = a.p[kDpos];
            // The buffered move starts in the same tick the previous one ends; a relative one
            // counts from the position just reached.
            if (!a.moving && a.hasBuffered) {
                a.hasBuffered = false;
                StartMove(a, a.buffered.kind, a.buffered.value);
            }
            SetIdleFlags(a);
        }
    }
}

bool SimpleMachine::AnyAxisMoving() const {
    for (const auto& a : axes_) {
        if (a.moving) {
            return true;
        }
    }
    return false;
}

// The axis is checked before the parameter, so a bad axis wins over a bad parameter number.
int SimpleMachine::ReadAxisParam(int param, int axis, double& value) {
    if (axis < 0 || axis >= AxisCount()) {
        return kErrBadAxis;
    }
    if (param < 0 || param >= kAxisParamCount) {
        return kErrBadArgument;
    }
    value = axes_[axis].p[param];
    return kOk;
}

int SimpleMachine::WriteAxisParam(int param, int axis, double value) {
    if (axis < 0 || axis >= AxisCount()) {
        return kErrBadAxis;
    }
    if (param < 0 || param >= kAxisParamCount) {
        return kErrBadArgument;
    }
    // AxisParamAt decides writability, so status parameters such as IDLE are refused here.
    if (!AxisParamAt(param).writable) {
        return kErrReadOnlyParameter;
    }
    Axis& a = axes_[axis];
    // Example: at DPOS 10 moving to 15, writing 0 makes the target 5, so the distance left stays 5
    // and MPOS becomes 0.
    if (param == kDpos) { // assigning DPOS redefines the position
        double shift = value - a.p[kDpos];
        a.target += shift;
        a.p[kMpos] = value;
    }
    a.p[param] = value;
    SetIdleFlags(a);
    return kOk;
}

// busy is cleared first and set only when both slots are full; that case still returns kOk and
// changes nothing.
int SimpleMachine::Move(int axis, MoveKind kind, double value, bool& busy) {
    busy = false;
    if (axis < 0 || axis >= AxisCount()) {
        return kErrBadAxis;
    }
    Axis& a = axes_[axis];
    if (!a.moving) {
        StartMove(a, kind, value);
    } else if (!a.hasBuffered) {
        a.hasBuffered = true;
        a.buffered = {kind, value};
    } else {
        busy = true;
        return kOk;
    }
    SetIdleFlags(a);
    return kOk;
}

// The axis stops where it is; DPOS keeps the position it had reached.
int SimpleMachine::Cancel(int axis) {
    if (axis < 0 || axis >= AxisCount()) {
        return kErrBadAxis;
    }
    Axis& a = axes_[axis];
    a.moving = false;
    if (a.hasBuffered) { // the buffered move follows the cancelled one
        a.hasBuffered = false;
        StartMove(a, a.buffered.kind, a.buffered.value);
    }
    SetIdleFlags(a);
    return kOk;
}

// Unlike Cancel, the buffered moves are dropped as well, so every axis ends idle.
int SimpleMachine::RapidStop() {
    for (auto& a : axes_) {
        a.moving = false;
        a.hasBuffered = false;
        SetIdleFlags(a);
    }
    return kOk;
}

int SimpleMachine::IsIdle(int axis, bool& idle) {
    if (axis < 0 || axis >= AxisCount()) {
        return kErrBadAxis;
    }
    // An axis with a buffered move counts as not idle, matching IDLE in SetIdleFlags.
    idle = !axes_[axis].moving && !axes_[axis].hasBuffered;
    return kOk;
}

ZeroedVector<double>* SimpleMachine::RegisterArray(Register reg) {
    switch (reg) {
    case Register::In:
        return &inputs_;
    case Register::InvertIn:
        return &invert_;
    case Register::Op:
        return &outputs_;
    case Register::Ain:
        return &ain_;
    case Register::Aout:
        return &aout_;
    case Register::Vr:
        return &vr_;
    case Register::Table:
        return &table_;
    case Register::ModbusBit:
        return &mbits_;
    // Both Modbus register views share mregs_, so an IEEE write shows up as two plain registers.
    case Register::ModbusReg:
    case Register::ModbusIeee:
        return &mregs_;
    }
    return nullptr;
}

int SimpleMachine::ReadRegister(Register reg, int64_t index, double& value) {
    auto* arr = RegisterArray(reg);
    // An IEEE value spans index and index+1, so the last register cannot start one: with 32768
    // registers, index 32767 is refused.
    int64_t limit = static_cast<int64_t>(arr->size()) - (reg == Register::ModbusIeee ? 1 : 0);
    if (index < 0 || index >= limit) {
        return kErrBadIoNumber;
    }
    // The result is the raw input XOR its inversion flag: raw 1 with invert 1 reads 0.
    if (reg == Register::In) {
        bool on = (*arr)[index] != 0;
        value = (on != (invert_[index] != 0)) ? 1 : 0;
    } else if (reg == Register::ModbusIeee) {
        // The word at index+1 is the high half and the word at index the low half, as
        // WriteRegister stores them.
        uint32_t bits =
            (static_cast<uint32_t>(mregs_[index + 1]) << 16) | static_cast<uint32_t>(mregs_[index]);
        float f;
        static_assert(sizeof f == sizeof bits);
        // memcpy reinterprets the 32 bits as a float without breaking aliasing rules.
        __builtin_memcpy(&f, &bits, sizeof f);
        value = f;
    } else {
        value = (*arr)[index];
    }
    return kOk;
}

int SimpleMachine::WriteRegister(Register reg, int64_t index, double value) {
    // These are checked before the bounds, so even an out-of-range index on In or Ain gets the
    // read-only error.
    if (reg == Register::In || reg == Register::Ain) {
        return kErrReadOnlyParameter;
    }
    auto* arr = RegisterArray(reg);
    int64_t limit = static_cast<int64_t>(arr->size()) - (reg == Register::ModbusIeee ? 1 : 0);
    if (index < 0 || index >= limit) {
        return kErrBadIoNumber;
    }
    // Bit-like arrays store only 1 or 0, whatever non-zero value is written.
    switch (reg) {
    case Register::Op:
    case Register::ModbusBit:
    case Register::InvertIn:
        (*arr)[index] = value != 0 ? 1 : 0;
        break;
    // The value is truncated and then wrapped to 16 bits: 70000 becomes 4464 and -1 becomes 65535.
    case Register::ModbusReg:
        (*arr)[index] =
            static_cast<double>(static_cast<uint16_t>(static_cast<uint64_t>(ToI64(value))));
        break;
    case Register::ModbusIeee: {
        // The double is first rounded to float precision, so a later IEEE read may differ from the
        // value written.
        float f = static_cast<float>(value);
        uint32_t bits;
        __builtin_memcpy(&bits, &f, sizeof bits);
        mregs_[index] = bits & 0xFFFF; // low word first
        mregs_[index + 1] = bits >> 16;
        break;
    }
    default:
        (*arr)[index] = value;
    }
    return kOk;
}

// An out-of-range n is silently ignored. The raw value is stored, so ReadRegister still applies
// the inversion.
void SimpleMachine::SetInput(int n, bool on) {
    if (n >= 0 && n < static_cast<int>(inputs_.size())) {
        inputs_[n] = on ? 1 : 0;
    }
}

} // namespace tvbasic
