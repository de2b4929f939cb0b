#pragma once
// Everything of the controller that a TvBasic program touches goes through
// this interface: axes and moves, inputs and outputs, registers, and the
// controller clock. The virtual machine calls it from the thread that runs
// the tasks; the simulated controller implements it with its motion model
// (the tests use a plain in-memory stand-in).
//
// Calls return 0 or an error code of ErrorCodes.h; a non-zero code stops
// the calling task with a run-time error.

#include <cstdint>

#include "tvbasic/AxisParams.h"

namespace tvbasic {

// Numbered things a program reads as NAME(n) and writes as NAME(n) = v.
enum class Register : int {
    In,         // IN(n): input after inversion, 1 or 0 (read only)
    InvertIn,   // INVERT_IN(n, on): inversion of input n
    Op,         // OP(n) read, OP(n, v) set
    Ain,        // AIN(n) analogue input (read only)
    Aout,       // AOUT(n) analogue output
    Vr,         // VR(n) retained float registers
    Table,      // TABLE(n) float table
    ModbusBit,  // MODBUS_BIT(n)
    ModbusReg,  // MODBUS_REG(n) 16-bit
    ModbusIeee, // MODBUS_IEEE(n) float over two registers
};

enum class MoveKind : int {
    Relative, // MOVE(d)
    Absolute, // MOVEABS(p)
    Forward,  // VMOVE(1)
    Reverse,  // VMOVE(-1)
};

class IMachine {
public:
    virtual ~IMachine() = default;

    // Controller time in milliseconds (one servo tick is 1 ms). DELAY and
    // the scheduler read it; the controller advances it.
    virtual int64_t NowMs() const = 0;

    virtual int AxisCount() const = 0;
    // Axis parameters by their index in AxisParams.h. Writing a read-only
    // parameter is refused by the VM before this is called.
    virtual int ReadAxisParam(int param, int axis, double& value) = 0;
    virtual int WriteAxisParam(int param, int axis, double value) = 0;

    // Starts or buffers a move. Sets `busy` (and does nothing else) when the
    // axis holds a current and a buffered move: the task then waits and the
    // VM offers the same move again on the next tick.
    virtual int Move(int axis, MoveKind kind, double value, bool& busy) = 0;
    virtual int Cancel(int axis) = 0; // CANCEL: end the current move with DECEL
    virtual int RapidStop() = 0;      // RAPIDSTOP: cancel every axis
    // WAIT IDLE: true when the axis has neither a current nor a buffered move.
    virtual int IsIdle(int axis, bool& idle) = 0;

    virtual int ReadRegister(Register reg, int64_t index, double& value) = 0;
    virtual int WriteRegister(Register reg, int64_t index, double value) = 0;

    // Called when every program task was stopped (STOP of the controller),
    // so the machine cancels all motion.
    virtual void StopAll() {}
};

} // namespace tvbasic
