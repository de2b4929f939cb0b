/*
 * Finds the identifier around one byte of a short text window, and picks the word the definition
 * command offers.
 */
#include "editor/SourceWords.h"

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsWordChar(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

} // namespace

std::string WordInWindow(std::string_view window, size_t at) {
    if (at >= window.size() || !IsWordChar(window[at]))
        return {};
    size_t begin = at;
    while (begin > 0 && IsWordChar(window[begin - 1]))
        --begin;
    size_t end = at + 1;
    while (end < window.size() && IsWordChar(window[end]))
        ++end;
    // Example: in "x 9ab" at the "9", the run "9ab" begins with a digit, so nothing is returned; a
    // number is never taken as a word.
    if (!IsAsciiLetter(window[begin]) && window[begin] != '_')
        return {};
    return std::string(window.substr(begin, end - begin));
}

std::string DefinitionWord(const std::string& selection, const std::string& wordAtCaret) {
    if (!selection.empty())
        return selection.find('\n') == std::string::npos ? selection : std::string();
    return wordAtCaret;
}
