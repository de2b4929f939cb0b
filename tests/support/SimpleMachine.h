#pragma once
// A plain in-memory controller for the VM's own tests, benchmarks and fuzzing, without the motion
// model: parameters are stored values, moves run linearly at SPEED (or
// complete at once when SPEED is 0), IO and registers are arrays.

#include <array>
#include <cstdint>
#include <vector>

#include "tvbasic/IMachine.h"
#include "tvbasic/ZeroedVector.h"

namespace tvbasic {

struct SimpleMachineSize {
    int axes = 8;
    int inputs = 256;
    int outputs = 256;
    int analogIn = 8;
    int analogOut = 8;
    int vr = 4096;
    int table = 100000;
    int modbusBits = 32768;
    int modbusRegs = 32768;
};

class SimpleMachine : public IMachine {
public:
    explicit SimpleMachine(SimpleMachineSize size = {});

    int64_t NowMs() const override { return now_; }
    // Moves time on by `ms` and the axes with it.
    void Advance(int64_t ms);
    // True when some axis moves.
    bool AnyAxisMoving() const;

    int AxisCount() const override { return static_cast<int>(axes_.size()); }
    int ReadAxisParam(int param, int axis, double& value) override;
    int WriteAxisParam(int param, int axis, double value) override;
    int Move(int axis, MoveKind kind, double value, bool& busy) override;
    int Cancel(int axis) override;
    int RapidStop() override;
    int IsIdle(int axis, bool& idle) override;
    int ReadRegister(Register reg, int64_t index, double& value) override;
    int WriteRegister(Register reg, int64_t index, double value) override;
    void StopAll() override { RapidStop(); }

    // Sets a raw input (before inversion), as a test or the outside would.
    void SetInput(int n, bool on);

private:
    struct PendingMove {
        MoveKind kind;
        double value;
    };
    struct Axis {
        std::array<double, kAxisParamCount> p{};
        bool moving = false;
        double target = 0; // for MOVE/MOVEABS
        int direction = 0; // +1/-1 for VMOVE
        bool hasBuffered = false;
        PendingMove buffered{};
    };
    void StartMove(Axis& a, MoveKind kind, double value);
    void SetIdleFlags(Axis& a);
    ZeroedVector<double>* RegisterArray(Register reg);

    int64_t now_ = 0;
    std::vector<Axis> axes_;
    ZeroedVector<double> inputs_, invert_, outputs_, ain_, aout_, vr_, table_, mbits_, mregs_;
};

} // namespace tvbasic
