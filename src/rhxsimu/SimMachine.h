// The simulated controller's hardware as the TvBasic VM sees it: axes on the servo tick,
// digital and analogue IO with inversion, VR, TABLE and the Modbus image.
#pragma once

#include "ControllerModel.h"
#include "MotionAxis.h"
#include "tvbasic/IMachine.h"
#include "tvbasic/ZeroedVector.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace rhxsimu {

constexpr int kDigitalChannels = 256;
constexpr int kModbusInputBase = 10000;
constexpr int kModbusOutputBase = 20000;
constexpr int kModbusDposBase = 10000;

class SimMachine : public tvbasic::IMachine {
public:
    explicit SimMachine(const ControllerModel& model);

    int64_t NowMs() const override { return m_now; }
    int AxisCount() const override { return int(m_axes.size()); }
    int ReadAxisParam(int param, int axis, double& value) override;
    int WriteAxisParam(int param, int axis, double value) override;
    int Move(int axis, tvbasic::MoveKind kind, double value, bool& busy) override;
    int Cancel(int axis) override;
    int RapidStop() override;
    int IsIdle(int axis, bool& idle) override;
    int ReadRegister(tvbasic::Register reg, int64_t index, double& value) override;
    int WriteRegister(tvbasic::Register reg, int64_t index, double value) override;
    void StopAll() override { RapidStop(); }

    // One servo tick of 1 ms.
    void Tick();
    // ms servo ticks; while no axis moves, in one step.
    void Advance(int64_t ms);
    bool AnyAxisMoving() const;

    bool Input(int n) const; // after inversion
    void SetRawInput(int n, bool on);
    bool Output(int n) const;

    // The Modbus image as the library reads it: 0x bits and 4x registers. Returns 0 or a code.
    int GetBit(uint32_t address, bool& on) const;
    int SetBit(uint32_t address, bool on);
    int GetRegister(uint32_t address, uint16_t& value) const;
    int SetRegister(uint32_t address, uint16_t value);

    size_t BitCount() const { return std::min<size_t>(m_bits.size(), 65535); }
    size_t RegisterCount() const { return std::min<size_t>(m_regs.size(), 65535); }

    std::vector<double>& Vr() { return m_vr; }
    // Set when VR changed since the last ClearVrDirty.
    bool VrDirty() const { return m_vrDirty; }
    void ClearVrDirty() { m_vrDirty = false; }

private:
    int64_t m_now = 0;
    std::vector<MotionAxis> m_axes;
    std::vector<uint8_t> m_rawIn, m_invert, m_out;
    std::vector<double> m_ain, m_aout, m_vr;
    // Big and mostly untouched: they cost resident memory only where a program writes.
    tvbasic::ZeroedVector<double> m_table;
    tvbasic::ZeroedVector<uint8_t> m_bits;
    tvbasic::ZeroedVector<uint16_t> m_regs;
    bool m_vrDirty = false;
    std::function<bool(int)> m_inputOn; // Input, as the axes read their limit inputs
};

} // namespace rhxsimu
