// Code pages by their Windows numbers (936 Simplified Chinese, 950 Traditional
// Chinese, 1252 Western, 65001 UTF-8, ...), converted with iconv. Between 936
// and 950 the characters are also mapped between Simplified and Traditional.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageSimplifiedChinese = 936;
inline constexpr int kCodePageTraditionalChinese = 950;

// iconv name of a code page number ("CP936", "UTF-8", ...).
std::string CodePageCharset(int codePage);

// Code page number of an iconv or locale character set name; 0 when unknown.
int CodePageFromCharset(std::string_view charset);

// The code page that files and strings of the program are in: the one named by
// the settings when set, else the locale's character set (UTF-8 when the
// locale is plain ASCII or unknown).
int SystemCodePage();

// Names the code page to use instead of the locale's one; 0 goes back to the
// locale's.
void SetSystemCodePage(int codePage);

// Converts text between code pages. Characters that the target cannot hold,
// and bytes that are not valid in the source, become "?". From 936 to 950 the
// text is mapped to Traditional characters first; from 950 to 936 it is mapped
// to Simplified characters after converting. Equal code pages leave the text.
std::string ConvertCodePage(std::string_view text, int from, int to);
// The same, but false where a character or byte would be lost on the way (or
// a code page is unknown); text in UTF-8 on both sides is checked to be valid.
bool ConvertCodePageWhole(std::string_view text, int from, int to, std::string& out);
