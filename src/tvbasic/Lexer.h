#pragma once
// Splits TvBasic text into tokens: names (upper-cased), numbers, strings,
// operators, statement separators and line ends. Handles comments, REM,
// line continuation and the 17-character name limit.

#include "common/LexicalRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace tvbasic {

enum class Tok : unsigned char {
    Name,
    Number,
    String,
    Op,      // text holds the operator: + - * / \ ^ % & | = <> < > <= >= ( ) , ; ? #
    Colon,   // statement separator
    Newline, // line end
    End,     // end of text
};

struct Token {
    Tok kind;
    std::string text; // name upper-cased, operator text, string contents
    double number = 0;
    int line = 0; // zero-based
};

struct LexError {
    int code = 0;
    int line = 0;
    std::string detail;
};

// Tokenizes the whole text. On error returns false and fills `error`.
bool Tokenize(std::string_view text, std::vector<Token>& out, LexError& error);

constexpr int kMaxNameLength = lexical::kMaxNameLength;
constexpr int kMaxStringLength = lexical::kMaxStringLength;

} // namespace tvbasic
