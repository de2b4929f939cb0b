/*
 * Aligns tab-separated lines. AlignTabs splits the text into lines, gathers consecutive lines that
 * hold tabs into runs, and hands each run to AlignRun, which pads every field but the last to its
 * column's widest field plus gap. Widths come from DisplayWidth, so wide characters count as two
 * columns. Line ends are plain "\n" during layout and become "\r\n" at the end when the text had
 * any.
 */
#include "util/TextColumns.h"

#include <algorithm>
#include <vector>

namespace TextColumns {

namespace {

// Keeps empty parts: "a\t\tb" gives three, and a trailing separator gives an empty last part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Lays out one run of lines that all hold tabs.
void AlignRun(const std::vector<std::string_view>& run, size_t gap, std::string& out) {
    std::vector<std::vector<std::string_view>> rows;
    std::vector<size_t> widths;
    for (std::string_view line : run) {
        rows.push_back(Split(line, '\t'));
        const auto& fields = rows.back();
        if (widths.size() < fields.size())
            widths.resize(fields.size(), 0);
        // The last field of a line is never padded, so it does not widen its column.
        for (size_t i = 0; i + 1 < fields.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(fields[i]));
    }
    for (const auto& fields : rows) {
        for (size_t i = 0; i < fields.size(); ++i) {
            out += fields[i];
            if (i + 1 < fields.size())
                out.append(widths[i] - DisplayWidth(fields[i]) + gap, ' ');
        }
        out += '\n';
    }
}

} // namespace

size_t DisplayWidth(std::string_view text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // A stray continuation byte (0x80 to 0xBF) counts as one character on its own.
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        unsigned code = lead;
        // A sequence cut off by the end of the text is not decoded, and the lead byte is tested as
        // the code. E.g. C3 A9: (0x03 << 6) | 0x29 = 0xE9, width 1.
        if (length > 1 && i + length <= text.size()) {
            code = lead & (0x3F >> (length - 1));
            for (size_t k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // East Asian wide characters: CJK, Hangul, full-width forms.
        bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                    (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                    (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                    (code >= 0xFFE0 && code <= 0xFFE6);
        width += wide ? 2 : 1;
        // min stops i at the end when a sequence is cut short.
        i += std::min(length, text.size() - i);
    }
    return width;
}

std::string AlignTabs(std::string_view text, size_t gap) {
    std::string out;
    std::vector<std::string_view> lines = Split(text, '\n');
    // A single "\r\n" anywhere makes every line end "\r\n" in the result.
    const bool crlf = text.find("\r\n") != std::string_view::npos;
    std::vector<std::string_view> run;
    auto flush = [&] {
        if (!run.empty())
            AlignRun(run, gap, out);
        run.clear();
    };
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        // Lines are split on '\n' only, so the CR of "\r\n" is removed here and added back at the
        // end.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\t') != std::string_view::npos) {
            run.push_back(line);
        } else {
            flush();
            out += line;
            // A text that ends in '\n' yields an empty last line, which adds no line end, so the
            // number of line ends is kept.
            if (n + 1 < lines.size())
                out += '\n';
        }
    }
    // Lays out a run still open at the end; e.g. "a\tb" without a line end becomes "a  b\n" here
    // and is trimmed next.
    flush();
    // A run at the very end gained a line end the text did not have.
    if (!text.empty() && text.back() != '\n' && !out.empty() && out.back() == '\n')
        out.pop_back();
    if (!crlf)
        return out;
    std::string withCr;
    for (char c : out) {
        if (c == '\n')
            withCr += '\r';
        withCr += c;
    }
    return withCr;
}

} // namespace TextColumns
