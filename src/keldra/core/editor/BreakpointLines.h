// Where breakpoints go and how they follow edits: the statement-continuation
// rule of toggling, and rewriting a file's breakpoints from the symbols that
// the editing component kept on their text lines while lines came and went.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CProject;

// A line that carries a breakpoint symbol after an edit.
struct MarkedLine {
    int line = 0;
    bool enabled = true; // carries the enabled symbol (else only the disabled one)
};

// The first line of the statement that holds line: while the line before ends
// in a continuation "_" (standing apart: at the line's start or after a blank,
// and followed by nothing but blanks up to the line end or a comment) outside
// strings and comments, step up. The
// walk stops at once on a line that already holds a breakpoint, so toggling
// there removes it. lineText(n) gives line n with its end-of-line characters.
int StatementFirstLine(int line, const std::function<bool(int)>& hasBreakpoint,
                       const std::function<std::string(int)>& lineText);

// True when text (one line with its line end) ends the line in a continuation
// mark as StatementFirstLine reads it.
bool ContinuesOnNextLine(const std::string& text);

// Rewrites the breakpoints of path from the marked lines (in line order) when
// they no longer match the list: a line without a listed breakpoint, or a
// different number of them. Returns true when the list was rewritten. A file
// without breakpoints in the list is left alone. Outside debug mode only: the
// rewrite is the project's data and reaches no controller (while debugging,
// breakpoints stay on their lines and the symbols go back there).
bool SyncBreakpointsFromMarkers(CProject& project, const std::string& path,
                                const std::vector<MarkedLine>& marked);
