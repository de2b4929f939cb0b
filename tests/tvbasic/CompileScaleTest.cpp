// Big programs and long expressions: they compile (or fail with a clear error) and run right.
#include <gtest/gtest.h>

#include "GeneratedProgram.h"
#include "VmFixture.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Program.h"

namespace tvbasic::test {
namespace {

// `count` copies of `term` joined by `op`.
std::string Chain(const std::string& term, const std::string& op, int count) {
    // With a count of 1 or less the loop never runs and the result is just `term`; otherwise
    // Chain("a", "+", 3) gives "a+a+a".
    std::string s = term;
    // The result is count*term.size() + (count-1)*op.size() characters, so this one reservation
    // covers it and 100,000-term chains avoid repeated regrowth.
    s.reserve(count * (term.size() + op.size()));
    for (int i = 1; i < count; ++i) {
        s += op;
        s += term;
    }
    return s;
}

// All `depth` openers come first, then `inner`, then all closers: Nested("(1+", "1", ")", 2) gives
// "(1+(1+1))". The closers only balance the openers if each opener holds exactly one unclosed
// bracket.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

class CompileScale : public VmFixture {};

TEST_F(CompileScale, EightMegabyteProgramCompilesAndPrintsItsSum) {
    // 8u << 20 is 8 MiB; the generated program must reach at least that size for the test to mean
    // anything.
    keldra::test::GeneratedProgram generated = keldra::test::GenerateProgram(8u << 20);
    ASSERT_GE(generated.basicBytes, 8u << 20);
    Load(generated.basicFiles);
    // A large step budget lets the whole generated program finish in one call.
    RunUntilPausedOrDone(10000000);
    EXPECT_FALSE(vm.AnyTaskActive());
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only when errors is non-empty.
    EXPECT_TRUE(sink.errors.empty()) << sink.errors.front();
    std::string printed = sink.printed;
    // Carriage returns are removed so the output compares against expectedOutput, whose lines end
    // in '\n'.
    std::erase(printed, '\r');
    EXPECT_EQ(generated.expectedOutput, printed);
}

struct LongExpression {
    const char* what;
    std::string program;
    std::string printed; // empty: a compile error
};

TEST_F(CompileScale, LongAndDeepExpressions) {
    // Chain("*1", "+a-a", 50000) after "a" reads a*1+a-a*1+a-a*1..., so every "+a-a*1" adds 2-2
    // and leaves 2. The comparison chain is left to right: 1=1 gives -1, -1=1 gives 0, and 0=1
    // stays 0. Fifty "(a+" around a give 51 copies of 3, which is 153.
    const LongExpression cases[] = {
        {"100,000 constant terms", "PRINT " + Chain("1", "+", 100000), "100000\n"},
        {"100,000 variable terms", "a = 1\nPRINT " + Chain("a", "+", 100000), "100000\n"},
        {"100,000 mixed operators", "a = 2\nPRINT a" + Chain("*1", "+a-a", 50000), "2\n"},
        {"100,000 comparisons", "a = 1\nPRINT " + Chain("a", "=", 100000), "0\n"},
        {"parentheses nested 50 deep", "a = 3\nPRINT " + Nested("(a+", "a", ")", 50), "153\n"},
        {"parentheses nested 10,000 deep", "PRINT " + Nested("(1+", "1", ")", 10000), ""},
        {"unary minus nested 10,000 deep", "a = 1\nPRINT " + Nested("-(", "a", ")", 10000), ""},
        {"arguments nested 10,000 deep", "PRINT " + Nested("ABS(", "1", ")", 10000), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compile is called directly instead of Load, so a compile error can be checked here
        // rather than treated as a failed load.
        CompileResult r = Compile({SourceFile{"long.bas", FileType::Basic, c.program, 0}});
        // An empty expected output marks the 10,000-deep cases, which must be refused as too
        // deeply nested, not crash the compiler.
        if (c.printed.empty()) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(kErrSyntax, r.error.code);
            EXPECT_NE(std::string::npos, r.error.Message().find("nested too deeply"));
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error.Message();
        // The sink accumulates across cases, so it is emptied before each program runs.
        sink.printed.clear();
        vm.Load(r.program);
        ASSERT_EQ(0, vm.StartProgram());
        RunUntilPausedOrDone();
        EXPECT_EQ(c.printed, sink.printed);
    }
}

TEST_F(CompileScale, LongCommandLineIsAnsweredOrRefused) {
    // The program runs to its end first, so `a` holds 1 when the commands below read it.
    Load({{"main.bas", "a = 1\n"}});
    RunUntilPausedOrDone();
    const struct {
        const char* what;
        std::string command;
        bool answered;
    } cases[] = {
        {"64 KiB of terms", "?" + Chain("a", "+", 32 * 1024), true},
        {"64 KiB of parentheses", "?" + Nested("(", "a", ")", 32 * 1024), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reply;
        // The parenthesised case is as long as the summed one but 32768 levels deep, so only its
        // nesting depth makes it fail.
        int code = vm.Execute(c.command, reply);
        if (c.answered) {
            EXPECT_EQ(0, code) << reply;
            EXPECT_NE(std::string::npos, reply.find("32768")) << reply;
        } else {
            EXPECT_NE(0, code);
        }
    }
}

TEST(ProgramSize, BeyondTheLimitIsACompileError) {
    // The text is a single byte over the limit and consists only of newlines, so its size alone
    // causes the error.
    std::string text(kMaxProgramBytes + 1, '\n');
    CompileResult r = Compile({SourceFile{"huge.bas", FileType::Basic, text, 0}});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(std::string::npos, r.error.Message().find("program too large")) << r.error.Message();
}

} // namespace
} // namespace tvbasic::test
