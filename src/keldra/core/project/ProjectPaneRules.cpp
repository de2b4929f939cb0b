/*
 * Turns Project pane input and label indexes into what the pane shows. ParseAutoRun and
 * AutoRunFits read and check a typed autorun number, LabelRows flattens a file's label index into
 * display rows, and RowOfLine finds which of those rows a caret line falls under.
 */
#include "project/ProjectPaneRules.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace ProjectPaneRules {

int ParseAutoRun(std::string_view text) {
    if (text.empty())
        return -1;
    // strtod needs a zero-terminated string, which a string_view need not be.
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // Both "abc" and "inf" read as 0.
    if (end == copy.c_str() || !std::isfinite(value))
        value = 0;
    // "3.9" gives 3; "-0.5" truncates to zero and gives 0, while "-2" gives -1 and "1e12" is
    // capped at 2147483647.
    value = std::trunc(value);
    if (value < 0)
        return -1;
    // Larger numbers than any task number are kept within an int.
    if (value > 2147483647.0)
        return 2147483647;
    return static_cast<int>(value);
}

bool AutoRunFits(int number) {
    return number >= ProjectFileList::kNoAutoRun && number <= ProjectFileList::kMaxAutoRun;
}

std::string AutoRunText(int autoRun) {
    return autoRun >= 0 ? std::to_string(autoRun) : std::string();
}

bool HasAutoRun(int fileType) {
    return fileType == FileTypeBasic || fileType == FileTypeLibrary || fileType == FileTypePlc;
}

bool OpensInEditor(int fileType) {
    return HasAutoRun(fileType) || fileType == FileType3D;
}

std::vector<LabelRow> LabelRows(const LabelIndex& index) {
    std::vector<LabelRow> rows;
    for (size_t i = 0; i < index.size(); ++i) {
        const LabelEntry& entry = index[i];
        if (entry.sub || entry.gsub) {
            std::string text = entry.global ? "global " : "";
            text += entry.gsub ? "Gsub " : "Sub ";
            text += entry.name.str();
            text += "(";
            bool first = true;
            for (size_t j = i + 1;
                 j < index.size() && index[j].local && index[j].line == entry.line; ++j) {
                if (!first)
                    text += ",";
                text += index[j].name.str();
                first = false;
            }
            text += ")";
            rows.push_back({text, entry.line});
        } else if (entry.label) {
            rows.push_back({entry.name.str() + ":", entry.line});
        }
    }
    return rows;
}

int RowOfLine(const std::vector<LabelRow>& rows, int line) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].line >= line) {
            if (rows[i].line > line && i > 0)
                return static_cast<int>(i) - 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string FileNameProblem(std::string_view name) {
    // The size counts bytes, so a name of multibyte characters reaches the limit sooner; the
    // message is built here in English.
    if (name.size() > kMaxFileNameLength)
        return "The file name " + std::string(name) + " has " + std::to_string(name.size()) +
               " characters; a project file name has at most " +
               std::to_string(kMaxFileNameLength) + ".";
    return {};
}

} // namespace ProjectPaneRules
