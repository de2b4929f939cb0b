/*
 * Builds the text of the download failure box from a library code and the compile report. A
 * missing file wins, then the first compile error with its file and one-based line, else the code
 * with its description. Each pattern is looked up through lang.DialogText and filled by the local
 * Fill helpers. A description from Codes is translated only when IsDownloadReasonCode accepts the
 * code.
 */
#include "controller/DownloadFailure.h"

#include "common/Codes.h"

namespace {

// One %s or %d in a translated pattern, filled; the pattern comes from our
// own language files, and is checked to hold only the one conversion.
std::string Fill(const std::string& pattern, const std::string& text) {
    // Only the first "%s" is replaced. A pattern without one gets the text after a blank, so "File
    // not found:" with "a.bas" gives "File not found: a.bas".
    size_t at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern + " " + text;
    return pattern.substr(0, at) + text + pattern.substr(at + 2);
}

std::string Fill(const std::string& pattern, int number) {
    size_t at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern + " " + std::to_string(number);
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
}

// The code's description, translated when the language files carry it.
std::string Description(CLangTable& lang, int code) {
    const char* description = Codes::Description(code);
    if (!description)
        return {};
    // Codes outside the download set keep their untranslated description.
    return IsDownloadReasonCode(code) ? lang.DialogText(description) : description;
}

} // namespace

bool IsDownloadReasonCode(int code) {
    // The last range is open-ended: every code from 20002 up is in range.
    bool inRange = (code >= 1001 && code <= 1020) || (code >= 2000 && code <= 2999) ||
                   (code >= 4001 && code <= 4015) || code == 4100 || code >= 20002;
    const char* description = Codes::Description(code);
    // A language file's key ends at its first "=".
    return inRange && description && std::string(description).find('=') == std::string::npos;
}

std::string DownloadFailureReason(CLangTable& lang, int code, const ProjectCompileReport& compile) {
    if (!compile.missing.empty())
        return Fill(lang.DialogText("File not found: %s"), compile.missing.front());
    if (!compile.errors.empty()) {
        const ProjectCompileError& error = compile.errors.front();
        std::string place = Fill(Fill(lang.DialogText("%s, line %d"), error.file), error.line + 1);
        std::string text = place + ": ";
        std::string description = Description(lang, error.code);
        // Falls back to the compiler's own message when the code has no description.
        text += description.empty() ? error.message : description;
        // The total is added only when there is more than one error; the rest are not listed here.
        if (compile.errors.size() > 1)
            text += "\n" + Fill(lang.DialogText("%d errors in all: see the Output pane."),
                                static_cast<int>(compile.errors.size()));
        return text;
    }
    // With no missing file, no error and code 0 the reason is empty, and DownloadFailureText then
    // shows only the heading.
    if (code == 0)
        return {};
    std::string text = Fill(lang.DialogText("Error %d"), code);
    if (std::string description = Description(lang, code); !description.empty())
        text += ": " + description;
    return text;
}

std::string DownloadFailureText(CLangTable& lang, int code, const ProjectCompileReport& compile) {
    std::string text = lang.DialogText("Download failed!");
    std::string reason = DownloadFailureReason(lang, code, compile);
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}
