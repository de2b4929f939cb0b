#include "editor/BreakpointLines.h"

#include "project/CProject.h"

namespace {

bool StandsAlone(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\'';
}

} // namespace

bool ContinuesOnNextLine(const std::string& text) {
    const size_t mark = text.rfind('_');
    if (mark == std::string::npos)
        return false;
    const size_t comment = text.rfind('\'');
    if (comment != std::string::npos && comment < mark)
        return false; // the underscore lies in a comment
    if (mark > 0 && !StandsAlone(text[mark - 1]))
        return false; // part of a name
    if (mark + 1 < text.size() && !StandsAlone(text[mark + 1]))
        return false;
    return true;
}

int StatementFirstLine(int line, const std::function<bool(int)>& hasBreakpoint,
                       const std::function<std::string(int)>& lineText) {
    while (line > 0) {
        if (hasBreakpoint(line))
            break;
        if (!ContinuesOnNextLine(lineText(line - 1)))
            break;
        --line;
    }
    return line;
}

bool SyncBreakpointsFromMarkers(CProject& project, const std::string& path,
                                const std::vector<MarkedLine>& marked) {
    const int listed = project.CountBreakpoints(path);
    if (listed == 0)
        return false;
    bool mismatch = static_cast<int>(marked.size()) != listed;
    for (const MarkedLine& m : marked)
        if (project.FindBreakpoint(path, m.line) < 0)
            mismatch = true;
    if (!mismatch)
        return false;
    project.RemoveFileBreakpoints(path);
    for (const MarkedLine& m : marked) {
        project.ToggleBreakpoint(path, m.line);
        if (!m.enabled)
            project.SetBreakpointEnabled(path, m.line, false);
    }
    return true;
}
