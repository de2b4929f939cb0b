/*
 * Checks how source lines fold by their block statements and which word is taken from a position
 * or a selection. FoldLineOf takes one line and the depth left by the line before it, and returns
 * the line's fold level and whether it opens a block. The Levels helper passes the same depth
 * variable in and out, so each line starts from the result of the one before.
 */
#include "editor/SourceFolding.h"
#include "editor/SourceWords.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// "level" or "level+" (a header) for every line of text.
std::string Levels(const std::string& text) {
    std::string out;
    int depth = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        // depth is both the incoming depth and where the next line's depth is stored, so the whole
        // text folds as one pass.
        FoldLine f = FoldLineOf(std::string_view(text).substr(start, end - start), depth, depth);
        out += std::to_string(f.level) + (f.header ? "+ " : " ");
        start = end;
    }
    return out;
}

TEST(SourceFolding, BlocksFoldByTheirStatements) {
    struct Case {
        const char* name;
        const char* text;
        const char* levels;
    };
    // A header shows the level outside the block it opens, marked with +. A closing line such as
    // END SUB or NEXT keeps the inner level, and ELSE shows as a header at the outer level. A
    // one-line IF or a loop closed on its own line opens nothing. Keywords inside strings and
    // comments, closers with no opener and WAIT UNTIL change no level.
    const Case cases[] = {
        {"sub", "SUB a()\nx = 1\nEND SUB\ny = 2\n", "0+ 1 1 0 "},
        {"global sub", "GLOBAL SUB a()\nEND SUB\n", "0+ 1 "},
        {"block if with else", "IF a THEN\nb\nELSE\nc\nENDIF\n", "0+ 1 0+ 1 1 "},
        {"one-line if", "IF a THEN b = 1\nc\n", "0 0 "},
        {"if with a comment after then", "IF a THEN ' why\nb\nEND IF\n", "0+ 1 1 "},
        {"nested loops", "FOR i = 1 TO 2\nWHILE x\nWEND\nNEXT i\n", "0+ 1+ 2 1 "},
        {"repeat until", "REPEAT\nx\nUNTIL x > 2\n", "0+ 1 1 "},
        {"loop on one line", "FOR i = 1 TO 2: PRINT i: NEXT\nx\n", "0 0 "},
        {"keywords in strings and comments", "PRINT \"FOR\" ' SUB\nREM WHILE\n", "0 0 "},
        {"closers without openers", "NEXT\nx\n", "0 0 "},
        {"lower case", "sub a()\nend sub\n", "0+ 1 "},
        {"wait until is no closer", "REPEAT\nWAIT UNTIL a\nUNTIL b\n", "0+ 1 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Levels(c.text), c.levels);
        // Carriage returns make no difference.
        std::string crlf;
        for (char ch : std::string(c.text))
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        EXPECT_EQ(Levels(crlf), c.levels);
    }
}

TEST(SourceWords, TheWordAtAPosition) {
    struct Case {
        const char* text;
        size_t at;
        const char* word;
    };
    // A word is made of letters, digits and underscores, and a trailing $ belongs to it. A
    // position on a blank, or in text that starts with a digit or $, gives an empty word.
    const Case cases[] = {
        {"speed = 1", 0, "speed"}, {"speed = 1", 3, "speed"},
        {"speed = 1", 5, ""},      {"a$ = b_c", 1, "a$"},
        {"x = 2abc", 5, ""},       {"x = $abc", 5, ""},
        {"x = _abc", 6, "_abc"},   {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordInWindow(c.text, c.at), c.word) << c.text << " at " << c.at;
}

TEST(SourceWords, TheDefinitionWordIsASingleLineSelectionOrTheWordAtTheCaret) {
    // A selection on one line is used as it is. A selection over several lines gives nothing, even
    // with a word at the caret. With no selection, the word at the caret is used.
    EXPECT_EQ(DefinitionWord("move axis", "x"), "move axis");
    EXPECT_EQ(DefinitionWord("a\nb", "x"), "");
    EXPECT_EQ(DefinitionWord("", "x"), "x");
    EXPECT_EQ(DefinitionWord("", ""), "");
}

} // namespace
