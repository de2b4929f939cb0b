// The opcode table and what is generated from it: lengths, the verifier's
// operand kinds and the disassembler. (One handler per opcode is checked
// where the interpreter's dispatch table is built from the same list.)
#include "Bytecode.h"
#include "Verifier.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tvbasic {
namespace {

TEST(OpcodeTable, EveryOpcodeHasANameALengthAndADisassembly) {
    const std::string knownKinds = "ksSvazrnftpgubFwmclq";
    std::set<std::string> names;
    for (int op = 0; op < OP_COUNT; ++op) {
        const OpInfo& info = kOpInfo[op];
        SCOPED_TRACE(info.name);
        EXPECT_TRUE(names.insert(info.name).second) << "names are unique";
        int words = 1;
        for (const char* kind = info.operands; *kind; ++kind) {
            EXPECT_NE(knownKinds.find(*kind), std::string::npos) << "operand kind " << *kind;
            words += OperandWords(*kind);
        }
        EXPECT_EQ(InstrLength(op), words);
        EXPECT_GE(info.push, 0);
        EXPECT_GE(info.pop, -1);

        std::vector<int32_t> code(static_cast<size_t>(words), 0);
        code[0] = op;
        std::string text = DisassembleInstruction(code.data(), code.size(), 0);
        EXPECT_EQ(text.substr(0, text.find(' ')), info.name);
        EXPECT_EQ(text.find("<cut>"), std::string::npos);
        if (words > 1)
            EXPECT_NE(DisassembleInstruction(code.data(), code.size() - 1, 0).find("<cut>"),
                      std::string::npos);
    }
    EXPECT_EQ(InstrLength(OP_COUNT), 1);
    EXPECT_EQ(InstrLength(-1), 1);
}

TEST(OpcodeTable, AProgramDisassemblesOperandByKind) {
    std::vector<int32_t> code = {OP_STMT,   OP_PUSHK, 0, 0,       OP_STOREL, 2, OP_JZ, -9,
                                 OP_ALOADL, 1,        4, OP_CALL, 3,         2, 999};
    PutDouble(&code[2], 2.5);
    EXPECT_EQ(Disassemble(code.data(), code.size()), "0: STMT\n"
                                                     "1: PUSHK 2.5\n"
                                                     "4: STOREL s2\n"
                                                     "6: JZ ->-1\n"
                                                     "8: ALOADL 1,4\n"
                                                     "11: CALL u3 n2\n"
                                                     "14: ?999\n");
}

TEST(OpcodeTable, StackEffectsGivenByOperandsFollowThem) {
    struct Case {
        std::vector<int32_t> instruction;
        int pop;
    };
    const Case cases[] = {
        {{OP_CALL, 0, 3}, 3},    {{OP_FN, FN_MAX}, 2}, {{OP_FN, FN_SQR}, 1},
        {{OP_MOVE, 0, 4, 1}, 5}, {{OP_CANCEL, 1}, 1},  {{OP_WAITIDLE, 0}, 0},
        {{OP_RUNFILE, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kOpInfo[c.instruction[0]].name);
        EXPECT_EQ(kOpInfo[c.instruction[0]].pop, -1);
        EXPECT_EQ(VariablePop(c.instruction.data()), c.pop);
    }
}

// Code only the debugger makes (a breakpoint condition's) returns into the
// task that reached the breakpoint: a unit from outside must not hold it.
TEST(OpcodeTable, TheVerifierRefusesBreakpointConditionCodeInAUnit) {
    // Each after a value is pushed, in a unit that is sound but for it: the
    // same unit with the plain instructions in its place verifies.
    struct Case {
        const char* name;
        std::vector<int32_t> plain, conditionOnly;
        bool variable; // word 6 is a file variable
    };
    const Case cases[] = {
        {"CONDEND", {OP_POP}, {OP_CONDEND}, false},
        {"CONDZ", {OP_POP}, {OP_CONDZ}, false},
        {"CONDLK", {OP_POP, OP_PUSHL, 0, OP_POP}, {OP_POP, OP_CONDLK, 0, CMP_LT, 0, 0}, false},
        {"CONDGK", {OP_POP, OP_PUSHG, 0, OP_POP}, {OP_POP, OP_CONDGK, 0, CMP_GE, 0, 0}, true},
        {"CONDNZ", {OP_POP}, {OP_CONDNZ}, false},
        {"CONDTLK", {OP_POP, OP_PUSHL, 0, OP_POP}, {OP_POP, OP_CONDTLK, 0, CMP_LT, 0, 0}, false},
        {"CONDTGK", {OP_POP, OP_PUSHG, 0, OP_POP}, {OP_POP, OP_CONDTGK, 0, CMP_GE, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto* middle : {&c.plain, &c.conditionOnly}) {
            Unit u;
            u.code = {OP_STMT, OP_PUSHK, 0, 0};
            u.code.insert(u.code.end(), middle->begin(), middle->end());
            u.code.push_back(OP_END);
            u.lines = {LineEntry{0, 0, 1}};
            u.mainFrame = 1;
            if (c.variable) {
                u.fileVars = {"X"};
                u.relocs = {Reloc{6, RelocKind::FileVar, 0}};
            }
            EXPECT_EQ(middle == &c.plain, VerifyUnit(u))
                << Disassemble(u.code.data(), u.code.size());
        }
    }
}

} // namespace
} // namespace tvbasic
