// What the one grammar of command lines makes of a line, and what the command
// task then does with it.
#include "CommandGrammar.h"

#include "VmFixture.h"

#include "tvbasic/ErrorCodes.h"

#include <gtest/gtest.h>

namespace tvbasic::test {
namespace {

// Holds the line to parse, the form ParseCommandLine must choose even when it fails, the expected
// code, and the field to check for that form.
struct GrammarCase {
    const char* text;
    CommandLine::Kind kind;
    int code;             // 0: the line is well formed
    const char* axisName; // AxisQuery
    int file;             // FilePort
};

class CommandGrammar : public ::testing::TestWithParam<GrammarCase> {};

// line.kind is checked before success, so failing rows also fix which form the parser chose. An
// unexpected failure prints the error text together with its detail.
TEST_P(CommandGrammar, DecidesTheFormOfTheLine) {
    const GrammarCase& c = GetParam();
    CommandLine line;
    ParseError error;
    bool ok = ParseCommandLine(c.text, line, error);
    EXPECT_EQ(c.kind, line.kind);
    if (c.code == 0) {
        ASSERT_TRUE(ok) << ErrorText(error.code) << " at " << error.detail;
        if (c.kind == CommandLine::AxisQuery) {
            EXPECT_EQ(c.axisName, line.axisName);
        }
        if (c.kind == CommandLine::FilePort) {
            EXPECT_EQ(c.file, line.file);
        }
        if (c.kind == CommandLine::Statements) {
            EXPECT_FALSE(line.statements.stmts.empty());
        }
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(c.code, error.code);
    }
}

constexpr auto kQuery = CommandLine::AxisQuery;
constexpr auto kPort = CommandLine::FilePort;
constexpr auto kStatements = CommandLine::Statements;

// Case, surrounding blanks, blanks after ? or *, a trailing ' comment and newlines are all
// ignored, and the name comes back upper-case. An empty name is kErrSyntax. A number, an extra
// word, a colon or parentheses after ?* are kErrUnknownWord.
INSTANTIATE_TEST_SUITE_P(
    AxisQueries, CommandGrammar,
    ::testing::Values(GrammarCase{"?*SPEED", kQuery, 0, "SPEED", 0},
                      GrammarCase{"?*speed", kQuery, 0, "SPEED", 0},
                      GrammarCase{"  ?*SPEED  ", kQuery, 0, "SPEED", 0},
                      GrammarCase{"?* SPEED", kQuery, 0, "SPEED", 0},
                      // blanks between tokens never matter, here neither
                      GrammarCase{"? *SPEED", kQuery, 0, "SPEED", 0},
                      GrammarCase{"?*SPEED ' all axes", kQuery, 0, "SPEED", 0},
                      GrammarCase{"\n?*ACCEL\n", kQuery, 0, "ACCEL", 0},
                      // the grammar takes any name; the VM knows which are parameters
                      GrammarCase{"?*NOPE", kQuery, 0, "NOPE", 0},
                      GrammarCase{"?*", kQuery, kErrSyntax, "", 0},
                      GrammarCase{"?*  ' nothing", kQuery, kErrSyntax, "", 0},
                      GrammarCase{"?*123", kQuery, kErrUnknownWord, "", 0},
                      GrammarCase{"?*SPEED X", kQuery, kErrUnknownWord, "", 0},
                      GrammarCase{"?*SPEED:?1", kQuery, kErrUnknownWord, "", 0},
                      GrammarCase{"?*(SPEED)", kQuery, kErrUnknownWord, "", 0},
                      GrammarCase{"? * 2", kQuery, kErrUnknownWord, "", 0},
                      // a name the lexer refuses is refused before any form
                      GrammarCase{"?*ABCDEFGHIJKLMNOPQR", kStatements, kErrNameTooLong, "", 0}));

// The word is matched without regard to case, and blanks around = are allowed. The value is an
// optional sign followed by decimal digits that must fit in int32, so 2147483647 passes and
// 2147483648 fails. A fraction, a $ prefix, a word, a second value, a colon, two signs or a
// missing value each give kErrSyntax.
INSTANTIATE_TEST_SUITE_P(
    FilePorts, CommandGrammar,
    ::testing::Values(GrammarCase{"FILE_PORT=1", kPort, 0, "", 1},
                      GrammarCase{"file_port=2", kPort, 0, "", 2},
                      GrammarCase{"File_Port=0", kPort, 0, "", 0},
                      GrammarCase{"FILE_PORT = 3", kPort, 0, "", 3},
                      GrammarCase{"FILE_PORT=-1", kPort, 0, "", -1},
                      GrammarCase{"FILE_PORT= +4 ", kPort, 0, "", 4},
                      GrammarCase{"FILE_PORT=5 ' the second file", kPort, 0, "", 5},
                      GrammarCase{"FILE_PORT=2147483647", kPort, 0, "", 2147483647},
                      GrammarCase{"FILE_PORT=", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT 3", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=-", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=1.5", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=$10", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=x", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=1 2", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=1:?2", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=--1", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=2147483648", kPort, kErrSyntax, "", 0},
                      GrammarCase{"FILE_PORT=99999999999999999999", kPort, kErrSyntax, "", 0}));

// Any other line is parsed as statements. The leading ? in "?FILE_PORT" and the trailing S in
// FILE_PORTS keep those lines out of the setting form. Lexer and parser faults inside statements
// keep their own codes.
INSTANTIATE_TEST_SUITE_P(Statements, CommandGrammar,
                         ::testing::Values(GrammarCase{"?1+2", kStatements, 0, "", 0},
                                           GrammarCase{"? 2 * 3", kStatements, 0, "", 0},
                                           GrammarCase{"VR(1)=3", kStatements, 0, "", 0},
                                           GrammarCase{"RUN \"main\", 2", kStatements, 0, "", 0},
                                           // only the word FILE_PORT itself starts the setting
                                           GrammarCase{"FILE_PORTS=1", kStatements, 0, "", 0},
                                           GrammarCase{"?FILE_PORT", kStatements, 0, "", 0},
                                           GrammarCase{"PRINT (", kStatements, kErrSyntax, "", 0},
                                           GrammarCase{"x = 1 @ 2", kStatements, kErrBadCharacter,
                                                       "", 0}));

using CommandTask = VmFixture;

// Two files are loaded so that index 1 exists. A good setting returns 0 with an empty reply. Each
// malformed one returns kErrSyntax, puts its text in the reply and leaves the current file at 1.
// The value -1 is accepted.
TEST_F(CommandTask, FilePortSetsTheCurrentFileOnlyWhenWellFormed) {
    Load({{"main.bas", "x = 1\n"}, {"other.bas", "y = 2\n"}}, false);
    std::string reply;
    ASSERT_EQ(0, vm.Execute("file_port=1", reply));
    EXPECT_EQ("", reply);
    EXPECT_EQ(1, vm.CurrentFile());
    // A malformed setting keeps the file and says why.
    for (const char* text : {"FILE_PORT=", "FILE_PORT=0.5", "FILE_PORT=99999999999"}) {
        EXPECT_EQ(kErrSyntax, vm.Execute(text, reply)) << text;
        EXPECT_EQ(ErrorText(kErrSyntax), reply) << text;
        EXPECT_EQ(1, vm.CurrentFile()) << text;
    }
    ASSERT_EQ(0, vm.Execute("FILE_PORT = -1", reply));
    EXPECT_EQ(-1, vm.CurrentFile());
}

// Neither index 7, beyond the single loaded file, nor index 0 lets RUNTASK resolve the undefined
// label; both give kErrUnknownLabel.
TEST_F(CommandTask, AFileIndexBeyondTheProgramNamesNoLabels) {
    Load({{"main.bas", "x = 1\nhere:\n"}}, false);
    std::string reply;
    ASSERT_EQ(0, vm.Execute("FILE_PORT=7", reply));
    EXPECT_EQ(kErrUnknownLabel, vm.Execute("RUNTASK 1, nowhere", reply));
    ASSERT_EQ(0, vm.Execute("FILE_PORT=0", reply));
    EXPECT_EQ(kErrUnknownLabel, vm.Execute("RUNTASK 1, nowhere", reply));
}

// After SPEED(0)=7 the reply to the all-axes query must start with "7 ", which rfind(…, 0) tests
// as a prefix. A faulty query returns its code and puts that code's ErrorText in the reply.
TEST_F(CommandTask, AxisQueryAnswersForEveryAxisOrNamesTheFault) {
    Load({{"main.bas", "x = 1\n"}}, false);
    std::string reply;
    ASSERT_EQ(0, vm.Execute("SPEED(0)=7", reply));
    ASSERT_EQ(0, vm.Execute("? *speed ' every axis", reply));
    EXPECT_EQ(0u, reply.rfind("7 ", 0)) << reply;
    EXPECT_EQ(kErrUnknownWord, vm.Execute("?*SPEED X", reply));
    EXPECT_EQ(ErrorText(kErrUnknownWord), reply);
    EXPECT_EQ(kErrSyntax, vm.Execute("?*", reply));
    EXPECT_EQ(ErrorText(kErrSyntax), reply);
}

} // namespace
} // namespace tvbasic::test
