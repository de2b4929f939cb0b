// Instructions as text, from the opcode table: for tests, fuzzing reports and
// anyone reading what the compiler made.
#include "Bytecode.h"

#include <cstdio>

namespace tvbasic {

// Formats the instruction at code[0]; available is the number of words left and pc is its address.
// An unknown opcode gives "?n" and one cut short gives its name and " <cut>".
std::string DisassembleInstruction(const int32_t* code, size_t available, int pc) {
    if (available == 0)
        return {};
    int32_t op = code[0];
    if (op < 0 || op >= OP_COUNT)
        return "?" + std::to_string(op);
    const OpInfo& info = kOpInfo[op];
    std::string text = info.name;
    if (static_cast<size_t>(info.length) > available)
        return text + " <cut>";
    int w = 1;
    // w is the word offset of the current operand, advanced by the width of each operand kind.
    for (const char* kind = info.operands; *kind; w += OperandWords(*kind), ++kind) {
        char buffer[64];
        switch (static_cast<OperandKind>(*kind)) {
        case OperandKind::Constant:
            std::snprintf(buffer, sizeof buffer, " %.17g", GetDouble(code + w));
            break;
        case OperandKind::Jump:
            std::snprintf(buffer, sizeof buffer, " ->%lld",
                          static_cast<long long>(pc) + info.length + code[w]);
            break;
        case OperandKind::Comparison: {
            // The signs are indexed directly by the comparison code.
            static const char* const kSigns[] = {"=", "<>", "<", ">", "<=", ">="};
            int32_t c = code[w];
            std::snprintf(buffer, sizeof buffer, " %s",
                          c >= CMP_EQ && c <= CMP_GE ? kSigns[c] : "?");
            break;
        }
        case OperandKind::SlotRange:
        case OperandKind::Label:
            std::snprintf(buffer, sizeof buffer, " %d,%d", static_cast<int>(code[w]),
                          static_cast<int>(code[w + 1]));
            break;
        default:
            // Any other kind prints its kind letter followed by the value.
            std::snprintf(buffer, sizeof buffer, " %c%d", *kind, static_cast<int>(code[w]));
            break;
        }
        text += buffer;
    }
    return text;
}

// Prints one line "pc: text" per instruction, stepping by InstrLength.
std::string Disassemble(const int32_t* code, size_t size) {
    std::string text;
    for (size_t pc = 0; pc < size; pc += static_cast<size_t>(InstrLength(code[pc]))) {
        text += std::to_string(pc) + ": ";
        text += DisassembleInstruction(code + pc, size - pc, static_cast<int>(pc));
        text += "\n";
    }
    return text;
}

} // namespace tvbasic
