// The instruction loop (computed goto) and one servo tick of all tasks.
#include "VmImpl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Parser.h"

// LIKELY and UNLIKELY pass a branch hint to GCC or Clang through __builtin_expect; the !!(x) folds
// any scalar to 0 or 1 so it can equal the expected value.
#define LIKELY(x) __builtin_expect(!!(x), 1)
#define UNLIKELY(x) __builtin_expect(!!(x), 0)

namespace tvbasic {

namespace {

// Clears a new frame's locals: most SUBs have a few, for which a call of memset costs more
// than the stores.
inline void ZeroSlots(double* p, double* end) {
    // Counts above four go to memset. Counts of zero to four are cleared by the guarded stores
    // below, each storing only while p < end: for three slots the first three stores run and the
    // fourth test fails.
    if (end - p > 4) {
        std::memset(p, 0, static_cast<size_t>(end - p) * sizeof(double));
        return;
    }
    if (p < end) {
        *p++ = 0;
    }
    if (p < end) {
        *p++ = 0;
    }
    if (p < end) {
        *p++ = 0;
    }
    if (p < end) {
        *p = 0;
    }
}

} // namespace

// ---------------------------------------------------------------------
// The interpreter.

Exit Vm::Impl::Run(int ti, int budget) {
    // Runs task ti from its saved pc until it yields, waits, pauses, ends, halts or fails. budget
    // is spent at backward jumps; when stepping, a second copy (slice) is spent at each statement.
    Task& t = tasks[ti];
    // Cleared on entry; only the exits that wait set it again, so a task that yields, breaks or
    // ends leaves with None.
    t.wait = Wait::None;
    const int32_t* pc = t.pc;
    // The breakpoint a task stopped at is passed once when it goes on; a
    // mark left from a stop elsewhere (the breakpoint deleted, the task
    // moved on, then paused) must not let it pass the next one there.
    if (t.skipBreakAt && (t.skipBreakAt != pc || *pc != OP_STMTBP)) {
        // The mark survives only when pc is still on that very STMTBP word; otherwise it is
        // dropped so the next stop there is honoured.
        t.skipBreakAt = nullptr;
    }
    // The top of the evaluation stack lives in a register; memory holds the
    // rest. Outside Run the top is spilled, so memory always holds one more
    // slot than the code pushed (a fresh frame starts with a spare one).
    double* sp = t.sp;
    // Reloads the spilled top into the register: sp then points at the slot it came from, which
    // becomes the spare.
    double tos = *--sp;
    // Locals and parameters of the innermost frame are addressed as base[slot]; CALL and RET
    // reload it.
    double* base = t.frames[t.depth - 1].base;
    double* const V = vars.data();
    // Array elements of globals live in one flat block: an access is A[offset + index], with
    // offset and length taken from the instruction.
    double* const A = arrays.data();
    // Bounds the task's stack: CALL checks a new frame against it, and ConditionEntry is given the
    // room left.
    const double* const stackEnd = t.stack.data() + t.stack.size();
    // The slice is counted at backward jumps (every loop has one); a
    // stepping task also stops at each statement to ask the step's rule.
    int slice = budget;
    // Fixed for the whole call: it picks the dispatch table once, so a change of step mode takes
    // effect at the next Run.
    const bool stepping = t.stepMode != 0;
    int err = 0;
    // FAIL sets this to pc - 1, which lies inside the failing instruction: on its opcode when pc
    // has not moved past the operands, on its last operand when the handler advanced pc first.
    const int32_t* errAt = nullptr;
    // A breakpoint's condition runs in place: the task jumps into its code
    // and CONDEND comes back here with the value; a failure inside it comes
    // back with the stack as it was.
    int bp = -1;
    // Non-null only while a breakpoint condition runs; the three values below are the task's pc,
    // stack pointer and top to restore when the condition ends or fails.
    const int32_t* condReturn = nullptr;
    double* condSp = nullptr;
    double condTos = 0;

#define SAVE()                                                                                     \
    do {                                                                                           \
        t.pc = pc;                                                                                 \
        t.sp = sp;                                                                                 \
    } while (0)
// Leaving Run with the task to go on later: spill the top, then save.
#define SUSPEND()                                                                                  \
    do {                                                                                           \
        *sp++ = tos;                                                                               \
        SAVE();                                                                                    \
    } while (0)
// PUSH spills the old top to memory before replacing it; POP reloads the top from memory, dropping
// the register's value.
#define PUSH(v)                                                                                    \
    do {                                                                                           \
        *sp++ = tos;                                                                               \
        tos = (v);                                                                                 \
    } while (0)
#define POP() (tos = *--sp)
// Jumps to the shared fail path, which sends a failure inside a breakpoint condition back to the
// breakpoint instead of reporting it.
#define FAIL(code)                                                                                 \
    do {                                                                                           \
        err = (code);                                                                              \
        errAt = pc - 1;                                                                            \
        goto fail;                                                                                 \
    } while (0)

    // Two dispatch tables: a task that is not stepping passes statement starts at the cost
    // of the dispatch alone; a stepping one asks the step's rule at each.
    static const void* const kStepTable[] = {
#define OPCODE(name, operands, pop, push, falls) &&L_##name,
#include "Opcodes.def"
#undef OPCODE
    };
    // Same handlers as kStepTable except OP_STMT, which goes to L_STMT_RUN and only dispatches;
    // OP_STMTBP keeps its full handler in both tables.
    static const void* const kRunTable[] = {
#define OPCODE(name, operands, pop, push, falls) OP_##name == OP_STMT ? &&L_STMT_RUN : &&L_##name,
#include "Opcodes.def"
#undef OPCODE
    };
    // Both tables are built from Opcodes.def in opcode order, so an opcode value indexes its
    // handler directly.
    static_assert(std::size(kStepTable) == OP_COUNT && std::size(kRunTable) == OP_COUNT,
                  "one handler per opcode");
    const void* const* const kTable = stepping ? kStepTable : kRunTable;
// NEXT reads the opcode and advances pc, so every handler starts with pc on its first operand.
#define NEXT() goto* kTable[*pc++]
// After a backward jump: the task's slice may be used up.
#define BACK()                                                                                     \
    do {                                                                                           \
        if (UNLIKELY(--budget <= 0)) {                                                             \
            goto yield;                                                                            \
        }                                                                                          \
    } while (0)

    NEXT();

L_STMT_RUN:
    NEXT();
// Reached only through kStepTable, where stepping is always true.
L_STMT:
    if (UNLIKELY(stepping)) {
        goto step_stmt;
    }
    NEXT();
L_STMTBP : {
    // Commands (watch expressions calling a SUB) never stop at breakpoints.
    if (pc - 1 == t.skipBreakAt || ti == CommandTask()) {
        goto bp_pass;
    }
    bp = BreakpointAt(static_cast<int>(pc - 1 - code.data()));
    // A negative result stops at once, with no condition or hit count.
    if (bp < 0) {
        goto bp_stop;
    }
    // A non-null entry means the breakpoint has a condition to run in place; null with err set
    // means it could not be prepared, and null with no error counts a hit directly.
    const int32_t* entry = ConditionEntry(bp, t.frames[t.depth - 1].sub, stackEnd - sp, err);
    if (entry) {
        // pc is already past the STMTBP opcode, so returning here resumes the statement itself.
        condReturn = pc;
        condSp = sp;
        condTos = tos;
        pc = entry;
        NEXT();
    }
    if (err) {
        goto bp_failed;
    }
    goto bp_count;
}
L_CONDEND : {
    // CONDEND with no condition running fails as a runtime error rather than jumping to a null pc.
    if (UNLIKELY(!condReturn)) {
        FAIL(kErrRuntime); // the verifier keeps it out of programs
    }
    // Any non-zero value holds; zero passes the breakpoint without counting a hit.
    bool holds = tos != 0;
    POP();
    pc = condReturn;
    condReturn = nullptr;
    if (!holds) {
        goto bp_pass;
    }
    goto bp_count;
}
// CONDZ and CONDNZ pop a value and short-circuit the condition: zero leaves it as false, non-zero
// as true; otherwise the next part of the condition runs.
L_CONDZ : {
    bool zero = tos == 0;
    POP();
    if (zero) {
        goto cond_false;
    }
    NEXT();
}
L_CONDGK:
    // Compares global pc[0] by operator pc[1] with the double stored in the two words pc[2] and
    // pc[3], so the instruction takes four operand words.
    if (!Compare(V[pc[0]], pc[1], GetDouble(pc + 2))) {
        goto cond_false;
    }
    pc += 4;
    NEXT();
L_CONDLK:
    // The local form of CONDGK, reading the slot from the current frame.
    if (!Compare(base[pc[0]], pc[1], GetDouble(pc + 2))) {
        goto cond_false;
    }
    pc += 4;
    NEXT();
L_CONDNZ : {
    bool zero = tos == 0;
    POP();
    if (!zero) {
        goto cond_true;
    }
    NEXT();
}
L_CONDTGK:
    // The true-exit forms: a holding comparison ends the condition as true; otherwise evaluation
    // continues.
    if (Compare(V[pc[0]], pc[1], GetDouble(pc + 2))) {
        goto cond_true;
    }
    pc += 4;
    NEXT();
L_CONDTLK:
    if (Compare(base[pc[0]], pc[1], GetDouble(pc + 2))) {
        goto cond_true;
    }
    pc += 4;
    NEXT();
// Both exits restore pc only; the stack already matches the task's since the guards consume the
// condition's own values.
cond_true:
    if (UNLIKELY(!condReturn)) {
        FAIL(kErrRuntime); // the verifier keeps them out of programs
    }
    pc = condReturn;
    condReturn = nullptr;
    goto bp_count;
cond_false:
    // Guards stand where the condition's own values are all taken: the
    // stack is the task's again.
    if (UNLIKELY(!condReturn)) {
        FAIL(kErrRuntime); // the verifier keeps them out of programs
    }
    pc = condReturn;
    condReturn = nullptr;
    goto bp_pass;
bp_count:
    // CountHit decides, from the breakpoint's hit rules, whether this hit stops; if not, control
    // falls into bp_pass.
    if (CountHit(bp)) {
        goto bp_stop;
    }
bp_pass:
    // Past the breakpoint once, the mark is spent, so the next arrival here is checked again.
    t.skipBreakAt = nullptr;
    if (UNLIKELY(stepping)) {
        goto step_stmt;
    }
    NEXT();
bp_failed:
    // Reports the condition's error and clears err so it is not read again; the task then stops at
    // the breakpoint as if it held.
    ConditionFailed(ti, bp, err);
    err = 0;
bp_stop:
    // Back onto the STMTBP opcode so resuming runs the check again; skipBreakAt set after the
    // pause makes that one check pass.
    --pc;
    SUSPEND();
    FlushOutput(ti);
    PauseAt(ti);
    t.skipBreakAt = pc;
    return Exit::Break;
step_stmt:
    // StepStops sees pc on the statement's opcode, and a stop saves that pc.
    --pc; // back on the statement
    if (StepStops(t, pc)) {
        SUSPEND();
        FlushOutput(ti);
        PauseAt(ti);
        return Exit::StepDone;
    }
    // A stepping task also yields after slice statements, so a long straight run gives way to
    // other tasks.
    if (--slice <= 0) {
        SUSPEND();
        return Exit::Yield;
    }
    // Forward again past the opcode before dispatching the rest of the statement.
    ++pc;
    NEXT();
yield:
    SUSPEND();
    return Exit::Yield;
L_PUSHK:
    // The constant takes the two words after the opcode, read by GetDouble.
    PUSH(GetDouble(pc));
    pc += 2;
    NEXT();
L_PUSHL:
    PUSH(base[*pc++]);
    NEXT();
L_PUSHG:
    PUSH(V[*pc++]);
    NEXT();
L_STOREL:
    // Stores the top into the local slot and pops it.
    base[*pc++] = tos;
    POP();
    NEXT();
L_STOREG:
    V[*pc++] = tos;
    POP();
    NEXT();
L_POP:
    POP();
    NEXT();
L_ADD:
    // The left operand is the slot below the top: for 7 - 2, memory holds 7 and tos 2, giving 5.
    tos = *--sp + tos;
    NEXT();
L_SUB:
    tos = *--sp - tos;
    NEXT();
L_MUL:
    tos = *--sp * tos;
    NEXT();
L_DIV:
    // Checked before popping so the stack is as it was when the failure is reported.
    if (UNLIKELY(tos == 0)) {
        FAIL(kErrDivisionByZero);
    }
    tos = *--sp / tos;
    NEXT();
L_IDIV:
    if (UNLIKELY(tos == 0)) {
        FAIL(kErrDivisionByZero);
    }
    tos = std::trunc(*--sp / tos);
    NEXT();
// Both operands become 64-bit integers; INT64_MIN is refused since INT64_MIN % -1 overflows in
// C++. The result's sign follows the dividend: -7 MOD 3 gives -1.
L_MOD : {
    int64_t b = ToI64(tos);
    int64_t a = ToI64(*--sp);
    if (UNLIKELY(b == 0 || b == INT64_MIN || a == INT64_MIN)) {
        FAIL(b == 0 ? kErrDivisionByZero : kErrBadArgument);
    }
    tos = static_cast<double>(a % b);
    NEXT();
}
L_POW:
    tos = std::pow(*--sp, tos);
    NEXT();
L_NEG:
    tos = -tos;
    NEXT();
L_NOT:
    // Bitwise complement of the 32-bit value: NOT 0 gives -1, the true value the comparisons
    // produce.
    tos = static_cast<double>(~ToI32(tos));
    NEXT();
L_EQ:
    // Comparisons give -1 for true and 0 for false, so the 32-bit AND, OR and XOR also serve as
    // logical operators: -1 AND 0 is 0.
    tos = *--sp == tos ? -1.0 : 0.0;
    NEXT();
L_NE:
    tos = *--sp != tos ? -1.0 : 0.0;
    NEXT();
L_LT:
    tos = *--sp < tos ? -1.0 : 0.0;
    NEXT();
L_GT:
    tos = *--sp > tos ? -1.0 : 0.0;
    NEXT();
L_LE:
    tos = *--sp <= tos ? -1.0 : 0.0;
    NEXT();
L_GE:
    tos = *--sp >= tos ? -1.0 : 0.0;
    NEXT();
L_AND:
    tos = static_cast<double>(ToI32(*--sp) & ToI32(tos));
    NEXT();
L_OR:
    tos = static_cast<double>(ToI32(*--sp) | ToI32(tos));
    NEXT();
L_XOR:
    tos = static_cast<double>(ToI32(*--sp) ^ ToI32(tos));
    NEXT();
L_ADDGK:
    // Adds the constant in place to the global; the stack is untouched.
    V[pc[0]] += GetDouble(pc + 1);
    pc += 3;
    NEXT();
L_ADDLK:
    base[pc[0]] += GetDouble(pc + 1);
    pc += 3;
    NEXT();
// pc[0] is the array's offset in A, pc[1] its length. The negated test also refuses NaN, since
// every comparison with NaN is false; a passing index is truncated, so 4.9 in a length-5 array
// reads element 4.
L_ALOADG : {
    double i = tos;
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    tos = A[pc[0] + static_cast<int>(i)];
    pc += 2;
    NEXT();
}
L_ASTOREG : {
    // The index sits below the value to store; --sp drops the index and POP drops the value,
    // loading the slot below as the new top.
    double i = sp[-1];
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    A[pc[0] + static_cast<int>(i)] = tos;
    --sp;
    POP();
    pc += 2;
    NEXT();
}
// Local arrays live in the frame, at base + offset.
L_ALOADL : {
    double i = tos;
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    tos = base[pc[0] + static_cast<int>(i)];
    pc += 2;
    NEXT();
}
L_ASTOREL : {
    double i = sp[-1];
    if (UNLIKELY(!(i >= 0 && i < pc[1]))) {
        pc += 2;
        FAIL(kErrIndexOutOfRange);
    }
    base[pc[0] + static_cast<int>(i)] = tos;
    --sp;
    POP();
    pc += 2;
    NEXT();
}
// The offset counts from the word after the operand: pc becomes operand address + 1 + off. Only a
// negative offset spends budget.
L_JMP : {
    int32_t off = pc[0];
    pc += off + 1;
    if (off < 0) {
        BACK();
    }
    NEXT();
}
// Pops the condition; a false value jumps, a true one steps over the offset word.
L_JZ : {
    double c = tos;
    POP();
    if (c == 0) {
        int32_t off = pc[0];
        pc += off + 1;
        if (off < 0) {
            BACK();
        }
    } else {
        ++pc;
    }
    NEXT();
}
L_JNZ : {
    double c = tos;
    POP();
    if (c != 0) {
        int32_t off = pc[0];
        pc += off + 1;
        if (off < 0) {
            BACK();
        }
    } else {
        ++pc;
    }
    NEXT();
}
// Operands are the loop variable's slot, the limit and step slots, and a skip offset counted from
// the end of the four-word instruction. The loop is skipped when the start is already past the
// limit: FOR i = 5 TO 1 with step 1 gives 5 > 1, so it skips.
L_FORPREPL : {
    double v = base[pc[0]], lim = base[pc[1]], st = base[pc[2]];
    if (st >= 0 ? v > lim : v < lim) {
        pc += pc[3] + 4;
    } else {
        pc += 4;
    }
    NEXT();
}
L_FORPREPG : {
    // The variable is global here, while the limit and step are still read from the frame.
    double v = V[pc[0]], lim = base[pc[1]], st = base[pc[2]];
    if (st >= 0 ? v > lim : v < lim) {
        pc += pc[3] + 4;
    } else {
        pc += 4;
    }
    NEXT();
}
// Adds the step, then loops while within the limit in the step's direction: with v 9, step 1 and
// limit 10, v becomes 10 and loops; the next pass gives 11 and falls through. Each loop-back
// spends budget.
L_FORNEXTL : {
    double st = base[pc[2]];
    double v = (base[pc[0]] += st);
    double lim = base[pc[1]];
    if (st >= 0 ? v <= lim : v >= lim) {
        pc += pc[3] + 4;
        BACK();
    } else {
        pc += 4;
    }
    NEXT();
}
L_FORNEXTG : {
    double st = base[pc[2]];
    double v = (V[pc[0]] += st);
    double lim = base[pc[1]];
    if (st >= 0 ? v <= lim : v >= lim) {
        pc += pc[3] + 4;
        BACK();
    } else {
        pc += 4;
    }
    NEXT();
}
// pc[0] is the SUB index and pc[1] the argument count. Spilling the top puts all arguments in
// memory, so the new frame starts at the first argument: with 2 arguments and a frame size of 5,
// they are nb[0] and nb[1], and nb[2] to nb[4] are zeroed.
L_CALL : {
    const SubInfo& s = prog->subs[pc[0]];
    int argc = pc[1];
    pc += 2;
    if (UNLIKELY(t.depth >= kMaxCallLevels)) {
        FAIL(kErrCallDepth);
    }
    *sp++ = tos; // the arguments all in memory
    double* nb = sp - argc;
    // The frame plus kMaxEvalStack slots for its expressions must fit below the stack's end.
    if (UNLIKELY(nb + s.frameSize + kMaxEvalStack >= stackEnd)) {
        FAIL(kErrStackOverflow);
    }
    ZeroSlots(sp, nb + s.frameSize);
    // pc[-2] is the SUB index operand, since pc has moved past both operands; retPc is the word
    // after them.
    t.frames[t.depth] = Frame{pc, nb, pc[-2], s.file};
    ++t.depth;
    base = nb;
    // The new frame's stack is empty, and the stale tos plays the spare slot.
    sp = nb + s.frameSize; // tos is now a spare value: the new frame's stack is empty
    pc = code.data() + s.entry;
    NEXT();
}
L_RET : {
    double v = tos;
    // Returning from the bottom frame means the task was started at a SUB; it then ends.
    if (UNLIKELY(t.depth <= 1)) {
        // RETURN value from a task started at a SUB: the task ends.
        goto end_task;
    }
    // Drop GOSUB returns of the frame being left.
    while (t.ngosub > 0 && t.gosubs[t.ngosub - 1].depth >= t.depth) {
        --t.ngosub;
    }
    --t.depth;
    Frame& f = t.frames[t.depth];
    // Dropping to the frame's base discards its arguments and locals; the return value becomes the
    // caller's top.
    sp = f.base;
    tos = v;
    pc = f.retPc;
    base = t.frames[t.depth - 1].base;
    NEXT();
}
L_GOSUB:
    // pc is moved onto the offset word first, so errAt points at it.
    if (UNLIKELY(t.ngosub >= kMaxGosubs)) {
        ++pc;
        FAIL(kErrCallDepth);
    }
    // Records the word after the offset and the current depth, so RETURN only matches a GOSUB made
    // in this same frame.
    t.gosubs[t.ngosub++] = GosubReturn{pc + 1, t.depth};
    pc += pc[0] + 1;
    NEXT();
L_RETURN:
    // A GOSUB made at this depth is returned to first.
    if (t.ngosub > 0 && t.gosubs[t.ngosub - 1].depth == t.depth) {
        pc = t.gosubs[--t.ngosub].pc;
        NEXT();
    }
    // Otherwise, inside a SUB called from another frame, RETURN acts as RETURN 0.
    if (t.frames[t.depth - 1].sub >= 0 && t.depth > 1) {
        PUSH(0.0);
        goto L_RET;
    }
    if (t.frames[t.depth - 1].sub >= 0) {
        goto end_task; // a task started at a SUB returns: it ends
    }
    // Main code with no GOSUB at this depth has nothing to return to.
    FAIL(kErrReturnWithoutGosub);
L_FN : {
    int32_t id = *pc++;
    double a, b = 0;
    // ATAN2, MIN and MAX take two arguments: the first from memory, the second from the top.
    // ATAN2(a, b) gives atan2(a, b).
    if (id == FN_ATAN2 || id == FN_MIN || id == FN_MAX) {
        b = tos;
        a = *--sp;
    } else {
        a = tos;
    }
    // An id not listed leaves the result 0. FRAC keeps a positive fraction for negatives: -2.3 -
    // floor(-2.3) gives 0.7.
    double r = 0;
    switch (id) {
    case FN_ABS:
        r = std::fabs(a);
        break;
    case FN_INT:
        r = std::floor(a);
        break;
    case FN_FRAC:
        r = a - std::floor(a);
        break;
    case FN_SQR:
        r = std::sqrt(a);
        break;
    case FN_SIN:
        r = std::sin(a);
        break;
    case FN_COS:
        r = std::cos(a);
        break;
    case FN_TAN:
        r = std::tan(a);
        break;
    case FN_ATAN:
        r = std::atan(a);
        break;
    case FN_ATAN2:
        r = std::atan2(a, b);
        break;
    case FN_EXP:
        r = std::exp(a);
        break;
    case FN_LN:
        r = std::log(a);
        break;
    case FN_LOG:
        r = std::log10(a);
        break;
    case FN_MIN:
        r = a < b ? a : b;
        break;
    case FN_MAX:
        r = a > b ? a : b;
        break;
    case FN_SGN:
        r = a > 0 ? 1 : a < 0 ? -1 : 0;
        break;
    }
    tos = r;
    NEXT();
}
L_PRINTN:
    AppendNumber(t.out, tos);
    POP();
    NEXT();
L_PRINTS : {
    int32_t i = *pc++;
    // Instructions inside the program read the program's strings; others, such as a command's own
    // code, read the task's strings. An index out of range prints nothing.
    const auto& strs = InProgram(pc - 1) ? prog->strings : t.ownStrings;
    if (i >= 0 && i < static_cast<int>(strs.size())) {
        t.out += strs[i];
    }
    NEXT();
}
L_PRINTTAB:
    t.out += '\t';
    NEXT();
L_PRINTNL:
    t.out += '\n';
    // While a command's reply is captured, the text stays in out; otherwise each newline sends it.
    if (!t.capture) {
        FlushOutput(ti);
    }
    NEXT();
L_AXREAD : {
    int32_t p = *pc++;
    int64_t ax = ToI64(tos);
    double v = 0;
    // The axis must fit 0..INT32_MAX before the cast to int; the machine rules on the rest. The
    // value read replaces the axis on the stack.
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis
                                        : machine.ReadAxisParam(p, static_cast<int>(ax), v);
    if (rc) {
        FAIL(rc);
    }
    tos = v;
    NEXT();
}
L_AXREADB : {
    int32_t p = *pc++;
    double v = 0;
    // Reads from the task's base axis, so nothing is popped and the value is pushed.
    int rc = machine.ReadAxisParam(p, t.baseAxis, v);
    if (rc) {
        FAIL(rc);
    }
    PUSH(v);
    NEXT();
}
L_AXWRITE : {
    int32_t p = *pc++;
    double value = tos;
    // The value is the top and the axis is below it; both are popped before the write is tried.
    int64_t ax = ToI64(*--sp);
    POP();
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis
                                        : machine.WriteAxisParam(p, static_cast<int>(ax), value);
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_AXWRITEB : {
    int32_t p = *pc++;
    double value = tos;
    POP();
    int rc = machine.WriteAxisParam(p, t.baseAxis, value);
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_REGREAD : {
    auto r = static_cast<Register>(*pc++);
    int64_t i = ToI64(tos);
    double v = 0;
    // The register kind comes from the operand and the index from the stack; negative indices are
    // refused before the machine is asked.
    int rc = i < 0 ? kErrBadIoNumber : machine.ReadRegister(r, i, v);
    if (rc) {
        FAIL(rc);
    }
    tos = v;
    NEXT();
}
L_REGWRITE : {
    auto r = static_cast<Register>(*pc++);
    double value = tos;
    int64_t i = ToI64(*--sp);
    POP();
    int rc = i < 0 ? kErrBadIoNumber : machine.WriteRegister(r, i, value);
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_MOVE : {
    // kind 0 moves relative, 1 absolute, and any other kind picks forward or reverse by each
    // value's sign. With an axis given, it is the last value pushed and the moves go to
    // consecutive axes from it.
    int32_t kind = pc[0], argc = pc[1], hasAxis = pc[2];
    int n = argc + hasAxis;
    *sp++ = tos; // the arguments all in memory
    double* args = sp - n;
    int64_t first = hasAxis ? ToI64(sp[-1]) : t.baseAxis;
    // The upper limit leaves room for adding i to first within int.
    if (first < 0 || first > INT32_MAX - 64) {
        pc += 3;
        FAIL(kErrBadAxis);
    }
    for (int i = 0; i < argc; ++i) {
        double v = args[i];
        MoveKind mk = kind == 0   ? MoveKind::Relative
                      : kind == 1 ? MoveKind::Absolute
                      : v >= 0    ? MoveKind::Forward
                                  : MoveKind::Reverse;
        bool busy = false;
        int rc = machine.Move(static_cast<int>(first) + i, mk, v, busy);
        if (rc) {
            pc += 3;
            FAIL(rc);
        }
        // Only a busy first axis waits; pc goes back onto the opcode, and with the arguments
        // already in memory SAVE is enough for the whole MOVE to run again on retry.
        if (busy && i == 0) {
            // Both move slots of the axis are taken: wait and offer it again.
            --pc;
            SAVE(); // the top is in memory already
            t.wait = Wait::Retry;
            return Exit::Wait;
        }
    }
    // Drops all n values, the axis included, and reloads the slot below them as the top.
    sp = args;
    POP();
    pc += 3;
    NEXT();
}
L_CANCEL : {
    int32_t hasAxis = *pc++;
    int64_t ax = t.baseAxis;
    if (hasAxis) {
        ax = ToI64(tos);
        POP();
    }
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis : machine.Cancel(static_cast<int>(ax));
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_RAPIDSTOP : {
    int rc = machine.RapidStop();
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_BASE : {
    int64_t ax = ToI64(tos);
    POP();
    // The axis must be below the machine's axis count, a stricter test than the other axis checks.
    if (ax < 0 || ax >= machine.AxisCount()) {
        FAIL(kErrBadAxis);
    }
    t.baseAxis = static_cast<int>(ax);
    NEXT();
}
L_DELAY : {
    double ms = tos;
    POP();
    if (ms > 0) {
        // Capping at 1e15 ms keeps the cast to int64 in range; zero or negative delays continue at
        // once. pc is already past the instruction, so the task resumes after it.
        t.wakeAt = machine.NowMs() + static_cast<int64_t>(std::min(ms, 1e15));
        SUSPEND();
        FlushOutput(ti);
        t.wait = Wait::Delay;
        return Exit::Wait;
    }
    NEXT();
}
L_WAITZ : {
    double c = tos;
    POP();
    // A false condition jumps by the offset, counted from the word after it, and waits to be
    // retried there; a true one steps over the offset.
    if (c == 0) {
        pc += pc[0] + 1;
        SUSPEND();
        FlushOutput(ti);
        t.wait = Wait::Retry;
        return Exit::Wait;
    }
    ++pc;
    NEXT();
}
L_WAITIDLE : {
    int32_t hasAxis = pc[0];
    // pc is not moved past hasAxis before the idle check, so --pc lands on the opcode for a retry;
    // the axis stays on the stack until the axis is idle.
    int64_t ax = hasAxis ? ToI64(tos) : t.baseAxis;
    bool idle = false;
    int rc = (ax < 0 || ax > INT32_MAX) ? kErrBadAxis : machine.IsIdle(static_cast<int>(ax), idle);
    if (rc) {
        ++pc;
        FAIL(rc);
    }
    if (!idle) {
        --pc;
        SUSPEND();
        FlushOutput(ti);
        t.wait = Wait::Retry;
        return Exit::Wait;
    }
    if (hasAxis) {
        POP();
    }
    ++pc;
    NEXT();
}
L_END:
end_task:
    // END and a RETURN that ends the task share this exit: output is sent and the slot stopped.
    SUSPEND();
    FlushOutput(ti);
    StopTask(ti);
    return Exit::Ended;
L_HALT:
    // Tick takes Halt as a finished command: it drops the capture and stops the slot.
    SUSPEND();
    FlushOutput(ti);
    return Exit::Halt;
L_RUNFILE : {
    int32_t file = pc[0], hasTask = pc[1];
    pc += 2;
    int task = -1;
    // Task numbers must be below CommandTask(); without one, -1 is passed to RunFile.
    if (hasTask) {
        int64_t tk = ToI64(tos);
        POP();
        if (tk < 0 || tk >= CommandTask()) {
            FAIL(kErrBadTask);
        }
        task = static_cast<int>(tk);
    }
    int rc = RunFile(file, task, nullptr);
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_RUNLABEL : {
    int32_t kind = pc[0], target = pc[1];
    pc += 2;
    int64_t tk = ToI64(tos);
    POP();
    if (tk < 0 || tk >= CommandTask()) {
        FAIL(kErrBadTask);
    }
    if (tasks[tk].active) {
        FAIL(kErrTaskBusy);
    }
    int rc;
    // Kind 1 starts a SUB by index with its own frame size; any other kind treats target as a code
    // offset, finds its file with LineAt, and uses that file's main frame size.
    if (kind == 1) {
        const SubInfo& s = prog->subs[target];
        rc = StartAt(static_cast<int>(tk), code.data() + s.entry, s.file, target, s.frameSize);
    } else {
        int file = 0, line = 0;
        LineAt(code.data() + target, file, line);
        rc = StartAt(static_cast<int>(tk), code.data() + target, file, -1,
                     prog->files[file].mainFrame);
    }
    if (rc) {
        FAIL(rc);
    }
    NEXT();
}
L_TASKCMD : {
    int32_t which = *pc++;
    int64_t tk = ToI64(tos);
    POP();
    if (tk < 0 || tk >= CommandTask()) {
        FAIL(kErrBadTask);
    }
    // 0 stops a task, ending this one at once if it names itself; 1 pauses an active task,
    // suspending this one if it names itself; any other value clears the pause.
    if (which == 0) {
        if (tk == ti) {
            goto end_task;
        }
        if (tasks[tk].active) {
            StopTask(static_cast<int>(tk));
        }
    } else if (which == 1) {
        if (tasks[tk].active) {
            tasks[tk].userPaused = true;
            if (tk == ti) {
                SUSPEND();
                FlushOutput(ti);
                return Exit::Wait;
            }
        }
    } else {
        tasks[tk].userPaused = false;
    }
    NEXT();
}
L_PROCSTATUS : {
    int64_t tk = ToI64(tos);
    // Unlike the other task operations, any slot up to tasks.size() may be asked, the command task
    // included.
    if (tk < 0 || tk >= static_cast<int64_t>(tasks.size())) {
        FAIL(kErrBadTask);
    }
    tos = TaskStateOf(static_cast<int>(tk));
    NEXT();
}
L_UNDECLARED:
    // Stepping over the operand puts errAt on it.
    ++pc;
    FAIL(kErrUndeclaredVariable);
L_ADDK:
    // The constant forms work on the top in place and read the constant from the two words after
    // the opcode.
    tos += GetDouble(pc);
    pc += 2;
    NEXT();
L_SUBK:
    tos -= GetDouble(pc);
    pc += 2;
    NEXT();
L_MULK:
    tos *= GetDouble(pc);
    pc += 2;
    NEXT();
L_DIVK:
    tos /= GetDouble(pc);
    pc += 2;
    NEXT();
L_EQK:
    tos = tos == GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_NEK:
    tos = tos != GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_LTK:
    tos = tos < GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_GTK:
    tos = tos > GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_LEK:
    tos = tos <= GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_GEK:
    tos = tos >= GetDouble(pc) ? -1.0 : 0.0;
    pc += 2;
    NEXT();
L_ADDTOG:
    // Adds the top to the global and pops it.
    V[*pc++] += tos;
    POP();
    NEXT();
L_ALOADGV : {
    // The index comes from global pc[0], the array offset from pc[1] and its length from pc[2];
    // the element is pushed, since no stack value was consumed.
    double i = V[pc[0]];
    if (UNLIKELY(!(i >= 0 && i < pc[2]))) {
        pc += 3;
        FAIL(kErrIndexOutOfRange);
    }
    PUSH(A[pc[1] + static_cast<int>(i)]);
    pc += 3;
    NEXT();
}
L_ALOADGL : {
    double i = base[pc[0]];
    if (UNLIKELY(!(i >= 0 && i < pc[2]))) {
        pc += 3;
        FAIL(kErrIndexOutOfRange);
    }
    PUSH(A[pc[1] + static_cast<int>(i)]);
    pc += 3;
    NEXT();
}
L_ASTOREGV : {
    // The value to store is the top and the index a variable, so one POP clears the stack.
    double i = V[pc[0]];
    if (UNLIKELY(!(i >= 0 && i < pc[2]))) {
        pc += 3;
        FAIL(kErrIndexOutOfRange);
    }
    A[pc[1] + static_cast<int>(i)] = tos;
    POP();
    pc += 3;
    NEXT();
}
L_ASTOREGL : {
    double i = base[pc[0]];
    if (UNLIKELY(!(i >= 0 && i < pc[2]))) {
        pc += 3;
        FAIL(kErrIndexOutOfRange);
    }
    A[pc[1] + static_cast<int>(i)] = tos;
    POP();
    pc += 3;
    NEXT();
}
L_ADDTOL:
    base[*pc++] += tos;
    POP();
    NEXT();
L_ADDVG:
    // The variable is the left operand: SUBVG gives V - tos.
    tos = V[*pc++] + tos;
    NEXT();
L_SUBVG:
    tos = V[*pc++] - tos;
    NEXT();
L_MULVG:
    tos = V[*pc++] * tos;
    NEXT();
L_ADDVL:
    tos = base[*pc++] + tos;
    NEXT();
L_SUBVL:
    tos = base[*pc++] - tos;
    NEXT();
L_MULVL:
    tos = base[*pc++] * tos;
    NEXT();

fail:
    // A failure inside a breakpoint condition restores the task's saved state and stops at the
    // breakpoint instead of ending the task.
    if (condReturn) {
        // The condition failed, not the program: stop at the breakpoint.
        pc = condReturn;
        sp = condSp;
        tos = condTos;
        condReturn = nullptr;
        goto bp_failed;
    }
    SAVE();
    // RuntimeError receives the code and errAt, which lies inside the failing instruction.
    RuntimeError(ti, err, errAt);
    return Exit::Error;
#undef NEXT
#undef SAVE
#undef FAIL
#undef SUSPEND
#undef BACK
#undef PUSH
#undef POP
}

// Runs every runnable task once, in slot order, with a slice of cfg.sliceStatements; returns true
// when any task yielded with work left.
bool Vm::Impl::Tick() {
    bool more = false;
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
        if (!Runnable(i)) {
            continue;
        }
        Exit e = Run(i, cfg.sliceStatements);
        if (e == Exit::Yield) {
            more = true;
        }
        if (e == Exit::Halt) {
            // A command finished.
            Task& t = tasks[i];
            t.capture = nullptr;
            StopTask(i);
        }
        if (e == Exit::Break || e == Exit::StepDone) {
            // The program is paused now: the other tasks wait.
        }
    }
    return more;
}

} // namespace tvbasic
