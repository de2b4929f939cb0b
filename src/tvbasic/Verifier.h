#pragma once
// Checks a compiled unit before it is linked: valid opcodes, jumps that land
// on instructions of the same SUB, operands in range, and a bounded
// evaluation stack. Libraries come from outside and must never crash the VM.

#include "ProgramImpl.h"

namespace tvbasic {

// Deepest evaluation stack any code of a linked program may reach, besides
// the frame itself; the VM keeps this much room free at each call.
constexpr int kMaxEvalStack = 512;
// Elements of one array, and of all arrays of a program together.
constexpr int kMaxArrayElements = 16 * 1024 * 1024;
constexpr int kMaxTotalArrayElements = 32 * 1024 * 1024;

bool VerifyUnit(const Unit& unit);

} // namespace tvbasic
