/*
 * Sorts one command-line text into one of three forms: an axis query "?*name", a FILE_PORT
 * assignment, or ordinary statements. ParseCommandLine tokenizes the text, drops leading blank
 * lines, then picks the form from the first two tokens. The two special forms are checked by small
 * helpers that report errors through Fail. Statements go to ParseCommand.
 */
#include "CommandGrammar.h"

#include <climits>
#include <cstddef>
#include <vector>

#include "Lexer.h"
#include "tvbasic/ErrorCodes.h"

namespace tvbasic {

namespace {

bool IsOp(const std::vector<Token>& t, size_t i, const char* op) {
    return i < t.size() && t[i].kind == Tok::Op && t[i].text == op;
}

// Nothing but line ends from token i on (the lexer ends every text with them).
bool AtLineEnd(const std::vector<Token>& t, size_t i) {
    for (; i < t.size(); ++i) {
        if (t[i].kind != Tok::Newline && t[i].kind != Tok::End) {
            return false;
        }
    }
    return true;
}

bool Fail(int code, const std::vector<Token>& t, size_t i, ParseError& error) {
    // Line is always 0 here; detail is the text of token i, or empty when i lies past the last
    // token.
    error = {code, 0, i < t.size() ? t[i].text : std::string()};
    return false;
}

// ? * name
bool AxisQuery(const std::vector<Token>& t, CommandLine& out, ParseError& error) {
    out.kind = CommandLine::AxisQuery;
    // "?*" with nothing after it is a syntax error reported at the "*" token.
    if (AtLineEnd(t, 2)) {
        return Fail(kErrSyntax, t, 1, error);
    }
    if (t[2].kind != Tok::Name || !AtLineEnd(t, 3)) {
        return Fail(kErrUnknownWord, t, 2, error);
    }
    out.axisName = t[2].text;
    return true;
}

// FILE_PORT = [+|-] digits
bool FilePort(const std::vector<Token>& t, CommandLine& out, ParseError& error) {
    out.kind = CommandLine::FilePort;
    size_t i = 1;
    if (!IsOp(t, i, "=")) {
        return Fail(kErrSyntax, t, i, error);
    }
    ++i;
    bool negative = IsOp(t, i, "-");
    if (negative || IsOp(t, i, "+")) {
        ++i;
    }
    if (i >= t.size() || t[i].kind != Tok::Number) {
        return Fail(kErrSyntax, t, i, error);
    }
    long long value = 0;
    for (char c : t[i].text) { // digits only: no fraction, no hex
        // Checking value before each multiply keeps value * 10 within long long, so a long digit
        // string stops as soon as value passes INT_MAX.
        if (c < '0' || c > '9' || value > INT_MAX) {
            return Fail(kErrSyntax, t, i, error);
        }
        value = value * 10 + (c - '0');
    }
    // This catches a final digit that carries value past INT_MAX, e.g. "2147483648", which the
    // loop's check lets through.
    if (value > INT_MAX || !AtLineEnd(t, i + 1)) {
        return Fail(kErrSyntax, t, i, error);
    }
    out.file = static_cast<int>(negative ? -value : value);
    return true;
}

} // namespace

bool ParseCommandLine(std::string_view text, CommandLine& out, ParseError& error) {
    out = CommandLine{};
    std::vector<Token> t;
    LexError le;
    if (!Tokenize(text, t, le)) {
        error = {le.code, le.line, le.detail};
        return false;
    }
    // Empty lines before the command do not count.
    size_t first = 0;
    // first + 1 < size keeps at least one token, so an all-blank text still ends with its last
    // line-end token.
    while (first + 1 < t.size() && t[first].kind == Tok::Newline) {
        ++first;
    }
    t.erase(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(first));
    if (IsOp(t, 0, "?") && IsOp(t, 1, "*")) {
        return AxisQuery(t, out, error);
    }
    if (!t.empty() && t[0].kind == Tok::Name && t[0].text == "FILE_PORT") {
        return FilePort(t, out, error);
    }
    out.kind = CommandLine::Statements;
    // The original text, not the trimmed token list, is what ParseCommand parses.
    return ParseCommand(text, out.statements, error);
}

} // namespace tvbasic
