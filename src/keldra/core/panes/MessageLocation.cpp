/*
 * Pulls the file name and the one-based line out of a controller message. It searches for "line:"
 * and "file:\"" separately, so their order in the text does not matter.
 */
#include "panes/MessageLocation.h"

#include <cstdlib>

bool FindMessageLocation(std::string_view text, MessageLocation& location) {
    size_t lineAt = text.find("line:");
    if (lineAt == std::string_view::npos)
        return false;
    // The number is read from the 8 characters after "line:".
    std::string digits(text.substr(lineAt + 5, 8));
    // For file:"main.bas" line:12, digits holds "12" and atoi stops at the first non-digit; a
    // blank right after "line:" fails here.
    if (digits.empty() || digits[0] < '0' || digits[0] > '9')
        return false;
    int line = std::atoi(digits.c_str());

    size_t fileAt = text.find("file:\"");
    if (fileAt == std::string_view::npos)
        return false;
    size_t nameStart = fileAt + 6;
    size_t nameEnd = text.find('"', nameStart);
    if (nameEnd == std::string_view::npos)
        return false;
    location.file = std::string(text.substr(nameStart, nameEnd - nameStart));
    location.line = line;
    return true;
}
