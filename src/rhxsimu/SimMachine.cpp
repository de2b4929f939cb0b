/*
 * Implements the simulated hardware behind the VM's IMachine calls. Each call checks its axis or
 * register index and returns 0 or an error code. Tick moves the millisecond clock and every
 * MotionAxis on by one step. The axes read limit inputs through m_inputOn, so inversion applies to
 * them too. Digital inputs, outputs and each axis's DPOS also appear in the Modbus image at fixed
 * bases. Register reads and writes and GetBit/SetBit/GetRegister/SetRegister are therefore two
 * views of the same state.
 */
#include "SimMachine.h"

#include "tvbasic/ErrorCodes.h"

#include <cmath>
#include <cstring>

namespace rhxsimu {

using namespace tvbasic;

// Sizes come from the model with floors. Analogue vectors hold at least one channel plus 64 inputs
// or 32 outputs. Modbus bits reach at least the output base plus 256 channels; a model with 100
// bits gets 20256. Registers reach at least the DPOS base plus two per 256 axes, which is 10512.
SimMachine::SimMachine(const ControllerModel& model)
    : m_axes(size_t(model.virtualAxes)), m_rawIn(kDigitalChannels), m_invert(kDigitalChannels),
      m_out(kDigitalChannels), m_ain(size_t(std::max(model.analogueInputs, 1)) + 64),
      m_aout(size_t(std::max(model.analogueOutputs, 1)) + 32), m_vr(model.vrRegs),
      m_table(model.tableRegs),
      m_bits(size_t(std::max(model.modbusBits, kModbusOutputBase + kDigitalChannels))),
      m_regs(size_t(std::max(model.modbusRegs, kModbusDposBase + 2 * 256))),
      m_inputOn([this](int n) { return Input(n); }) {}

int SimMachine::ReadAxisParam(int param, int axis, double& value) {
    if (axis < 0 || axis >= AxisCount())
        return kErrBadAxis;
    value = m_axes[size_t(axis)].Param(param);
    return 0;
}

int SimMachine::WriteAxisParam(int param, int axis, double value) {
    if (axis < 0 || axis >= AxisCount())
        return kErrBadAxis;
    // Non-finite values are refused before the axis sees them. A false from SetParam is reported
    // as a read-only parameter.
    if (!std::isfinite(value))
        return kErrBadArgument;
    return m_axes[size_t(axis)].SetParam(param, value) ? 0 : kErrReadOnlyParameter;
}

// A busy axis, one with both its current and buffered moves taken, still returns 0. The caller has
// to look at busy.
int SimMachine::Move(int axis, MoveKind kind, double value, bool& busy) {
    if (axis < 0 || axis >= AxisCount())
        return kErrBadAxis;
    if (!std::isfinite(value))
        return kErrBadArgument;
    m_axes[size_t(axis)].Move(kind, value, busy);
    return 0;
}

int SimMachine::Cancel(int axis) {
    if (axis < 0 || axis >= AxisCount())
        return kErrBadAxis;
    m_axes[size_t(axis)].Cancel();
    return 0;
}

// Stops current and buffered moves on every axis, with each axis's DECEL.
int SimMachine::RapidStop() {
    for (auto& a : m_axes)
        a.Stop();
    return 0;
}

int SimMachine::IsIdle(int axis, bool& idle) {
    if (axis < 0 || axis >= AxisCount())
        return kErrBadAxis;
    idle = m_axes[size_t(axis)].Idle();
    return 0;
}

void SimMachine::Tick() {
    ++m_now;
    for (auto& a : m_axes)
        a.Tick(1.0, m_inputOn);
}

// Advance(500) with every axis idle runs one Tick, then adds 499 to the clock: NowMs rises by 500
// but the axes tick once. If an axis is moving after the first tick, all 500 ticks run, even if it
// comes to rest partway.
void SimMachine::Advance(int64_t ms) {
    if (ms <= 0)
        return;
    // One tick always runs, so the idle check sees the axes after it.
    Tick();
    if (!AnyAxisMoving())
        m_now += ms - 1; // nothing moves: the rest of a long wait is one jump
    else
        for (int64_t t = 1; t < ms; ++t)
            Tick();
}

bool SimMachine::AnyAxisMoving() const {
    for (const auto& a : m_axes)
        if (a.Moving())
            return true;
    return false;
}

// The raw state XOR the invert flag: raw on with invert set reads off. Channels out of range read
// off.
bool SimMachine::Input(int n) const {
    if (n < 0 || n >= kDigitalChannels)
        return false;
    return (m_rawIn[size_t(n)] != 0) != (m_invert[size_t(n)] != 0);
}

// Out-of-range channels are ignored without an error.
void SimMachine::SetRawInput(int n, bool on) {
    if (n >= 0 && n < kDigitalChannels)
        m_rawIn[size_t(n)] = on ? 1 : 0;
}

bool SimMachine::Output(int n) const {
    return n >= 0 && n < kDigitalChannels && m_out[size_t(n)] != 0;
}

namespace {

// Negative indexes fail before the unsigned compare, so they cannot wrap into a valid-looking
// index.
template <typename Vector> bool InRange(const Vector& v, int64_t index) {
    return index >= 0 && uint64_t(index) < v.size();
}

} // namespace

int SimMachine::ReadRegister(Register reg, int64_t index, double& value) {
    switch (reg) {
    case Register::In:
        if (index < 0 || index >= kDigitalChannels)
            return kErrBadIoNumber;
        value = Input(int(index)) ? 1 : 0;
        return 0;
    case Register::InvertIn:
        if (!InRange(m_invert, index))
            return kErrBadIoNumber;
        // A set invert flag reads as -1, a clear one as 0.
        value = m_invert[size_t(index)] ? -1 : 0;
        return 0;
    case Register::Op:
        if (!InRange(m_out, index))
            return kErrBadIoNumber;
        value = m_out[size_t(index)];
        return 0;
    case Register::Ain:
        if (!InRange(m_ain, index))
            return kErrBadIoNumber;
        value = m_ain[size_t(index)];
        return 0;
    case Register::Aout:
        if (!InRange(m_aout, index))
            return kErrBadIoNumber;
        value = m_aout[size_t(index)];
        return 0;
    case Register::Vr:
        if (!InRange(m_vr, index))
            return kErrBadIoNumber;
        value = m_vr[size_t(index)];
        return 0;
    case Register::Table:
        if (!InRange(m_table, index))
            return kErrBadIoNumber;
        value = m_table[size_t(index)];
        return 0;
    case Register::ModbusBit: {
        bool on = false;
        // A negative index becomes UINT32_MAX, far above the mapped input and output ranges, and
        // is left to GetBit's size check.
        if (GetBit(uint32_t(index < 0 ? UINT32_MAX : index), on) != 0)
            return kErrBadIoNumber;
        value = on ? 1 : 0;
        return 0;
    }
    case Register::ModbusReg: {
        uint16_t r = 0;
        if (index < 0 || GetRegister(uint32_t(index), r) != 0)
            return kErrBadIoNumber;
        value = r;
        return 0;
    }
    case Register::ModbusIeee: {
        uint16_t lo = 0, hi = 0;
        if (index < 0 || GetRegister(uint32_t(index), lo) != 0 ||
            GetRegister(uint32_t(index + 1), hi) != 0)
            return kErrBadIoNumber;
        // The low half comes from the register at index and the high half from index + 1. For
        // 1.0f, with bits 0x3F800000, index holds 0x0000 and index + 1 holds 0x3F80.
        uint32_t bits = uint32_t(lo) | uint32_t(hi) << 16;
        float f;
        std::memcpy(&f, &bits, 4);
        value = f;
        return 0;
    }
    }
    return kErrBadArgument;
}

int SimMachine::WriteRegister(Register reg, int64_t index, double value) {
    // Non-finite values are refused for every register, before the kind is looked at.
    if (!std::isfinite(value))
        return kErrBadArgument;
    switch (reg) {
    case Register::In:
        return kErrNotAssignable;
    case Register::InvertIn:
        if (!InRange(m_invert, index))
            return kErrBadIoNumber;
        // Any non-zero value stores 1.
        m_invert[size_t(index)] = value != 0 ? 1 : 0;
        return 0;
    case Register::Op:
        if (!InRange(m_out, index))
            return kErrBadIoNumber;
        m_out[size_t(index)] = value != 0 ? 1 : 0;
        return 0;
    case Register::Ain:
        return kErrNotAssignable;
    case Register::Aout:
        if (!InRange(m_aout, index))
            return kErrBadIoNumber;
        m_aout[size_t(index)] = value;
        return 0;
    case Register::Vr:
        if (!InRange(m_vr, index))
            return kErrBadIoNumber;
        // The dirty flag is raised only when the value actually changes, so rewriting the same
        // value does not mark VR changed.
        if (m_vr[size_t(index)] != value)
            m_vrDirty = true;
        m_vr[size_t(index)] = value;
        return 0;
    case Register::Table:
        if (!InRange(m_table, index))
            return kErrBadIoNumber;
        m_table[size_t(index)] = value;
        return 0;
    case Register::ModbusBit:
        if (index < 0 || SetBit(uint32_t(index), value != 0) != 0)
            return kErrBadIoNumber;
        return 0;
    case Register::ModbusReg:
        // Keeps the low 16 bits of the truncated integer: 70000 stores 4464 and -1 stores 65535.
        if (index < 0 || SetRegister(uint32_t(index), uint16_t(int64_t(value) & 0xFFFF)) != 0)
            return kErrBadIoNumber;
        return 0;
    case Register::ModbusIeee: {
        // Stored at float precision, so reading it back gives the float-rounded value.
        float f = float(value);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        if (index < 0 || SetRegister(uint32_t(index), uint16_t(bits & 0xFFFF)) != 0 ||
            SetRegister(uint32_t(index + 1), uint16_t(bits >> 16)) != 0)
            return kErrBadIoNumber;
        return 0;
    }
    }
    return kErrBadArgument;
}

int SimMachine::GetBit(uint32_t address, bool& on) const {
    // The mapped input and output ranges are tested first, so m_bits entries at those addresses
    // are never read or written.
    if (address >= kModbusInputBase && address < kModbusInputBase + kDigitalChannels) {
        on = m_rawIn[address - kModbusInputBase] != 0; // raw: readers apply the invert flags
        return 0;
    }
    if (address >= kModbusOutputBase && address < kModbusOutputBase + kDigitalChannels) {
        on = Output(int(address - kModbusOutputBase));
        return 0;
    }
    if (address >= m_bits.size())
        return kErrBadIoNumber;
    on = m_bits[address] != 0;
    return 0;
}

int SimMachine::SetBit(uint32_t address, bool on) {
    // The simulator has no wiring: writing an input bit sets the input from outside.
    if (address >= kModbusInputBase && address < kModbusInputBase + kDigitalChannels) {
        SetRawInput(int(address - kModbusInputBase), on);
        return 0;
    }
    if (address >= kModbusOutputBase && address < kModbusOutputBase + kDigitalChannels) {
        // Outputs are written directly, as Register::Op writes do.
        m_out[address - kModbusOutputBase] = on ? 1 : 0;
        return 0;
    }
    if (address >= m_bits.size())
        return kErrBadIoNumber;
    m_bits[address] = on ? 1 : 0;
    return 0;
}

int SimMachine::GetRegister(uint32_t address, uint16_t& value) const {
    // Two registers per axis from kModbusDposBase: axis 1 is 10002 for the low half and 10003 for
    // the high half of DPOS, read in user units and narrowed to float.
    if (address >= kModbusDposBase && address < kModbusDposBase + 2 * m_axes.size()) {
        size_t axis = (address - kModbusDposBase) / 2;
        float f = float(m_axes[axis].Param(kDpos));
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        value =
            (address - kModbusDposBase) % 2 == 0 ? uint16_t(bits & 0xFFFF) : uint16_t(bits >> 16);
        return 0;
    }
    if (address >= m_regs.size())
        return kErrBadIoNumber;
    value = m_regs[address];
    return 0;
}

int SimMachine::SetRegister(uint32_t address, uint16_t value) {
    // This range is tested before m_regs, so writes there are refused even though m_regs covers
    // those addresses.
    if (address >= kModbusDposBase && address < kModbusDposBase + 2 * m_axes.size())
        return kErrNotAssignable; // the DPOS image is read only
    if (address >= m_regs.size())
        return kErrBadIoNumber;
    m_regs[address] = value;
    return 0;
}

} // namespace rhxsimu
