/*
 * Computes a line's fold level. The line is split into statements, each statement gets an effect
 * from its first words, and those effects are run over the line starting from the depth before it.
 * The caller passes depthAfter on as the next line's depthBefore, so a level depends on every
 * earlier line.
 */
#include "editor/SourceFolding.h"

#include "common/TextUtil.h"

#include <algorithm>
#include <vector>

namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The words of one statement, upper-cased, and whether text follows THEN.
struct Statement {
    std::vector<std::string> words;
    bool textAfterThen = false;
};

// Splits a line into statements at ":" outside strings; a comment ("'" or
// REM) ends the line.
std::vector<Statement> SplitStatements(std::string_view line) {
    // Starts with one empty statement so words before the first ":" have somewhere to go; a line
    // holding only ":" gives two empty statements.
    std::vector<Statement> statements(1);
    size_t i = 0;
    bool afterThen = false;
    while (i < line.size()) {
        char c = line[i];
        if (c == '\'')
            break;
        if (c == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed string runs to the line end, so nothing after it counts.
            i = close == std::string_view::npos ? line.size() : close + 1;
            if (afterThen)
                statements.back().textAfterThen = true;
            continue;
        }
        if (c == ':') {
            statements.emplace_back();
            afterThen = false;
            ++i;
            continue;
        }
        if (IsNameChar(c)) {
            size_t start = i;
            while (i < line.size() && IsNameChar(line[i]))
                ++i;
            std::string word = TextUtil::ToUpper(line.substr(start, i - start));
            if (word == "REM")
                break;
            if (afterThen)
                statements.back().textAfterThen = true;
            statements.back().words.push_back(word);
            if (word == "THEN") {
                afterThen = true;
                // THEN clears the flag, so only text after the last THEN of a statement counts:
                // "IF a THEN b" ends with the flag set, "IF a THEN" without.
                statements.back().textAfterThen = false;
            }
            continue;
        }
        // Any other non-blank character after THEN, such as "=" or "(", also counts as text.
        if (!IsBlank(c) && afterThen)
            statements.back().textAfterThen = true;
        ++i;
    }
    return statements;
}

// +1 opens, -1 closes, 2 closes then opens (ELSE), 0 neither.
int StatementEffect(const Statement& s, bool lastOfLine) {
    if (s.words.empty())
        return 0;
    const std::string& first = s.words[0];
    const std::string second = s.words.size() > 1 ? s.words[1] : std::string();
    if (first == "SUB" || first == "GSUB")
        return 1;
    if (first == "GLOBAL" && (second == "SUB" || second == "GSUB"))
        return 1;
    if (first == "END" && (second == "SUB" || second == "IF"))
        return -1;
    if (first == "ENDIF" || first == "NEXT" || first == "WEND" || first == "UNTIL")
        return -1;
    if (first == "FOR" || first == "WHILE" || first == "REPEAT")
        return 1;
    if (first == "ELSE")
        return 2;
    // A THEN with nothing after it in its statement opens a block; "IF x THEN y" is a one-line IF
    // and opens nothing.
    bool thenEnds = !s.words.empty() && s.words.back() == "THEN" && !s.textAfterThen;
    if (first == "ELSEIF")
        return thenEnds ? 2 : 0;
    // An IF opens only as the line's last statement, so "IF a THEN : b" opens nothing.
    if (first == "IF")
        return thenEnds && lastOfLine ? 1 : 0;
    return 0;
}

} // namespace

FoldLine FoldLineOf(std::string_view line, int depthBefore, int& depthAfter) {
    std::vector<Statement> statements = SplitStatements(line);
    int running = 0;
    int lowest = 0;
    for (size_t i = 0; i < statements.size(); ++i) {
        int effect = StatementEffect(statements[i], i + 1 == statements.size());
        // ELSE dips one level and comes back, so it lowers lowest without changing running.
        if (effect == 2) {
            --running;
            lowest = std::min(lowest, running);
            ++running;
        } else {
            running += effect;
            lowest = std::min(lowest, running);
        }
    }
    // More closers than open blocks: the extra ones close nothing.
    lowest = std::max(lowest, -depthBefore);
    running = std::max(running, -depthBefore);
    depthAfter = depthBefore + running;
    FoldLine result;
    // A header either ends deeper than it began or dipped and climbed back within the line, as
    // "NEXT : FOR" or ELSE do.
    result.header = running > lowest || running > 0;
    // A closing line belongs to its block; a line that closes and opens again
    // (ELSE) heads the next part one level up.
    result.level = depthBefore + (result.header ? lowest : 0);
    return result;
}
