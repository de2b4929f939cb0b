/*
 * Tests ScanLabels, which builds a LabelIndex of the declarations in BASIC-like source text (SUB,
 * GSUB, GLOBAL, DIM, CONST, CONSTANT, LOCAL and line labels), and the basicscan tokenizer beneath
 * it. The parameterised table gives one short source per case, with the described entries and the
 * first error code it must produce. The other tests check five things: only a line's first
 * statement is indexed; errors carry their line and the scan continues; a zero byte ends the text;
 * truncated buffers are never overrun; and ScanLabelsChecked gives the same index and errors with
 * or without its shortcuts, or when text it reports as passed is overwritten. The tokenizer tests
 * check token kinds, the difference between peeking and expecting brackets, continuation lines
 * with the line counter and CursorBack, and that every error constant has a description in Codes.
 */
#include "project/LabelScanner.h"
#include "project/SourceTokenizer.h"

#include "common/Codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Compact description of an entry: kind letter, global mark, name and line,
// e.g. "S+move@0" for a global SUB move on line 0.
std::string Describe(const LabelEntry& e) {
    // The kind letter comes from the first flag set, in the order label, sub, gsub, array,
    // variable, local, so an entry with several flags shows only the earliest one.
    std::string s;
    s += e.label      ? 'L'
         : e.sub      ? 'S'
         : e.gsub     ? 'G'
         : e.array    ? 'A'
         : e.variable ? 'V'
         : e.local    ? 'l'
                      : '?';
    // Non-global entries get a blank here, so "S Foo@0" and "S+move@0" keep the name in the same
    // column.
    s += e.global ? "+" : " ";
    s += e.name.str() + "@" + std::to_string(e.line);
    return s;
}

struct ScanCase {
    const char* source;
    std::vector<std::string> entries;
    int error; // error of the first statement, 0 when none
};

class LabelScannerCases : public ::testing::TestWithParam<ScanCase> {};

// ScanLabels is expected to return 0 even for sources with faulty statements, because statement
// errors go into the vector. Only whole-text failures, such as null text, change the return value.
TEST_P(LabelScannerCases, FindsDeclarations) {
    const ScanCase& c = GetParam();
    std::string text = c.source;
    LabelIndex labels;
    std::vector<LabelScanError> errors;
    ASSERT_EQ(0, ScanLabels(text.data(), text.size(), labels, &errors));
    std::vector<std::string> got;
    for (const LabelEntry& e : labels)
        got.push_back(Describe(e));
    EXPECT_EQ(c.entries, got) << "source: " << c.source;
    // Only the first reported error is compared; later errors in the same source are not checked.
    EXPECT_EQ(c.error, errors.empty() ? 0 : errors.front().code) << "source: " << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Statements, LabelScannerCases,
    ::testing::Values(
        ScanCase{"sub Foo(a, b)\n", {"S Foo@0", "l a@0", "l b@0"}, 0},
        ScanCase{"Sub Foo\n", {"S Foo@0"}, 0},
        ScanCase{"Sub Foo ' no parameters\n", {"S Foo@0"}, 0}, ScanCase{"SUB Foo a\n", {}, 2060},
        ScanCase{"SUB Foo(a, b\n", {}, 2031},
        ScanCase{"SUB Foo(a b)\n", {"S Foo@0", "l a@0", "l b@0"}, 0},
        ScanCase{"SUB Foo(a; b)\n", {"S Foo@0", "l a@0"}, 2057},
        ScanCase{"GSUB g(ab)\n", {"G g@0"}, 2089},
        ScanCase{"GSUB g(a, b)\n", {"G g@0", "l a@0", "l b@0"}, 0},
        ScanCase{"GLOBAL SUB move(x,y)\n", {"S+move@0", "l x@0", "l y@0"}, 0},
        ScanCase{"global gsub h()\n", {"G+h@0"}, 0},
        ScanCase{"GLOBAL x(10), y\n", {"A+x@0", "V+y@0"}, 0}, ScanCase{"GLOBAL x(10\n", {}, 2031},
        ScanCase{"GLOBAL a = 5\n", {"V+a@0"}, 2057},
        ScanCase{"DIM a, b(3)\n", {"V a@0", "A b@0"}, 0}, ScanCase{"DIM a, 3\n", {"V a@0"}, 2057},
        ScanCase{"DIM a", {"V a@0"}, 0}, ScanCase{"CONST max = 10\n", {"V max@0"}, 0},
        ScanCase{"CONST max 10\n", {}, 2072},
        ScanCase{"GLOBAL CONST limit = 3\n", {"V+limit@0"}, 0},
        ScanCase{"CONSTANT \"speed\", 100\n", {"V+SPEED@0"}, 0},
        ScanCase{"GLOBAL \"Accel\", 2\n", {"V+ACCEL@0"}, 0},
        ScanCase{"CONSTANT \"speed\" 100\n", {}, 2060}, ScanCase{"CONSTANT speed, 100\n", {}, 2060},
        ScanCase{"CONSTANT \"speed\n", {}, 2046}, ScanCase{"CONSTANT \"\", 1\n", {}, 0},
        ScanCase{"CONSTANT \"abcdefghijklmnopq\", 1\n", {"V+ABCDEFGHIJKLMNOPQ@0"}, 0},
        ScanCase{"CONSTANT \"abcdefghijklmnopqr\", 1\n", {}, 3201},
        ScanCase{"LOCAL i, buf(10)\n", {"l i@0"}, 0}, ScanCase{"LOCAL buf(n), j\n", {"l j@0"}, 0},
        ScanCase{"loop1:\n", {"L loop1@0"}, 0}, ScanCase{"loop1: x = 1\n", {"L loop1@0"}, 0},
        ScanCase{"x = 1 : loop2:\n", {}, 0}, ScanCase{"abcdefghijklmnopqr: \n", {}, 2030},
        ScanCase{"abcdefghijklmnopq:\n", {"L abcdefghijklmnopq@0"}, 0},
        ScanCase{"' SUB hidden()\n", {}, 0}, ScanCase{"   \t' SUB hidden()", {}, 0},
        ScanCase{"SUB joined(a, _\n b)\n", {"S joined@0", "l a@0", "l b@1"}, 0},
        ScanCase{"10 PRINT x\n", {}, 2029}, ScanCase{"SUB f(a[1])\n", {}, 2031},
        ScanCase{"SUB s(\"a)\", b)\n", {"S s@0"}, 2057},
        ScanCase{"\r\n\r\nDIM a\r\n", {"V a@2"}, 0}, ScanCase{"_x:\n", {"L _x@0"}, 0},
        ScanCase{"?:\n", {"L ?@0"}, 0}));

TEST(LabelScanner, OnlyTheFirstStatementOfEachLineCounts) {
    std::string text = "SUB a()\nDIM x : DIM y\n\n' note\nlbl:\nGLOBAL g\n";
    LabelIndex labels;
    ScanLabels(text.data(), text.size(), labels);
    std::vector<std::string> got;
    for (const LabelEntry& e : labels)
        got.push_back(Describe(e));
    EXPECT_EQ((std::vector<std::string>{"S a@0", "V x@1", "L lbl@4", "V+g@5"}), got);
}

TEST(LabelScanner, ErrorsNameTheStatementLineAndTheScanGoesOn) {
    std::string text = "Sub Foo a\nGSUB g(ab)\nDIM ok\n";
    LabelIndex labels;
    std::vector<LabelScanError> errors;
    ScanLabels(text.data(), text.size(), labels, &errors);
    EXPECT_EQ((std::vector<LabelScanError>{{0, 2060}, {1, 2089}}), errors);
    ASSERT_EQ(2u, labels.size());
    EXPECT_EQ("ok", labels[1].name.view());
    EXPECT_EQ(2, labels[1].line);
}

// A null pointer is reported through the return value rather than through the errors vector.
TEST(LabelScanner, NullTextIsReported) {
    LabelIndex labels;
    EXPECT_EQ(3206, ScanLabels(nullptr, 0, labels));
}

// The string is built with an explicit length so the zero byte is inside the size passed; the scan
// still stops there and never indexes "b".
TEST(LabelScanner, ZeroByteEndsTheText) {
    std::string text("DIM a\n", 6);
    text.push_back('\0');
    text += "DIM b\n";
    LabelIndex labels;
    ScanLabels(text.data(), text.size(), labels);
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ("a", labels[0].name.view());
}

TEST(LabelScanner, VeryLongLineIsWalkedInPieces) {
    std::string text = "x = \"" + std::string(30000, 'a') + "\"\nDIM after\n";
    LabelIndex labels;
    ScanLabels(text.data(), text.size(), labels);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ("after", labels.back().name.view());
    EXPECT_EQ(1, labels.back().line);
}

// Text cut at every length: the scanner must stop at the cut (ASan checks the
// reads: each cut copy lives in a buffer of exactly that size).
TEST(LabelScanner, NeverReadsPastACutText) {
    // The text mixes a CRLF continuation, a quoted CONSTANT name, arrays, bytes above 0x7f and
    // two-character operators, so some cuts fall inside each construct, for example between '<'
    // and '='.
    std::string full = "GLOBAL SUB move(x, _\r\n y)\nCONSTANT \"speed\", 1\nLOCAL i, b(2)\n"
                       "DIM a(3), b\nlbl: \xff\xfe <= <> >=\n";
    for (std::size_t n = 0; n <= full.size(); ++n) {
        // Copying into a vector makes the buffer exactly n bytes, with no trailing terminator for
        // an overrun to land on unnoticed.
        std::vector<char> cut(full.begin(), full.begin() + static_cast<long>(n));
        LabelIndex labels;
        ScanLabels(cut.data(), cut.size(), labels);
    }
    // Nothing is compared; only a crash or a sanitizer report can fail this test.
    SUCCEED();
}

// The shortcuts for plain lines must not change any result.
TEST(LabelScanner, ShortcutsGiveTheSameIndexAndErrors) {
    // Because each text joins three lines, a line without a final newline ("' only a comment", "
    // ") or one ending in "_" merges with the next. For example, "' only a comment" followed by "x
    // = 1\n" puts the assignment inside the comment.
    const char* const lines[] = {"x = 1\n",
                                 "  loop: \n",
                                 "a _\n b:\n",
                                 "_ \nSUB f(a)\n",
                                 "PRINT \"a:b\" ' c:\n",
                                 "abcdefghijklmnopqr = 1\n",
                                 "Sub_x: \n",
                                 "GLOBAL g\n",
                                 "\t\r label2 :\r\n",
                                 "x_ :\n",
                                 "y$ = 2: z:\n",
                                 "' only a comment",
                                 "   ",
                                 "\n\n\n",
                                 "if a then _\n",
                                 "  dim q(2), r\n",
                                 "w\t_\r\n  :\n",
                                 "n1\n",
                                 "lbl:_\n"};
    // With 19 lines, this makes 19^3 = 6859 texts, each scanned twice.
    for (const char* a : lines)
        for (const char* b : lines)
            for (const char* c : lines) {
                std::string text = std::string(a) + b + c;
                LabelIndex fast, full;
                std::vector<LabelScanError> fastErrors, fullErrors;
                // The final flag turns the shortcuts on for this scan and off for the next. ASSERT
                // stops at the first difference and prints the text that caused it.
                ScanLabelsChecked(text.data(), text.size(), fast, &fastErrors, true);
                ScanLabelsChecked(text.data(), text.size(), full, &fullErrors, false);
                ASSERT_EQ(full, fast) << text;
                ASSERT_EQ(fullErrors, fastErrors) << text;
            }
}

// The scan never looks again at text it has reported as passed: with the
// report after every statement and the passed text overwritten each time,
// the index and the errors stay those of an untouched scan.
TEST(LabelScanner, PassedTextIsNotReadAgain) {
    // The source has a faulty "DIM c, 3" so the errors are compared too, and it ends on a
    // continuation with nothing after it.
    const std::string source = "GLOBAL SUB move(x, _\r\n y)\nDIM a(3), b\nLOCAL i, b(2)\n"
                               "lbl: x = 1\nCONSTANT \"speed\", 1\nDIM c, 3\nGLOBAL g _\n";
    LabelIndex plain, reported;
    std::vector<LabelScanError> plainErrors, reportedErrors;
    ScanLabels(source.data(), source.size(), plain, &plainErrors);
    std::string text = source;
    std::size_t calls = 0;
    // The callback gets a pointer to the end of the passed text and overwrites everything before
    // it with 'Z'. Any later read of that region would then see different bytes and change the
    // index or the errors.
    ScanLabelsChecked(
        text.data(), text.size(), reported, &reportedErrors, true,
        [&](const char* passed) {
            ++calls;
            std::fill(text.data(), const_cast<char*>(passed), 'Z');
        },
        1);
    EXPECT_TRUE(plain == reported);
    EXPECT_EQ(plainErrors, reportedErrors);
    // The lower bound on calls makes sure the overwriting really happened, so the equality above
    // is not met trivially.
    EXPECT_GE(calls, 6u);
}

TEST(SourceTokenizer, ReadsOperatorsWordsAndNumbers) {
    using namespace basicscan;
    // Tokens are separated by blanks. After a 2032 error the next read moves on to the following
    // token, and the read past the last token returns 3202.
    std::string text = "abc_1$ 12.5 <= <> >= < > = [ @";
    SourceCursor c;
    ASSERT_EQ(0, CursorInit(c, text.data(), text.size()));
    struct Want {
        int error;
        int kind;
        const char* text;
    };
    const Want wants[] = {
        {0, kWord, "abc_1$"},     {0, kNumber, "12.5"}, {0, kLessEqual, "<="}, {0, kNotEqual, "<>"},
        {0, kGreaterEqual, ">="}, {0, kLess, "<"},      {0, kGreater, ">"},    {0, kEqual, "="},
        {2032, -1, "["},          {2032, -1, "@"},      {3202, -1, ""}};
    for (const Want& w : wants) {
        TokenText t;
        int kind = -1;
        int r = ReadToken(c, t, kind);
        EXPECT_EQ(w.error, r) << w.text;
        // Kind and text are checked only on success; after an error they are left unexamined.
        if (r == 0) {
            EXPECT_EQ(w.kind, kind) << w.text;
            EXPECT_EQ(std::string(w.text), std::string(t.View()));
        }
    }
}

// PeekTokenKind rejects '[' without consuming it, since the following ExpectToken still gets the
// '['. The failed ExpectToken on ']' does not consume it either, because the next call accepts it
// as kCloseBracket. At the end of the text, expecting a word gives 2000.
TEST(SourceTokenizer, ExpectAcceptsBracketsThatPeekRejects) {
    using namespace basicscan;
    std::string text = "[ ]";
    SourceCursor c;
    CursorInit(c, text.data(), text.size());
    int kind = -1;
    EXPECT_EQ(2032, PeekTokenKind(c, kind));
    EXPECT_EQ(0, ExpectToken(c, kOpenBracket));
    EXPECT_EQ(2002, ExpectToken(c, kOpenBracket));
    EXPECT_EQ(0, ExpectToken(c, kCloseBracket));
    EXPECT_EQ(2000, ExpectToken(c, kWord));
}

TEST(SourceTokenizer, ContinuationJoinsLinesAndCountsThem) {
    using namespace basicscan;
    std::string text = "a _\r\n  b\nc";
    SourceCursor c;
    CursorInit(c, text.data(), text.size());
    TokenText t;
    int kind = -1;
    ASSERT_EQ(0, ReadToken(c, t, kind));
    ASSERT_EQ(0, ReadToken(c, t, kind));
    EXPECT_EQ("b", std::string(t.View()));
    EXPECT_EQ(1, c.line);
    ASSERT_EQ(0, ReadToken(c, t, kind));
    EXPECT_EQ(kLineEnd, kind);
    EXPECT_EQ(2, c.line);
    CursorBack(c);
    EXPECT_EQ(1, c.line);
}

// Each constant the tokenizer can return must have a non-null description in Codes; a failure
// prints the code that lacks one.
TEST(SourceTokenizer, EveryCodeItReturnsIsDescribedInTheOneTable) {
    using namespace basicscan;
    for (int code : {kErrNotOperator, kErrExpected, kErrNotAName, kErrNameTooLong, kErrNoCloseParen,
                     kErrBadCharacter, kErrOpenString, kErrUnexpectedToken, kErrMissingToken,
                     kErrNoEquals, kErrGsubParamTooLong, kErrTooLong, kErrEndOfText, kErrNoText})
        EXPECT_NE(Codes::Description(code), nullptr) << code;
}

// CursorInit rejects null text with the same 3206 that ScanLabels returns for it.
TEST(SourceTokenizer, CursorInitWithoutText) {
    basicscan::SourceCursor c;
    EXPECT_EQ(3206, basicscan::CursorInit(c, nullptr, 0));
}

} // namespace
