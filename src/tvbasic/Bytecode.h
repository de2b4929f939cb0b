#pragma once
// Instruction set of the virtual machine. Code is a vector of 32-bit words:
// an opcode followed by its operands. Jumps are relative to the word after
// the instruction's last operand; constants are inline as two words.

#include <cstdint>
#include <cstring>

namespace tvbasic {

enum Op : int32_t {
    OP_STMT,   // start of a statement: slice counter and debugger check
    OP_STMTBP, // start of a line that holds a breakpoint
    OP_PUSHK,  // d(2): push constant
    OP_PUSHL,  // slot: push local
    OP_PUSHG,  // var: push file/global variable
    OP_STOREL, // slot: pop into local
    OP_STOREG, // var: pop into variable
    OP_POP,
    OP_ADD,
    OP_SUB,
    OP_MUL,
    OP_DIV,
    OP_IDIV,
    OP_MOD,
    OP_POW,
    OP_NEG,
    OP_NOT,
    OP_EQ,
    OP_NE,
    OP_LT,
    OP_GT,
    OP_LE,
    OP_GE,
    OP_AND,
    OP_OR,
    OP_XOR,
    OP_ADDGK,    // var d(2): var += constant (fast path of x = x + k)
    OP_ADDLK,    // slot d(2)
    OP_ALOADG,   // offset size: index on stack -> element of a file/global array
    OP_ASTOREG,  // offset size: index, value on stack
    OP_ALOADL,   // slot size
    OP_ASTOREL,  // slot size
    OP_JMP,      // rel
    OP_JZ,       // rel: pop, jump when zero
    OP_JNZ,      // rel
    OP_FORPREPL, // var limit step rel: check first pass, jump past loop when done
    OP_FORPREPG,
    OP_FORNEXTL, // var limit step rel: step, jump back while not done
    OP_FORNEXTG,
    OP_CALL,   // sub argc
    OP_RET,    // value on stack
    OP_GOSUB,  // rel
    OP_RETURN, // GOSUB return, or SUB return with 0
    OP_FN,     // builtin argc
    OP_PRINTN, // pop, print number
    OP_PRINTS, // string index
    OP_PRINTTAB,
    OP_PRINTNL,
    OP_AXREAD,   // param: axis on stack
    OP_AXREADB,  // param: base axis
    OP_AXWRITE,  // param: axis, value on stack
    OP_AXWRITEB, // param: value on stack
    OP_REGREAD,  // register: index on stack
    OP_REGWRITE, // register: index, value on stack
    OP_MOVE,     // kind argc hasAxis: args (and axis) on stack
    OP_CANCEL,   // hasAxis
    OP_RAPIDSTOP,
    OP_BASE,       // axis on stack
    OP_DELAY,      // ms on stack
    OP_WAITZ,      // rel: pop; when zero, wait one tick and go back to the condition
    OP_WAITIDLE,   // hasAxis
    OP_END,        // end the task
    OP_RUNFILE,    // file hasTask
    OP_RUNLABEL,   // file pc: task on stack
    OP_TASKCMD,    // which: task on stack (0 stop, 1 pause, 2 resume)
    OP_PROCSTATUS, // task on stack
    OP_UNDECLARED, // name: run-time error for a name never declared or assigned
    OP_ADDK,       // d(2): top op= constant (fast paths of expr + k ...)
    OP_SUBK,
    OP_MULK,
    OP_DIVK, // constant never 0
    OP_EQK,
    OP_NEK,
    OP_LTK,
    OP_GTK,
    OP_LEK,
    OP_GEK,
    OP_ADDTOG,   // var: pop, var += value (x = x + expr)
    OP_ADDTOL,   // slot
    OP_ALOADGV,  // var offset size: element at the index in a variable
    OP_ALOADGL,  // slot offset size: index in a local
    OP_ASTOREGV, // var offset size: value on stack
    OP_ASTOREGL, // slot offset size
    OP_HALT,     // end of a command
    // Later additions go here: libraries hold opcode numbers.
    OP_ADDVG, // var: top = var + top (v + expr, expr free of calls)
    OP_SUBVG, // var: top = var - top
    OP_MULVG, // var: top = var * top
    OP_ADDVL, // slot
    OP_SUBVL,
    OP_MULVL,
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

// Words each opcode takes, the opcode included.
int InstrLength(int32_t op);

} // namespace tvbasic
