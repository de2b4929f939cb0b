#pragma once
// Instruction set of the virtual machine. Code is a vector of 32-bit words:
// an opcode followed by its operands. Jumps are relative to the word after
// the instruction's last operand; constants are inline as two words.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tvbasic {

enum Op : int32_t {
#define OPCODE(name, operands, pop, push, falls) OP_##name,
#include "Opcodes.def"
#undef OPCODE
    OP_COUNT
};

// Built-in functions for OP_FN.
enum Builtin : int32_t {
    FN_ABS,
    FN_INT,
    FN_FRAC,
    FN_SQR,
    FN_SIN,
    FN_COS,
    FN_TAN,
    FN_ATAN,
    FN_ATAN2,
    FN_EXP,
    FN_LN,
    FN_LOG,
    FN_MIN,
    FN_MAX,
    FN_SGN,
};

inline void PutDouble(int32_t* at, double d) {
    std::memcpy(at, &d, sizeof d);
}
inline double GetDouble(const int32_t* at) {
    double d;
    std::memcpy(&d, at, sizeof d);
    return d;
}

// Numbers as the bitwise and integer operators see them: truncated toward
// zero; values beyond the 64-bit range count as 0 (ToI64 gives INT64_MIN).
inline int64_t ToI64(double x) {
    return (x > -9.2e18 && x < 9.2e18) ? static_cast<int64_t>(x) : INT64_MIN;
}
inline int32_t ToI32(double x) {
    int64_t v = (x > -9.2e18 && x < 9.2e18) ? static_cast<int64_t>(x) : 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// What an operand is, by its letter in Opcodes.def.
enum class OperandKind : char {
    Constant = 'k',
    Slot = 's',
    SlotRange = 'S',
    Variable = 'v',
    Array = 'a',
    Size = 'z',
    Jump = 'r',
    ArgCount = 'n',
    Builtin = 'f',
    String = 't',
    AxisParam = 'p',
    Register = 'g',
    Sub = 'u',
    File = 'F',
    Flag = 'b',
    TaskCommand = 'w',
    MoveKind = 'm',
    MoveArgs = 'c',
    Label = 'l',
    Comparison = 'q',
};

// The comparison a 'q' operand names; each gives what the matching
// operator (EQ, NE ...) gives.
enum Comparison : int32_t { CMP_EQ, CMP_NE, CMP_LT, CMP_GT, CMP_LE, CMP_GE };

inline bool Compare(double a, int32_t comparison, double b) {
    switch (comparison) {
    case CMP_EQ:
        return a == b;
    case CMP_NE:
        return a != b;
    case CMP_LT:
        return a < b;
    case CMP_GT:
        return a > b;
    case CMP_LE:
        return a <= b;
    default:
        return a >= b;
    }
}

// Instructions only a breakpoint condition's code holds: they return into
// the task that reached the breakpoint, so no program may.
inline bool ConditionOnly(int32_t op) {
    return op == OP_CONDEND || op == OP_CONDZ || op == OP_CONDGK || op == OP_CONDLK ||
           op == OP_CONDNZ || op == OP_CONDTGK || op == OP_CONDTLK;
}

// Words an operand of a kind takes.
constexpr int OperandWords(char kind) {
    return kind == 'k' || kind == 'S' || kind == 'l' ? 2 : 1;
}

constexpr int InstrLengthOf(const char* operands) {
    int length = 1;
    for (const char* o = operands; *o; ++o)
        length += OperandWords(*o);
    return length;
}

struct OpInfo {
    const char* name;
    const char* operands;
    int length; // words, the opcode included
    int pop;    // -1: given by the operands (VariablePop)
    int push;
    bool falls;
};

inline constexpr OpInfo kOpInfo[OP_COUNT] = {
#define OPCODE(name, operands, pop, push, falls)                                                   \
    {#name, operands, InstrLengthOf(operands), pop, push, falls},
#include "Opcodes.def"
#undef OPCODE
};

// Words each opcode takes, the opcode included; 1 for numbers outside the set.
inline int InstrLength(int32_t op) {
    return op >= 0 && op < OP_COUNT ? kOpInfo[op].length : 1;
}

// The values an instruction whose pop is -1 takes from the stack.
int VariablePop(const int32_t* instruction);

// One instruction as text, "NAME operand ..." (jump targets absolute, from pc);
// at most available words are read.
std::string DisassembleInstruction(const int32_t* code, size_t available, int pc);
// Every instruction of code, one line each: "pc: NAME operand ...".
std::string Disassemble(const int32_t* code, size_t size);

} // namespace tvbasic
