#include "editor/SourceEncoding.h"

#include "lang/CodePage.h"

#include <algorithm>
#include <map>

namespace {

bool IsUtf8CodePage(int codePage) {
    return codePage == kCodePageUtf8;
}

// 1-based line of offset in text.
int LineOf(std::string_view text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// Bytes of the UTF-8 sequence that starts with lead.
size_t Utf8Length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The first offset at which a and b differ.
size_t FirstDifference(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

DecodedSource DecodeSource(std::string bytes, int codePage) {
    DecodedSource result;
    result.hasZeroByte = bytes.find('\0') != std::string::npos;
    if (IsUtf8CodePage(codePage)) {
        result.utf8 = std::move(bytes);
        return result;
    }
    result.utf8 = ConvertCodePage(bytes, codePage, kCodePageUtf8);
    result.notReversible = ConvertCodePage(result.utf8, kCodePageUtf8, codePage) != bytes;
    return result;
}

EncodedSource EncodeSource(std::string_view utf8, int codePage) {
    EncodedSource result;
    if (IsUtf8CodePage(codePage)) {
        result.bytes.assign(utf8);
        return result;
    }
    result.bytes = ConvertCodePage(utf8, kCodePageUtf8, codePage);
    // A character the code page cannot hold does not survive the way back.
    std::string back = ConvertCodePage(result.bytes, codePage, kCodePageUtf8);
    if (back == utf8)
        return result;
    // Find the characters that did not survive, one by one (each distinct
    // character converted once).
    std::map<std::string_view, bool> fits;
    for (size_t i = 0; i < utf8.size();) {
        size_t length = Utf8Length(static_cast<unsigned char>(utf8[i]));
        length = std::min(length, utf8.size() - i);
        if (length > 1) {
            std::string_view ch = utf8.substr(i, length);
            auto [it, fresh] = fits.try_emplace(ch, true);
            if (fresh)
                it->second = ConvertCodePage(ConvertCodePage(ch, kCodePageUtf8, codePage), codePage,
                                             kCodePageUtf8) == ch;
            if (!it->second) {
                if (result.lostCharacters++ == 0)
                    result.firstLostLine = LineOf(utf8, i);
            }
        }
        i += length;
    }
    if (result.lostCharacters == 0) { // some other difference: count it once
        result.lostCharacters = 1;
        result.firstLostLine = LineOf(utf8, FirstDifference(utf8, back));
    }
    return result;
}

std::string AnsiToUtf8(std::string_view text) {
    return ConvertCodePage(text, SystemCodePage(), kCodePageUtf8);
}

std::string Utf8ToAnsi(std::string_view text) {
    return ConvertCodePage(text, kCodePageUtf8, SystemCodePage());
}
