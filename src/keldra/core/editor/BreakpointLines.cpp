#include "editor/BreakpointLines.h"

#include "common/LexicalRules.h"
#include "project/CProject.h"

#include <algorithm>

bool ContinuesOnNextLine(const std::string& text) {
    using namespace lexical;
    // Read as the compiler reads it: a mark inside a string or a comment
    // continues nothing, and "it's" in a string starts no comment.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kQuote) {
            inString = !inString;
        } else if (inString) {
            continue;
        } else if (c == kCommentMark || c == '\n') {
            return false;
        } else if (c == kContinuationMark) {
            if (i > 0 && !IsBlank(static_cast<unsigned char>(text[i - 1])))
                continue; // part of a name
            // After the mark only blanks, then the line end or a comment.
            size_t next = i + 1;
            while (next < text.size() && IsBlank(static_cast<unsigned char>(text[next])))
                ++next;
            if (next == text.size() || text[next] == '\n' || text[next] == kCommentMark)
                return true;
        }
    }
    return false;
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
    // Conditions travel with their symbols: symbols keep their order while
    // lines come and go, so with as many symbols as breakpoints the n-th goes
    // with the n-th; when two symbols met on one line, only unmoved ones keep theirs.
    std::vector<Breakpoint> before;
    int index = -1;
    while (const Breakpoint* bp = project.NextBreakpoint(path, index + 1, index))
        before.push_back(*bp);
    std::stable_sort(before.begin(), before.end(),
                     [](const Breakpoint& a, const Breakpoint& b) { return a.line < b.line; });
    const bool sameCount = before.size() == marked.size();
    project.RemoveFileBreakpoints(path);
    for (size_t i = 0; i < marked.size(); ++i) {
        const MarkedLine& m = marked[i];
        project.AddBreakpoint(path, m.line);
        if (!m.enabled)
            project.SetBreakpointEnabled(path, m.line, false);
        const Breakpoint* old = nullptr;
        if (sameCount)
            old = &before[i];
        else
            for (const Breakpoint& b : before)
                if (b.line == m.line)
                    old = &b;
        if (old && (!old->condition.empty() || old->hitCount > 0))
            project.SetBreakpointCondition(path, m.line, old->condition, old->hitCount);
    }
    return true;
}
