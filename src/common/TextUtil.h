#pragma once
// Small text helpers shared by the core: case-insensitive comparison (paths,
// names and expressions are compared without regard to case) and the path
// splitting the project relies on.

#include <string>
#include <string_view>

namespace TextUtil {

// ASCII case folding; bytes of a multi-byte code page are left alone.
char FoldCase(char c);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
// True when text begins with prefix, without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// True for '/' and, as projects travel between systems, '\\' too.
bool IsPathSeparator(char c);
// The folder part of a path up to and including its last separator ("" when none).
std::string DirPart(std::string_view path);
// The text after the last separator.
std::string NamePart(std::string_view path);
// The text after the last '.' of the name part, without the dot ("" when none).
std::string Extension(std::string_view name);
// A bare file name that stays inside its folder: not empty, no separator, no
// drive colon, not "." or "..".
bool IsPlainFileName(std::string_view name);

// Integer parsing as the profile functions do it: leading blanks, an optional
// sign, then digits; anything else reads as 0.
int ParseInt(std::string_view text);

} // namespace TextUtil
