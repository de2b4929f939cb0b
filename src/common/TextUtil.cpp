/*
 * Implements ASCII-only text helpers: case folding and comparison, path splitting on either slash,
 * and a lenient integer parser. The helpers build on one another: EqualNoCase and StartsWithNoCase
 * on FoldCase, DirPart and NamePart on one last-separator search, and Extension on NamePart.
 */
#include "common/TextUtil.h"

#include <climits>

namespace TextUtil {

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = FoldCase(c);
    return out;
}

std::string ToUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// Scans from the end, so the index returned is that of the last separator; npos when the path has
// none.
static size_t LastSeparator(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return i - 1;
    return std::string_view::npos;
}

std::string DirPart(std::string_view path) {
    size_t pos = LastSeparator(path);
    // The trailing separator is kept: "a/b/c.bas" gives "a/b/".
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string NamePart(std::string_view path) {
    size_t pos = LastSeparator(path);
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string Extension(std::string_view name) {
    // Taking the name part first keeps a dot in a folder name from being read as an extension:
    // "v1.2/prog" gives "". "file." also gives "".
    std::string bare = NamePart(name);
    size_t dot = bare.rfind('.');
    return dot == std::string::npos ? std::string() : bare.substr(dot + 1);
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (IsPathSeparator(c) || c == ':' || c == '\0')
            return false;
    return true;
}

int ParseInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Past INT_MAX the value is pinned at INT_MAX + 1, so further digits cannot overflow long
        // long. After negation that is exactly INT_MIN, and a positive result is clamped to
        // INT_MAX. Digits stop at the first other character: "12ab" gives 12.
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1; // saturate, keep scanning digits
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace TextUtil
