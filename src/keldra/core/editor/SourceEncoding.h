// A source file's bytes in the code page of the settings, and the editor's
// UTF-8 text, converted at the file boundary only. Both directions say when
// they could not keep every character, so that nothing is lost unseen: a
// file that would not come back byte for byte is opened read-only, and a
// text that the code page cannot hold is not saved without a question.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct DecodedSource {
    std::string utf8;
    // The file holds a zero byte. The whole file is kept (the editor holds
    // zero bytes), but it is opened read-only so that no save rewrites it.
    bool hasZeroByte = false;
    // Some bytes are not valid in the code page: converting them back would
    // not give the same file.
    bool notReversible = false;
};

// Converts the bytes of a file from codePage to UTF-8 (taken over as they
// are when codePage is UTF-8, so a big file is not copied).
DecodedSource DecodeSource(std::string bytes, int codePage);

struct EncodedSource {
    std::string bytes;
    // Characters the code page cannot hold; they were written as "?".
    size_t lostCharacters = 0;
    // 1-based line of the first such character (0 when none).
    int firstLostLine = 0;
};

// Converts the editor's UTF-8 text to codePage for writing.
EncodedSource EncodeSource(std::string_view utf8, int codePage);

// Converts a short text (a search string, a word, a tip) between the system
// code page and UTF-8; the editor's side of every string crossing into it.
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
