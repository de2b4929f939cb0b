// Tokenizer of the controller's BASIC dialect, as used by the label scanner.
// Plain functions over a cursor that return numeric error codes (0 = success).
// The cursor never reads past the end of the text: the text ends at its given
// length or at its first zero byte, whichever comes first.
#pragma once

#include "common/LexicalRules.h"
#include "tvbasic/ErrorCodes.h"

#include <cstddef>
#include <string_view>

namespace basicscan {

// What the tokenizer and the label scanner return: 0 or one of the language's
// codes (common/tarvel_codes.def).
enum ScanError : int {
    kOk = 0,
    kErrNotOperator = tvbasic::kErrSyntax, // asked to expect a kind that has no text
    kErrExpected = tvbasic::kErrExpected,
    kErrNotAName = tvbasic::kErrBadStatementStart,
    kErrNameTooLong = tvbasic::kErrNameTooLong,
    kErrNoCloseParen = tvbasic::kErrMissingParen,
    kErrBadCharacter = tvbasic::kErrBadCharacter,
    kErrOpenString = tvbasic::kErrStringUnclosed,
    kErrUnexpectedToken = tvbasic::kErrUnexpectedToken,
    kErrMissingToken = tvbasic::kErrMissingToken,
    kErrNoEquals = tvbasic::kErrMissingEquals,
    kErrGsubParamTooLong = tvbasic::kErrGsubParamName,
    kErrTooLong = tvbasic::kErrLiteralTooLong,
    kErrEndOfText = tvbasic::kErrEndOfText,
    kErrNoText = tvbasic::kErrNoText,
};

// Token kinds exchanged between the tokenizer functions.
enum TokenKind : int {
    kComma = 0,
    kSemicolon = 1,
    kApostrophe = 2,
    kColon = 3,
    kLineEnd = 4,
    kOpenParen = 5,
    kCloseParen = 6,
    kOpenBracket = 7,
    kCloseBracket = 8,
    kQuote = 9,
    kHash = 10,
    kDollar = 12,
    kQuestion = 13,
    kCaret = 15,
    kSlash = 16,
    kStar = 17,
    kBackslash = 18,
    kPercent = 19,
    kPlus = 20,
    kMinus = 21,
    kAmpersand = 22,
    kEqual = 23,
    kNotEqual = 24,
    kLess = 25,
    kGreater = 26,
    kLessEqual = 27,
    kGreaterEqual = 28,
    kBar = 31,
    kNumber = 100,
    kWord = 118,
};

// Longest word, number or quoted constant the scanner keeps.
inline constexpr std::size_t kMaxTokenLength = 17;
// Longest line SkipToNextLine walks before giving up on it.
inline constexpr std::size_t kMaxLineLength = 10240;
// Longest string SkipQuoted passes over.
inline constexpr std::size_t kMaxSkippedString = 255;

struct SourceCursor {
    const char* start = nullptr;
    const char* pos = nullptr;
    const char* end = nullptr; // one past the last byte of the text
    int line = 0;              // zero-based, counts the line ends passed
};

// A token's text in a fixed buffer.
struct TokenText {
    char text[kMaxTokenLength + 1]; // written by the reading functions
    std::size_t length = 0;
    TokenText() { text[0] = '\0'; }
    std::string_view View() const { return {text, length}; }
};

// The language's character classes, as the compiler's lexer reads them.
using lexical::IsBlank;
using lexical::IsDigit;
using lexical::IsLetter;
using lexical::IsWordChar;

// Position of the first byte at or after p that is not a blank, tab or "\r".
const char* SkipSpaces(const char* p, const char* end);

int CursorInit(SourceCursor& cursor, const char* text, std::size_t length);
void CursorAdvance(SourceCursor& cursor);
void CursorBack(SourceCursor& cursor);
inline bool AtEnd(const SourceCursor& cursor) {
    return cursor.pos >= cursor.end;
}

int SkipBlanksSlow(SourceCursor& cursor);
int SkipBlanksAndCommentSlow(SourceCursor& cursor);
// Most tokens follow the one before without a blank or a continuation mark:
// that case costs one look at the next character.
inline int SkipBlanks(SourceCursor& cursor) {
    if (cursor.pos < cursor.end) {
        unsigned char ch = static_cast<unsigned char>(*cursor.pos);
        if (!IsBlank(ch) && ch != '_')
            return kOk;
    }
    return SkipBlanksSlow(cursor);
}
inline int SkipBlanksAndComment(SourceCursor& cursor) {
    if (cursor.pos < cursor.end) {
        unsigned char ch = static_cast<unsigned char>(*cursor.pos);
        if (!IsBlank(ch) && ch != '_' && ch != '\'')
            return kOk;
    }
    return SkipBlanksAndCommentSlow(cursor);
}
int SkipEmptyLines(SourceCursor& cursor);
int SkipToNextLine(SourceCursor& cursor);
int PeekTokenKind(SourceCursor& cursor, int& kind);
int ReadToken(SourceCursor& cursor, TokenText& text, int& kind);
int ConsumeToken(SourceCursor& cursor);
int ExpectToken(SourceCursor& cursor, int kind);
bool IsNextToken(SourceCursor& cursor, int kind);
int SkipPastToken(SourceCursor& cursor, int kind);
int ReadQuoted(SourceCursor& cursor, TokenText& text, std::size_t limit);
int SkipQuoted(SourceCursor& cursor);
int ReadName(SourceCursor& cursor, TokenText& text);
void UpperCaseAscii(char* text, std::size_t length);

} // namespace basicscan
