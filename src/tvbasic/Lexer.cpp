/*
 * Turns TvBasic source text into a flat token list in one left-to-right pass, tagging each token
 * with its zero-based line. Blanks, comments, REM at statement start and line continuations
 * produce no tokens. Names are upper-cased, and decimal and $-hex literals carry both their text
 * and their value. The first bad character or overlong literal stops the scan and fills the
 * LexError. On success the list ends with a Newline and an End token, which the parser relies on
 * when it looks past the last real token.
 */
#include "Lexer.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "common/LexicalRules.h"
#include "tvbasic/ErrorCodes.h"

namespace tvbasic {

namespace {
bool IsLetter(char c) {
    return lexical::IsLetter(static_cast<unsigned char>(c));
}
bool IsDigit(char c) {
    return lexical::IsDigit(static_cast<unsigned char>(c));
}
bool IsWordChar(char c) {
    return lexical::IsWordChar(static_cast<unsigned char>(c));
}
bool IsBlank(char c) {
    return lexical::IsBlank(static_cast<unsigned char>(c));
}
bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
} // namespace

bool Tokenize(std::string_view s, std::vector<Token>& out, LexError& error) {
    size_t i = 0;
    int line = 0;
    const size_t n = s.size();
    // Records the current line with the error and returns false, so each error site can simply
    // return its result.
    auto fail = [&](int code, std::string detail) {
        error.code = code;
        error.line = line;
        error.detail = std::move(detail);
        return false;
    };
    auto push = [&](Tok k, std::string text = {}, double num = 0) {
        out.push_back(Token{k, std::move(text), num, line});
    };
    // Stops before the '\n' so the main loop still emits the Newline token and counts the line.
    auto skipComment = [&] {
        while (i < n && s[i] != '\n') {
            ++i;
        }
    };
    // Appends to whatever out already holds; the reserve is only a size hint.
    out.reserve(out.size() + n / 3); // about one token in three characters of code
    bool lineStart = true;           // no token yet on this statement (for REM)
    while (i < n) {
        char c = s[i];
        // The Newline token takes the line it ends, before the counter moves on.
        if (c == '\n') {
            push(Tok::Newline);
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == lexical::kCommentMark) {
            skipComment();
            continue;
        }
        // The mark continues the statement only if a blank or line start stands before it and only
        // blanks or a comment follow it. The newline is then swallowed without a Newline token,
        // while line still advances and lineStart keeps its value. Otherwise the character falls
        // through to the checks below.
        if (c == lexical::kContinuationMark) {
            // A "_" standing apart continues the statement on the next line.
            bool before = i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t' || s[i - 1] == '\n';
            bool after =
                i + 1 >= n || lexical::ContinuesAfterMark(static_cast<unsigned char>(s[i + 1]));
            if (before && after) {
                size_t j = i + 1;
                while (j < n && IsBlank(s[j])) {
                    ++j;
                }
                if (j >= n || s[j] == '\n' || s[j] == '\'') {
                    i = j;
                    skipComment();
                    if (i < n) { // pass the line end
                        ++i;
                        ++line;
                    }
                    continue;
                }
            }
        }
        if (lexical::IsNameStart(static_cast<unsigned char>(c))) {
            size_t b = i;
            while (i < n && IsWordChar(s[i])) {
                ++i;
            }
            // The length is checked on the raw spelling, so the error detail shows the name as it
            // was written.
            if (i - b > static_cast<size_t>(kMaxNameLength)) {
                return fail(kErrNameTooLong, std::string(s.substr(b, i - b)));
            }
            std::string w(s.substr(b, i - b));
            for (auto& ch : w) {
                if (ch >= 'a' && ch <= 'z') {
                    ch = static_cast<char>(ch - 'a' + 'A');
                }
            }
            // Matching after upper-casing makes rem and Rem comments too, but only as the first
            // word of a statement: after a colon it starts a comment, after X = it is a name.
            if (w == "REM" && lineStart) {
                skipComment();
                continue;
            }
            push(Tok::Name, std::move(w));
            lineStart = false;
            continue;
        }
        // Digits with an optional fraction: 12, 12.5, .5 and 12. are all taken. There is no sign
        // or exponent, so -3 lexes as the operator - and then 3.
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(s[i + 1]))) {
            size_t b = i;
            while (i < n && IsDigit(s[i])) {
                ++i;
            }
            if (i < n && s[i] == '.') {
                ++i;
                while (i < n && IsDigit(s[i])) {
                    ++i;
                }
            }
            if (i - b > 40) {
                return fail(kErrLiteralTooLong, std::string(s.substr(b, i - b)));
            }
            double value = 0;
            std::from_chars(s.data() + b, s.data() + i, value);
            push(Tok::Number, std::string(s.substr(b, i - b)), value);
            lineStart = false;
            continue;
        }
        // The value comes from the digits after $: $FF gives text "$FF" and value 255, and more
        // than 13 digits fail. A $ not followed by a hex digit is not taken here.
        if (c == '$' && i + 1 < n && IsHex(s[i + 1])) {
            size_t b = ++i;
            while (i < n && IsHex(s[i])) {
                ++i;
            }
            if (i - b > 13) {
                return fail(kErrLiteralTooLong, std::string(s.substr(b, i - b)));
            }
            std::string t(s.substr(b, i - b));
            push(Tok::Number, "$" + t, static_cast<double>(std::strtoull(t.c_str(), nullptr, 16)));
            lineStart = false;
            continue;
        }
        // There are no escapes: the string ends at the next quote, and reaching a line end or the
        // end of text first fails. The token holds the contents without the quotes.
        if (c == '"') {
            size_t b = ++i;
            while (i < n && s[i] != '"' && s[i] != '\n') {
                ++i;
            }
            if (i >= n || s[i] != '"') {
                return fail(kErrStringUnclosed, {});
            }
            if (i - b > static_cast<size_t>(kMaxStringLength)) {
                return fail(kErrLiteralTooLong, {});
            }
            push(Tok::String, std::string(s.substr(b, i - b)));
            ++i;
            lineStart = false;
            continue;
        }
        // Resets lineStart so that a REM after a colon begins a comment.
        if (c == ':') {
            push(Tok::Colon);
            ++i;
            lineStart = true;
            continue;
        }
        // Joins <=, >= and <> into one operator; >< stays two tokens.
        if (c == '<' || c == '>') {
            std::string op(1, c);
            if (i + 1 < n && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) {
                op += s[i + 1];
                ++i;
            }
            ++i;
            push(Tok::Op, op);
            lineStart = false;
            continue;
        }
        static const std::string_view kSingle = "+-*/\\^%&|=(),;?#";
        if (kSingle.find(c) != std::string_view::npos) {
            push(Tok::Op, std::string(1, c));
            ++i;
            lineStart = c == '?' ? false : false;
            continue;
        }
        return fail(kErrBadCharacter, std::string(1, c));
    }
    // The closing Newline is added even after a trailing line end, so two Newlines in a row can
    // occur.
    push(Tok::Newline);
    push(Tok::End);
    return true;
}

} // namespace tvbasic
