/*
 * Splits the controller's BASIC source into words, numbers, operators and quoted strings for the
 * label scanner, over a SourceCursor that CursorInit bounds at the given length or at the first
 * zero byte. Each reader first passes blanks, continuation marks and apostrophe comments through
 * SkipBlanksAndComment, whose inline fast path falls back to the slow functions here. It then
 * classifies the next byte: letters or '_' start a word, digits start a number, and the rest go
 * through the operator table. Line ends are passed through CursorAdvance or SkipToNextLine, which
 * count them in cursor.line. Results are 0 or a ScanError code.
 */
#include "project/SourceTokenizer.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace basicscan {

namespace {

// Returns 0 at or past end. CursorInit ends the text at its first zero byte, so 0 never occurs
// inside the text and serves as the end marker when callers compare the result with characters.
unsigned char CharAt(const SourceCursor& c, std::size_t offset = 0) {
    return c.pos + offset < c.end ? static_cast<unsigned char>(c.pos[offset]) : 0;
}

// Kind and length of the operator at the cursor; kind -1 when the character is
// not in the operator table.
struct Operator {
    int kind;
    int length;
};

// '<' tries "<>" before "<=". An unknown character still reports length 1, so ReadToken consumes
// it before returning kErrBadCharacter.
Operator OperatorAt(const SourceCursor& c) {
    switch (CharAt(c)) {
    case ',':
        return {kComma, 1};
    case ';':
        return {kSemicolon, 1};
    case '\'':
        return {kApostrophe, 1};
    case ':':
        return {kColon, 1};
    case '\n':
        return {kLineEnd, 1};
    case '(':
        return {kOpenParen, 1};
    case ')':
        return {kCloseParen, 1};
    case '"':
        return {kQuote, 1};
    case '#':
        return {kHash, 1};
    case '$':
        return {kDollar, 1};
    case '?':
        return {kQuestion, 1};
    case '^':
        return {kCaret, 1};
    case '/':
        return {kSlash, 1};
    case '*':
        return {kStar, 1};
    case '\\':
        return {kBackslash, 1};
    case '%':
        return {kPercent, 1};
    case '+':
        return {kPlus, 1};
    case '-':
        return {kMinus, 1};
    case '&':
        return {kAmpersand, 1};
    case '=':
        return {kEqual, 1};
    case '|':
        return {kBar, 1};
    case '<':
        if (CharAt(c, 1) == '>')
            return {kNotEqual, 2};
        if (CharAt(c, 1) == '=')
            return {kLessEqual, 2};
        return {kLess, 1};
    case '>':
        if (CharAt(c, 1) == '=')
            return {kGreaterEqual, 2};
        return {kGreater, 1};
    default:
        return {-1, 1};
    }
}

// The characters that ExpectToken looks for, per kind; nullptr outside the table.
const char* KindText(int kind) {
    // Has texts for kOpenBracket and kCloseBracket even though OperatorAt never produces those
    // kinds. ExpectToken can therefore match "[" and "]", which ReadToken reports as bad
    // characters.
    switch (kind) {
    case kComma:
        return ",";
    case kSemicolon:
        return ";";
    case kApostrophe:
        return "'";
    case kColon:
        return ":";
    case kLineEnd:
        return "\n";
    case kOpenParen:
        return "(";
    case kCloseParen:
        return ")";
    case kOpenBracket:
        return "[";
    case kCloseBracket:
        return "]";
    case kQuote:
        return "\"";
    case kHash:
        return "#";
    case kDollar:
        return "$";
    case kQuestion:
        return "?";
    case kCaret:
        return "^";
    case kSlash:
        return "/";
    case kStar:
        return "*";
    case kBackslash:
        return "\\";
    case kPercent:
        return "%";
    case kPlus:
        return "+";
    case kMinus:
        return "-";
    case kAmpersand:
        return "&";
    case kEqual:
        return "=";
    case kNotEqual:
        return "<>";
    case kLess:
        return "<";
    case kGreater:
        return ">";
    case kLessEqual:
        return "<=";
    case kGreaterEqual:
        return ">=";
    case kBar:
        return "|";
    default:
        return nullptr;
    }
}

// Reads a run of characters accepted by pred into text, keeping at most
// kMaxTokenLength of them. The whole run is consumed either way.
template <typename Pred> int ReadRun(SourceCursor& c, TokenText& text, Pred pred, int tooLong) {
    // Example: a 20-letter name gives n 20 and kept 17. The first 17 letters are stored, tooLong
    // is returned, and the cursor stands after all 20.
    const char* begin = c.pos;
    while (c.pos < c.end && pred(static_cast<unsigned char>(*c.pos)))
        ++c.pos; // word characters never include a line end
    std::size_t n = static_cast<std::size_t>(c.pos - begin);
    std::size_t kept = n < kMaxTokenLength ? n : kMaxTokenLength;
    // A copy of fixed size where the text has the bytes: no call to memcpy.
    if (static_cast<std::size_t>(c.end - begin) >= kMaxTokenLength)
        std::memcpy(text.text, begin, kMaxTokenLength);
    else
        std::memcpy(text.text, begin, kept);
    // Any bytes past kept that the fixed-size copy brought in are cut off by this terminator, so
    // the text and length always agree.
    text.text[kept] = '\0';
    text.length = kept;
    return n > kMaxTokenLength ? tooLong : kOk;
}

// Numbers are digits and dots only, so "1.2.3" reads as one number token, and a letter or sign
// ends it.
bool IsNumberChar(unsigned char c) {
    return IsDigit(c) || c == '.';
}

} // namespace

// The first two bytes are tested one at a time. Under SSE2 the loop then compares 16 bytes at once
// with space, tab and carriage return. The scalar loop handles the last bytes fewer than 16, or
// all of them without SSE2.
const char* SkipSpaces(const char* p, const char* end) {
    // Between tokens there is mostly one blank or none.
    for (int i = 0; i < 2; ++i, ++p)
        if (p >= end || !IsBlank(static_cast<unsigned char>(*p)))
            return p;
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab)),
                                     _mm_cmpeq_epi8(v, cr));
        // Bits set in other mark non-blank bytes, and the 16-bit mask keeps the inverted upper
        // bits from counting. Example: three blanks then 'x' give a blank mask ending in 0111, so
        // other's lowest set bit is 3 and p + 3 is returned.
        unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
        if (other != 0)
            return p + __builtin_ctz(other);
        p += 16;
    }
#endif
    while (p < end && IsBlank(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// A null text leaves an empty cursor whose pos equals end, so AtEnd holds and the skipping
// functions report end of text.
int CursorInit(SourceCursor& cursor, const char* text, std::size_t length) {
    if (text == nullptr) {
        cursor = SourceCursor{};
        return kErrNoText;
    }
    const void* zero = std::memchr(text, 0, length);
    cursor.start = text;
    cursor.pos = text;
    cursor.end = zero ? static_cast<const char*>(zero) : text + length;
    cursor.line = 0;
    return kOk;
}

// Stays put at the end. Counts a line only when it steps over '\n', and CursorBack undoes exactly
// that without moving before start.
void CursorAdvance(SourceCursor& cursor) {
    if (cursor.pos >= cursor.end)
        return;
    if (*cursor.pos == '\n')
        ++cursor.line;
    ++cursor.pos;
}

void CursorBack(SourceCursor& cursor) {
    if (cursor.pos <= cursor.start)
        return;
    --cursor.pos;
    if (*cursor.pos == '\n')
        --cursor.line;
}

// Loops because a continuation mark, a comment after it and the line end after that can follow one
// another. continuation stays set from the mark until that line end is passed, so the statement
// runs on to the next line. A mark that ContinuesAfterMark rejects is left at the cursor as a
// token. A line end with no mark before it ends the skip with the cursor on it.
int SkipBlanksSlow(SourceCursor& cursor) {
    bool continuation = false;
    for (;;) {
        const char* p = SkipSpaces(cursor.pos, cursor.end);
        cursor.pos = p;
        if (p >= cursor.end)
            return kErrEndOfText;
        unsigned char ch = static_cast<unsigned char>(*p);
        if (ch == lexical::kContinuationMark) {
            unsigned char next = CharAt(cursor, 1);
            if (!lexical::ContinuesAfterMark(next))
                return kOk;
            continuation = true;
            // Only the mark is consumed here; the blanks after it go in the next pass.
            ++cursor.pos;
        } else if (ch == lexical::kCommentMark && continuation) {
            // A comment after the mark: the statement goes on after the line end.
            const void* nl =
                std::memchr(p, '\n', static_cast<std::size_t>(cursor.end - cursor.pos));
            if (nl == nullptr) {
                cursor.pos = cursor.end;
                return kErrEndOfText;
            }
            // The cursor stops on the line end, not past it, so the next pass takes the '\n'
            // branch and continues on the next line.
            cursor.pos = static_cast<const char*>(nl);
        } else if (ch == '\n' && continuation) {
            // CursorAdvance keeps cursor.line in step. Clearing continuation makes a second line
            // end stop the skip.
            CursorAdvance(cursor);
            continuation = false;
        } else {
            return kOk;
        }
    }
}

// An apostrophe after the blanks starts a comment. The cursor is left on the line end that closes
// it, so callers still see kLineEnd as a token. A comment on the last line with no line end moves
// the cursor to end and gives kErrEndOfText.
int SkipBlanksAndCommentSlow(SourceCursor& cursor) {
    int r = SkipBlanks(cursor);
    if (r != kOk)
        return r;
    if (CharAt(cursor) != '\'')
        return kOk;
    const void* nl =
        std::memchr(cursor.pos, '\n', static_cast<std::size_t>(cursor.end - cursor.pos));
    if (nl == nullptr) {
        cursor.pos = cursor.end;
        return kErrEndOfText;
    }
    cursor.pos = static_cast<const char*>(nl);
    return kOk;
}

// Alternates between skipping blanks and comments and passing one line end, until something else
// is at the cursor. Empty lines and comment-only lines are therefore passed, and end of text comes
// back as kErrEndOfText.
int SkipEmptyLines(SourceCursor& cursor) {
    for (;;) {
        int r = SkipBlanksAndComment(cursor);
        if (r != kOk)
            return r;
        if (CharAt(cursor) != '\n')
            return kOk;
        CursorAdvance(cursor);
    }
}

// Looks for a line end within at most kMaxLineLength bytes, leaves the cursor just after it and
// counts the line. When the window holds no line end, the cursor moves forward by the whole window
// and kErrEndOfText is returned.
int SkipToNextLine(SourceCursor& cursor) {
    std::size_t left = static_cast<std::size_t>(cursor.end - cursor.pos);
    std::size_t window = left < kMaxLineLength ? left : kMaxLineLength;
#ifdef __SSE2__
    // Most lines are short: look at the next 64 bytes before calling memchr.
    if (window >= 64) {
        // The probe runs only when the window holds 64 bytes, so every unaligned load stays inside
        // the text. On a hit, the lowest mask bit gives the first '\n' within that 16-byte block,
        // and the cursor goes one byte past it.
        const __m128i nlv = _mm_set1_epi8('\n');
        for (int i = 0; i < 64; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cursor.pos + i));
            unsigned hit = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nlv)));
            if (hit != 0) {
                cursor.pos += i + __builtin_ctz(hit) + 1;
                ++cursor.line;
                return kOk;
            }
        }
    }
#endif
    // Also runs when the probe found nothing, rescanning the whole window from pos.
    const void* nl = std::memchr(cursor.pos, '\n', window);
    if (nl == nullptr) {
        cursor.pos += window;
        return kErrEndOfText;
    }
    cursor.pos = static_cast<const char*>(nl) + 1;
    ++cursor.line;
    return kOk;
}

// Leaves the cursor on the token, after blanks and comments, without consuming it, and writes kind
// only on success. Example: at "  <= 3" it stops on '<' and gives kLessEqual.
int PeekTokenKind(SourceCursor& cursor, int& kind) {
    int r = SkipBlanksAndComment(cursor);
    if (r != kOk)
        return r;
    unsigned char ch = CharAt(cursor);
    if (IsLetter(ch) || ch == '_') {
        kind = kWord;
        return kOk;
    }
    if (IsDigit(ch)) {
        kind = kNumber;
        return kOk;
    }
    Operator op = OperatorAt(cursor);
    if (op.kind < 0)
        return kErrBadCharacter;
    kind = op.kind;
    return kOk;
}

// When the skip fails, text keeps its old contents. Past the skip, text is cleared and then filled
// by ReadRun or with the operator's characters.
int ReadToken(SourceCursor& cursor, TokenText& text, int& kind) {
    int r = SkipBlanksAndComment(cursor);
    if (r != kOk)
        return r;
    text.length = 0;
    text.text[0] = '\0';
    unsigned char ch = CharAt(cursor);
    if (IsLetter(ch) || ch == '_') {
        kind = kWord;
        return ReadRun(cursor, text, IsWordChar, kErrNameTooLong);
    }
    if (IsDigit(ch)) {
        kind = kNumber;
        return ReadRun(cursor, text, IsNumberChar, kErrTooLong);
    }
    Operator op = OperatorAt(cursor);
    // Operators are copied through CursorAdvance, so a '\n' token counts its line. An unknown
    // character is copied and consumed as well, and stays in text.
    for (int i = 0; i < op.length; ++i) {
        text.text[i] = static_cast<char>(CharAt(cursor));
        CursorAdvance(cursor);
    }
    text.length = static_cast<std::size_t>(op.length);
    text.text[text.length] = '\0';
    if (op.kind < 0)
        return kErrBadCharacter;
    kind = op.kind;
    return kOk;
}

namespace {

// Moves over the token at the cursor as ReadToken does, without keeping its
// text. The cursor is at the token: blanks and comments are behind it.
void PassToken(SourceCursor& cursor) {
    // No end check is needed before this read, because SkipBlanksAndComment returns kOk only with
    // pos before end.
    unsigned char ch = static_cast<unsigned char>(*cursor.pos);
    if (IsLetter(ch) || ch == '_') {
        do
            ++cursor.pos;
        while (cursor.pos < cursor.end && IsWordChar(static_cast<unsigned char>(*cursor.pos)));
        return;
    }
    if (IsDigit(ch)) {
        do
            ++cursor.pos;
        while (cursor.pos < cursor.end && IsNumberChar(static_cast<unsigned char>(*cursor.pos)));
        return;
    }
    Operator op = OperatorAt(cursor);
    for (int i = 0; i < op.length; ++i)
        CursorAdvance(cursor);
}

} // namespace

int ConsumeToken(SourceCursor& cursor) {
    // Only the end of the text is reported: a token too long or a character
    // outside the table is passed over all the same.
    int r = SkipBlanksAndComment(cursor);
    if (r != kOk)
        return r;
    PassToken(cursor);
    return kOk;
}

// The kind's full text is compared at the cursor, so "<>" needs both bytes. Because the match is
// by prefix, expecting kLess before "<=" succeeds and leaves '=' at the cursor. End of text gives
// kErrExpected, and a mismatch leaves the cursor after the skipped blanks.
int ExpectToken(SourceCursor& cursor, int kind) {
    const char* want = KindText(kind);
    if (want == nullptr)
        return kErrNotOperator;
    int r = SkipBlanksAndComment(cursor);
    if (r != kOk)
        return kErrExpected;
    std::size_t n = std::strlen(want);
    if (static_cast<std::size_t>(cursor.end - cursor.pos) < n ||
        std::memcmp(cursor.pos, want, n) != 0)
        return kErrExpected;
    for (std::size_t i = 0; i < n; ++i)
        CursorAdvance(cursor);
    return kOk;
}

// The peek skips blanks and comments, so the cursor moves even when the answer is false. A bad
// character or end of text gives false.
bool IsNextToken(SourceCursor& cursor, int kind) {
    int next = -1;
    return PeekTokenKind(cursor, next) == kOk && next == kind;
}

// Walks the tokens of the current line until one of the wanted kind has been passed, and leaves
// the cursor after it. Quoted strings are skipped whole, so a matching character inside one does
// not count. A line end is consumed and counts as found only when kind is kLineEnd; otherwise the
// result is kErrMissingToken with the cursor on it.
int SkipPastToken(SourceCursor& cursor, int kind) {
    for (;;) {
        int next = -1;
        int r = PeekTokenKind(cursor, next);
        if (r != kOk)
            return r;
        if (next == kLineEnd) {
            if (kind != kLineEnd)
                return kErrMissingToken;
            CursorAdvance(cursor);
            return kOk;
        }
        if (next == kQuote) {
            r = SkipQuoted(cursor);
            if (r != kOk)
                return r;
            continue;
        }
        PassToken(cursor); // the peek left the cursor at it
        if (next == kind)
            return kOk;
    }
}

namespace {

// Shared body of ReadQuoted and SkipQuoted: out may be null; at most
// maxChars characters are allowed between the quotes.
int QuotedString(SourceCursor& cursor, TokenText* out, std::size_t maxChars) {
    // There is no escape inside a string: the first '"' closes it. An unclosed string at a line
    // end or at end of text gives kErrOpenString with the cursor on that line end. A string with
    // more than maxChars characters stops with kErrTooLong at its first extra character.
    int r = SkipBlanksAndComment(cursor);
    if (r != kOk)
        return r;
    if (CharAt(cursor) != '"')
        return kErrExpected;
    ++cursor.pos;
    std::size_t n = 0;
    for (;;) {
        if (AtEnd(cursor) || *cursor.pos == '\n')
            return kErrOpenString;
        char ch = *cursor.pos;
        if (ch == '"') {
            ++cursor.pos;
            break;
        }
        if (n == maxChars)
            return kErrTooLong;
        if (out != nullptr)
            out->text[n] = ch;
        ++n;
        ++cursor.pos;
    }
    if (out != nullptr) {
        out->text[n] = '\0';
        out->length = n;
    }
    return kOk;
}

} // namespace

// limit counts the terminator. Example: limit 10 allows 9 characters, limit 0 allows only "", and
// any limit above kMaxTokenLength + 1 allows kMaxTokenLength.
int ReadQuoted(SourceCursor& cursor, TokenText& text, std::size_t limit) {
    // The buffer holds kMaxTokenLength characters; a larger limit is capped.
    std::size_t maxChars = limit == 0 ? 0 : limit - 1;
    if (maxChars > kMaxTokenLength)
        maxChars = kMaxTokenLength;
    text.length = 0;
    text.text[0] = '\0';
    return QuotedString(cursor, &text, maxChars);
}

// Passes up to kMaxSkippedString characters without storing them.
int SkipQuoted(SourceCursor& cursor) {
    return QuotedString(cursor, nullptr, kMaxSkippedString);
}

// First passes whole empty and comment lines, so a name may start on a later line. A lone '?'
// counts as a name by itself. Anything else gives kErrNotAName with the cursor on it.
int ReadName(SourceCursor& cursor, TokenText& text) {
    int r = SkipEmptyLines(cursor);
    if (r != kOk)
        return r;
    text.length = 0;
    text.text[0] = '\0';
    unsigned char ch = CharAt(cursor);
    if (IsLetter(ch) || ch == '_')
        return ReadRun(cursor, text, IsWordChar, kErrNameTooLong);
    if (ch == '?') {
        ++cursor.pos;
        text.text[0] = '?';
        text.text[1] = '\0';
        text.length = 1;
        return kOk;
    }
    return kErrNotAName;
}

// Only 'a' to 'z' change; all other bytes, including those above 127, stay as they are.
void UpperCaseAscii(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

} // namespace basicscan
