#include "debugger/InlineValues.h"

#include "common/TextUtil.h"
#include "project/SourceTokenizer.h"

#include <algorithm>
#include <cstdio>

namespace InlineValues {

std::vector<std::string> NamesOnLine(std::string_view line) {
    using namespace basicscan;
    // One line only: a continued statement's next line is not looked at.
    line = line.substr(0, line.find('\n'));
    std::vector<std::string> names;
    SourceCursor cursor;
    if (CursorInit(cursor, line.data(), line.size()) != kOk)
        return names;
    while (names.size() < kMaxNames) {
        int kind = 0;
        if (PeekTokenKind(cursor, kind) != kOk) {
            // The end of the line (or of the text before the comment), or a
            // character of no token: pass over it.
            if (AtEnd(cursor))
                break;
            CursorAdvance(cursor);
            continue;
        }
        if (kind == kQuote) {
            if (SkipQuoted(cursor) != kOk)
                break; // an open string runs to the line's end
            continue;
        }
        if (kind != kWord) {
            ConsumeToken(cursor);
            continue;
        }
        const char* start = SkipSpaces(cursor.pos, cursor.end);
        ConsumeToken(cursor);
        std::string name(start, cursor.pos);
        // A lone "_" is the mark that continues the statement on the next line.
        if (name == "_" || IsNextToken(cursor, kOpenParen))
            continue;
        bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return TextUtil::EqualNoCase(n, name);
        });
        if (!seen)
            names.push_back(std::move(name));
    }
    return names;
}

std::string Text(std::string_view line,
                 const std::function<bool(const std::string& name, double& value)>& valueOf) {
    std::string text;
    for (const std::string& name : NamesOnLine(line)) {
        double value = 0;
        if (!valueOf(name, value))
            continue;
        char number[64];
        std::snprintf(number, sizeof number, "%.4f", value);
        if (!text.empty())
            text += ", ";
        text += name + " = " + number;
    }
    return text;
}

} // namespace InlineValues
