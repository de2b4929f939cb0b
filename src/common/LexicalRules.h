#pragma once
// The lexical rules of TvBasic, shared by the compiler's lexer and the IDE's
// label scanner so that both read names, blanks, comments and continued lines
// alike: character classes (one table lookup each), the marks, and the
// lengths of names and strings.

namespace lexical {

// Longer names are refused by the compiler; the label index keeps this many.
inline constexpr int kMaxNameLength = 17;
inline constexpr int kMaxStringLength = 255;

inline constexpr char kCommentMark = '\'';
inline constexpr char kContinuationMark = '_';
inline constexpr char kQuote = '"';

namespace detail {
enum : unsigned char { kLetterClass = 1, kDigitClass = 2, kWordClass = 4, kBlankClass = 8 };
inline constexpr struct CharClasses {
    unsigned char of[256] = {};
    constexpr CharClasses() {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            bool digit = c >= '0' && c <= '9';
            of[c] = static_cast<unsigned char>(
                (letter ? kLetterClass : 0) | (digit ? kDigitClass : 0) |
                (letter || digit || c == '_' || c == '$' ? kWordClass : 0) |
                (c == ' ' || c == '\t' || c == '\r' ? kBlankClass : 0));
        }
    }
} kCharClasses;
} // namespace detail

inline bool IsLetter(unsigned char c) {
    return detail::kCharClasses.of[c] & detail::kLetterClass;
}
inline bool IsDigit(unsigned char c) {
    return detail::kCharClasses.of[c] & detail::kDigitClass;
}
// Letters, digits, "_" and "$" continue a name.
inline bool IsWordChar(unsigned char c) {
    return detail::kCharClasses.of[c] & detail::kWordClass;
}
// A letter or "_" starts a name.
inline bool IsNameStart(unsigned char c) {
    return IsLetter(c) || c == '_';
}
// A blank, a tab or "\r" (which counts as a blank before a line end).
inline bool IsBlank(unsigned char c) {
    return detail::kCharClasses.of[c] & detail::kBlankClass;
}
// A continuation mark continues the statement on the next line when what
// follows it is a blank, the line end or a comment (after blanks, only a
// comment may stand before the line end).
inline bool ContinuesAfterMark(unsigned char next) {
    return IsBlank(next) || next == '\n' || next == static_cast<unsigned char>(kCommentMark);
}

} // namespace lexical
