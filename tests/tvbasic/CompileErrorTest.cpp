// Compile errors: each kind of mistake gives its code and the zero-based line.
#include <gtest/gtest.h>

#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Program.h"

namespace tvbasic {
namespace {

// A source that must fail to compile, the code expected, and the zero-based line reported in
// error.line.
struct ErrorCase {
    const char* source;
    int code;
    int line;
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

// Compiles a single Basic file named main.bas. It then checks the code, the line and the file
// name, and that the code has a non-empty description.
TEST_P(CompileErrors, CodeAndLine) {
    const ErrorCase& c = GetParam();
    auto r = Compile({{"main.bas", FileType::Basic, c.source, 0}});
    ASSERT_FALSE(r.ok()) << c.source;
    EXPECT_EQ(c.code, r.error.code) << c.source << "\n" << r.error.Message();
    EXPECT_EQ(c.line, r.error.line) << c.source;
    EXPECT_EQ("main.bas", r.error.file);
    EXPECT_STRNE("", ErrorDescription(r.error.code));
}

INSTANTIATE_TEST_SUITE_P(
    Compiler, CompileErrors,
    ::testing::Values(ErrorCase{"x = 1\nabcdefghijklmnopqr = 2\n", kErrNameTooLong, 1},
                      ErrorCase{"PRINT \"open\n", kErrStringUnclosed, 0},
                      ErrorCase{"x = 1 @ 2\n", kErrBadCharacter, 0},
                      ErrorCase{"DIM a\nDIM a\n", kErrDuplicateName, 1},
                      ErrorCase{"SUB f(a, a)\nEND SUB\n", kErrDuplicateName, 0},
                      ErrorCase{"SUB f(a)\n  LOCAL a\nEND SUB\n", kErrDuplicateName, 1},
                      ErrorCase{"GOTO nowhere\n", kErrUnknownLabel, 0},
                      ErrorCase{"x = nosuch(1)\n", kErrUnknownName, 0},
                      ErrorCase{"SUB f(a)\nEND SUB\nf(1, 2)\n", kErrArgCount, 2},
                      ErrorCase{"n = 3\nDIM a(n)\n", kErrNotConstant, 1},
                      ErrorCase{"DIM a(0)\n", kErrBadArraySize, 0},
                      ErrorCase{"DIM a(16000000), b(16000000), c(16000000)\n", kErrBadArraySize, 0},
                      ErrorCase{"NEXT\n", kErrBlockMismatch, 0},
                      ErrorCase{"FOR i = 1 TO 2\nPRINT i\n", kErrUnclosedBlock, 2},
                      ErrorCase{"IF 1 THEN\nPRINT 1\n", kErrUnclosedBlock, 2},
                      ErrorCase{"SUB f()\nPRINT 1\n", kErrUnclosedBlock, 2},
                      ErrorCase{"EXIT WHILE\n", kErrExitOutside, 0},
                      ErrorCase{"LOCAL q\n", kErrLocalOutsideSub, 0},
                      ErrorCase{"IF 1 THEN\nSUB f()\nEND SUB\nENDIF\n", kErrNestedSub, 1},
                      ErrorCase{"DIM speed\n", kErrReservedName, 0},
                      // Every kind of system name: a function, a register, a constant, a
                      // command word and the axis parameters' last.
                      ErrorCase{"DIM sin\n", kErrReservedName, 0},
                      ErrorCase{"DIM modbus_ieee\n", kErrReservedName, 0},
                      ErrorCase{"DIM pi\n", kErrReservedName, 0},
                      ErrorCase{"DIM rapidstop\n", kErrReservedName, 0},
                      ErrorCase{"DIM move_curmark\n", kErrReservedName, 0},
                      ErrorCase{"next = 1\n", kErrBlockMismatch, 0},
                      ErrorCase{"TO 5\n", kErrUnknownStatement, 0},
                      ErrorCase{"IDLE = 1\n", kErrNotAssignable, 0},
                      ErrorCase{"CONST k = 1\nk = 2\n", kErrNotAssignable, 1},
                      ErrorCase{"RETURN 5\n", kErrReturnValueInMain, 0},
                      ErrorCase{"SUB f()\n  GOTO out\nEND SUB\nout:\n", kErrGotoOutOfScope, 1},
                      ErrorCase{"RUN \"missing\"\n", kErrUnknownFile, 0},
                      ErrorCase{"PRINT (1 + 2\n", kErrMissingParen, 0},
                      ErrorCase{"CONST k 5\n", kErrMissingEquals, 0},
                      ErrorCase{"GSUB g(ab)\nEND SUB\n", kErrGsubParamName, 0},
                      ErrorCase{"CONSTANT k, 1\n", kErrMissingToken, 0},
                      ErrorCase{"x = 1 2\n", kErrUnexpectedToken, 0},
                      ErrorCase{"FOR i = 1 TO 3\nNEXT j\n", kErrBlockMismatch, 1},
                      ErrorCase{
                          "x = (((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                          "1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))\n",
                          kErrSyntax, 0}));

TEST(CompileErrors, MessageNamesThePlaceOneBased) {
    auto r = Compile({{"main.bas", FileType::Basic, "PRINT 1\nPRINT 2\nGOTO nowhere\n", 0}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ("ERROR 2035: label not found (NOWHERE), file:\"main.bas\" line:3", r.error.Message());
}

// When the text found is punctuation, the message quotes it. At the end of the line it says
// "before end of line" instead.
TEST(CompileErrors, MessagesQuoteTheTextFoundWhereItIsPunctuation) {
    struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"PRINT (1 + 2\n", "ERROR 2031: missing ) before end of line, file:\"main.bas\" line:1"},
        {"PRINT (1 + 2 (3)\n", "ERROR 2031: missing ) before \"(\", file:\"main.bas\" line:1"},
        {"x = 1 ,\n", "ERROR 2057: unexpected token (\",\"), file:\"main.bas\" line:1"},
    };
    for (const auto& c : cases) {
        auto r = Compile({{"main.bas", FileType::Basic, c.source, 0}});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(c.message, r.error.Message()) << c.source;
    }
}

// NUL, control bytes and bytes that are not valid UTF-8 are shown as \xNN. The NUL row passes the
// length 10 so that std::string keeps the bytes after it.
TEST(CompileErrors, MessageEscapesBytesThatAreNotPrintableText) {
    struct {
        std::string source, detail;
    } cases[] = {
        {std::string("x = 1 \0 2\n", 10), "(\\x00)"},
        {"x = 1 \x1b 2\n", "(\\x1b)"},
        {"x = 1 \xff 2\n", "(\\xff)"},
        {"x = 1 \xc3 2\n", "(\\xc3)"}, // a lead byte without its continuation
    };
    for (const auto& c : cases) {
        auto r = Compile({{"main.bas", FileType::Basic, c.source, 0}});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(kErrBadCharacter, r.error.code);
        EXPECT_NE(std::string::npos, r.error.Message().find(c.detail)) << r.error.Message();
    }
    // Well-formed text beyond ASCII is shown as it is.
    auto r = Compile({{"main.bas", FileType::Basic, "x = 1 \"\xc3\xa4\"\n", 0}});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(std::string::npos, r.error.Message().find("\xc3\xa4")) << r.error.Message();
}

TEST(CompileErrors, SecondFileAndDuplicateGlobals) {
    auto r = Compile({{"a.bas", FileType::Basic, "GLOBAL shared\n", 0},
                      {"b.bas", FileType::Basic, "PRINT 1\nGLOBAL shared\n", -1}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(kErrDuplicateName, r.error.code);
    EXPECT_EQ("b.bas", r.error.file);
    EXPECT_EQ(1, r.error.line);
    auto twice = Compile({{"a.bas", FileType::Basic, "", 0}, {"A.BAS", FileType::Basic, "", -1}});
    EXPECT_EQ(kErrDuplicateName, twice.error.code);
}

// Every known code has text. An unknown code has an empty description, and ErrorText falls back to
// "error <code>".
TEST(CompileErrors, EveryCodeHasADescription) {
    for (int code : {2000, 2002, 2003, 2029, 2030, 2031, 2032, 2046, 2057, 2060, 2072, 2089, 3001,
                     3002, 3003, 3004, 3012}) {
        EXPECT_STRNE("", ErrorDescription(code)) << code;
    }
    EXPECT_STREQ("", ErrorDescription(123456));
    EXPECT_EQ("ERROR 123456: error 123456", ErrorText(123456));
}

} // namespace
} // namespace tvbasic
