// The source view's links to the project's breakpoints and to the debugger:
// breakpoint symbols that follow edits, the line arrow, re-scanning labels
// after typing, hover tips, Run to Cursor, Add to Watch, and the values of
// the current line while the program is stopped.
#include "controller/CControllerLink.h"
#include "debugger/CDebugSession.h"
#include "editor/BreakpointLines.h"
#include "editor/BreakpointLook.h"
#include "editor/CSourceDoc.h"
#include "editor/CSourceView.h"
#include "editor/SourceEncoding.h"
#include "lang/Tr.h"
#include "project/CProject.h"

#include <wx/window.h>

namespace {

// The symbol passed to DefineMarker when ShowLineMarker draws the line arrow.
enum MarkerSymbol { kMarkShortArrow = 4 };

// The arrow's background, read as kArrowBack[m_markerMode]. There are three entries, so every mode
// that reaches DefineMarker must be 0, 1 or 2.
const wxColour kArrowBack[] = {wxColour(0, 0, 0), wxColour(119, 0, 0), wxColour(0, 255, 0)};

} // namespace

// Library views accept only kNoArrow. Any request for an arrow in them returns before the caret or
// the selection moves.
void CSourceView::GoToLine(int line, int mode) {
    if (IsLibrary() && mode != kNoArrow)
        return;
    CScintillaCtrl& e = *m_editor;
    const int start = e.PositionFromLine(line);
    const int next = e.PositionFromLine(line + 1);
    e.GotoLine(line);
    // The line's text without its last end-of-line byte.
    e.SetSelection(start, next > start ? next - 1 : start);
    e.EnsureLineVisible(line);
    // ShowLineMarker and ShowInlineValues read these two fields, so they must be set before either
    // is called.
    m_markedLine = line;
    m_markerMode = mode;
    ShowLineMarker();
    if (mode == kDebugLine)
        ShowInlineValues();
}

// Deleting every arrow first keeps at most one arrow in the view. Inline values stay only for a
// debug-line arrow in a running debug session. A debug-line arrow outside a session is hidden but
// keeps its mode, so a later call can bring it back.
void CSourceView::ShowLineMarker() {
    CScintillaCtrl& e = *m_editor;
    e.MarkerDeleteAll(Sci::kMarkerArrow);
    if (m_markerMode != kDebugLine || !m_session.IsDebugging())
        ClearInlineValues();
    if (m_markerMode == kNoArrow)
        return;
    if (m_markerMode == kDebugLine && !m_session.IsDebugging())
        return;
    e.DefineMarker(Sci::kMarkerArrow, kMarkShortArrow, wxColour(0, 0, 0), kArrowBack[m_markerMode]);
    e.MarkerAdd(m_markedLine, Sci::kMarkerArrow);
}

// Replaces the whole set of error markers rather than adding to it. A duplicated line number gets
// a second marker on the same line.
void CSourceView::MarkCompileErrors(const std::vector<int>& lines) {
    CScintillaCtrl& e = *m_editor;
    e.MarkerDeleteAll(Sci::kMarkerCompileError);
    for (int line : lines)
        e.MarkerAdd(line, Sci::kMarkerCompileError);
    // The arrow a double-click on an error put here belongs to the old errors.
    if (m_markerMode == kErrorLine) {
        m_markerMode = kNoArrow;
        ShowLineMarker();
    }
}

std::vector<int> CSourceView::CompileErrorLines() const {
    std::vector<int> lines;
    const int mask = Sci::MaskOf(Sci::kMarkerCompileError);
    for (int line = m_editor->MarkerNext(0, mask); line >= 0;
         line = m_editor->MarkerNext(line + 1, mask))
        lines.push_back(line);
    return lines;
}

// Clears first, so there is never more than one annotation. The line text goes to the session in
// the program's code page and the answer comes back as UTF-8. An empty answer leaves m_inlineLine
// at -1.
void CSourceView::ShowInlineValues() {
    ClearInlineValues();
    CDebugSession& session = m_session;
    if (m_markerMode != kDebugLine || !session.IsDebugging() || !session.IsAttached())
        return;
    std::string names, variables;
    m_project.GetVisibleNames(DocumentPath(), names, variables);
    std::string line = Utf8ToAnsi(m_editor->GetLineText(m_markedLine));
    std::string text = session.InlineValuesText(line, variables);
    if (text.empty())
        return;
    m_editor->AnnotationSet(m_markedLine, AnsiToUtf8(text), Sci::kStyleInlineValues);
    m_inlineLine = m_markedLine;
}

// A value of -1 means that nothing is shown. AnnotationClearAll removes every annotation, not just
// the one on m_inlineLine.
void CSourceView::ClearInlineValues() {
    if (m_inlineLine < 0)
        return;
    m_editor->AnnotationClearAll();
    m_inlineLine = -1;
}

std::string CSourceView::InlineValuesText() const {
    return m_inlineLine < 0 ? std::string() : m_editor->AnnotationText(m_inlineLine);
}

// All three breakpoint symbols are removed, then redrawn from the project's list for this file.
// The index starts at -1 so that the first search begins at 0, and each later search starts one
// past the last breakpoint found. The loop ends when NextBreakpoint returns null.
void CSourceView::ShowBreakpointMarkers() {
    CScintillaCtrl& e = *m_editor;
    e.MarkerDeleteAll(Sci::kMarkerBreakpoint);
    e.MarkerDeleteAll(Sci::kMarkerDisabledBreakpoint);
    e.MarkerDeleteAll(Sci::kMarkerConditionalBreakpoint);
    const std::string path = DocumentPath();
    const CProject& project = m_project;
    int index = -1;
    while (const Breakpoint* bp = project.NextBreakpoint(path, index + 1, index)) {
        switch (SymbolOf(*bp)) {
        case BreakpointSymbol::Plain:
            e.MarkerAdd(bp->line, Sci::kMarkerBreakpoint);
            break;
        case BreakpointSymbol::Conditional:
            e.MarkerAdd(bp->line, Sci::kMarkerConditionalBreakpoint);
            break;
        case BreakpointSymbol::Disabled:
            e.MarkerAdd(bp->line, Sci::kMarkerDisabledBreakpoint);
            break;
        }
    }
}

// A negative index means there is no breakpoint on the line and the tip is empty. The two labels
// are translated before they go into the tip.
std::string CSourceView::BreakpointTipText(int line) const {
    int index = m_project.FindBreakpoint(DocumentPath(), line);
    if (index < 0)
        return {};
    return BreakpointTip(m_project.Breakpoints()[size_t(index)], TrText("Condition:"),
                         TrText("Hit count:"));
}

// A point outside the symbol margin gives line -1 and an empty tip. The tip is compared with the
// current one so that mouse moves do not reset the tooltip each time. An empty tip removes the
// tooltip.
void CSourceView::ShowMarginTip(const wxPoint& point) {
    int line = m_editor->SymbolMarginLineAt(point);
    wxString tip = line < 0 ? wxString() : wxString::FromUTF8(AnsiToUtf8(BreakpointTipText(line)));
    wxWindow* window = m_editor->Window();
    if (window->GetToolTipText() == tip)
        return;
    if (tip.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(tip);
}

// Redraws the breakpoint symbols and the arrow in each source view of each open document. Without
// a document manager it does nothing.
void CSourceView::RedrawAllMarkers() {
    wxDocManager* docs = wxDocManager::GetDocumentManager();
    if (!docs)
        return;
    for (wxDocument* doc : docs->GetDocumentsVector())
        for (wxView* view : doc->GetViewsVector())
            if (auto* source = wxDynamicCast(view, CSourceView)) {
                source->ShowBreakpointMarkers();
                source->ShowLineMarker();
            }
}

// Files without breakpoints are skipped. Every line carrying any breakpoint symbol is collected,
// in ascending order, and marked enabled if one of its symbols is in kEnabledBreakpointMask. The
// project then takes the lines from this list through the free function of the same name, which
// the :: reaches past this member.
void CSourceView::SyncBreakpointsFromMarkers() {
    CProject& project = m_project;
    const std::string path = DocumentPath();
    if (project.CountBreakpoints(path) == 0)
        return;
    std::vector<::MarkedLine> marked;
    for (int line = m_editor->MarkerNext(0, Sci::kBreakpointMask); line >= 0;
         line = m_editor->MarkerNext(line + 1, Sci::kBreakpointMask)) {
        bool enabled = (m_editor->MarkerGet(line) & Sci::kEnabledBreakpointMask) != 0;
        marked.push_back({line, enabled});
    }
    ::SyncBreakpointsFromMarkers(project, path, marked);
}

// Library views are never changed here.
void CSourceView::OnTextModified(int /*type*/, int line, int /*linesAdded*/) {
    if (IsLibrary())
        return;
    // An edited line's compile error is no longer known.
    if (m_editor->MarkerGet(line) & Sci::MaskOf(Sci::kMarkerCompileError))
        m_editor->MarkerDelete(line, Sci::kMarkerCompileError);
    // An error arrow standing on the edited line is dropped together with the error.
    if (m_markerMode == kErrorLine && (m_editor->MarkerGet(line) & Sci::kArrowMask)) {
        m_markerMode = kNoArrow;
        ShowLineMarker();
    }
    // StartOnce on a running timer restarts it. Steady typing therefore delays the label re-scan
    // until kRescanDelayMs after the last edit.
    m_rescanPending = true;
    m_rescanTimer.StartOnce(kRescanDelayMs);
    // While debugging, breakpoints stay on their lines: the symbols go back there.
    if (m_session.IsDebugging())
        ShowBreakpointMarkers();
    else
        SyncBreakpointsFromMarkers();
}

void CSourceView::OnRescanTimer(wxTimerEvent&) {
    RescanNow();
}

// Stopping the timer keeps a direct call from being followed by a second scan. The pending flag is
// cleared even when there is no relative name, so an unnamed file is not scanned later either.
void CSourceView::RescanNow() {
    m_rescanTimer.Stop();
    const std::string name = RelativeName();
    if (m_rescanPending && !name.empty()) {
        CProject& project = m_project;
        project.ScanFile(name);
        RefreshVisibleNames();
    }
    m_rescanPending = false;
}

void CSourceView::OnDoubleClick() {
    // The project pane's label list follows the caret once it can be asked to.
}

// StatementFirstLine chooses the line from the caret line, given a test for an existing breakpoint
// on a line and a way to read a line's text. The session toggles the breakpoint, and the symbols
// are then redrawn from the project.
void CSourceView::ToggleBreakpoint() {
    if (IsLibrary())
        return;
    CProject& project = m_project;
    const std::string path = DocumentPath();
    int line = StatementFirstLine(
        CaretLine(), [&](int l) { return project.FindBreakpoint(path, l) >= 0; },
        [&](int l) { return m_editor->GetLineText(l); });
    m_session.ToggleBreakpoint(path, line);
    ShowBreakpointMarkers();
}

// Needs a connected controller, a session that can step, and a file that is not a library.
bool CSourceView::CanRunToCursor() const {
    return m_link.IsConnected() && m_session.CanStep() && !IsLibrary();
}

void CSourceView::RunToCursor() {
    // A file the controller's program does not hold is passed over silently.
    if (CanRunToCursor())
        m_session.RunToCursor(DocumentPath(), CaretLine());
}

// Without a selection, the word at the caret is added if there is one. A selection that spans
// lines is ignored.
void CSourceView::AddToWatch() {
    std::string selection = Utf8ToAnsi(m_editor->GetSelectedText());
    CProject& project = m_project;
    if (selection.empty()) {
        std::string word = GetWordAt(m_editor->GetCurrentPos());
        if (!word.empty())
            project.AddWatch(word);
    } else if (selection.find('\n') == std::string::npos) {
        project.AddWatch(selection);
    }
}

// The debug session answers first. Its literal answer "Parameter" is shown through the Control
// table. Otherwise the project's description of the symbol is used, and failing both the tip is
// empty.
std::string CSourceView::HoverText(const std::string& word) const {
    std::string text;
    if (m_session.HoverValue(word, text))
        return text == "Parameter" ? TrText("Parameter", CLangTable::Control) : text;
    if (m_project.DescribeSymbol(DocumentPath(), word, text))
        return text;
    return {};
}

// Tips appear only while the editor has the focus. A negative position means the pointer is over
// no character.
void CSourceView::OnDwellStart(int position) {
    if (wxWindow::FindFocus() != m_editor->Window() || position < 0)
        return;
    std::string word = GetWordAt(position);
    if (word.empty())
        return;
    std::string tip = HoverText(word);
    if (!tip.empty())
        m_editor->CallTipShow(position, AnsiToUtf8(tip));
}

void CSourceView::OnDwellEnd() {
    if (m_editor->CallTipActive())
        m_editor->CallTipCancel();
}
