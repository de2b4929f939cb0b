#pragma once
// The axis parameters a program reads as NAME(axis) and, where writable,
// assigns as NAME(axis) = v. The order is the order of the axis parameter
// table of the IDE, so an index here is also that table's row.

#include <string_view>

namespace tvbasic {

enum AxisParam : int {
    kAtype,
    kUnits,
    kAccel,
    kDecel,
    kSpeed,
    kCreep,
    kLspeed,
    kMerge,
    kSramp,
    kDpos,
    kMpos,
    kEndmove,
    kFsLimit,
    kRsLimit,
    kDatumIn,
    kFwdIn,
    kRevIn,
    kIdle,
    kLoaded,
    kMspeed,
    kMtype,
    kNtype,
    kRemain,
    kVectorBuffered,
    kVpSpeed,
    kAxisStatus,
    kMoveMark,
    kMoveCurmark,
    kAxisParamCount
};

struct AxisParamInfo {
    const char* name; // upper case, as shown
    bool writable;
};

const AxisParamInfo& AxisParamAt(int index);
// Index of an axis parameter by name (any letter case), -1 when none.
int FindAxisParam(std::string_view name);

} // namespace tvbasic
