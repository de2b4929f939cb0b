/*
 * Wraps a wxStyledTextCtrl behind a narrower interface that passes text as UTF-8 bytes and
 * forwards the component's events to an IScintillaListener. Fold levels come from statement depth,
 * not from the lexer. State shared with the event handlers lives in a reference-counted Impl, so
 * the handlers stay valid after the wrapper is gone, and every method returns a neutral value once
 * the window is destroyed. Text changes report inserted and removed lines to Impl, which keeps one
 * depth per line and a dirty line range. Refold applies that range at idle time, on margin clicks
 * and before any fold query.
 */
#include "editor/CScintillaCtrl.h"

#include "editor/SourceFolding.h"

#include <algorithm>
#include <cstring>
#include <wx/stc/stc.h>

namespace {

// Messages that wx wraps only with a conversion of the text; sent raw so
// that UTF-8 bytes and their byte length go in unchanged.
enum RawMessage {
    SCI_REPLACETARGET = 2194,
    SCI_REPLACETARGETRE = 2195,
    SCI_SEARCHINTARGET = 2197,
    SCI_CALLTIPSHOW = 2200,
    SCI_SETKEYWORDS = 4005,
};

// The component stores a fold level as base plus depth in the number bits, with a separate header
// flag. These constants build levels and take them apart.
constexpr int kFoldBase = wxSTC_FOLDLEVELBASE;
constexpr int kFoldHeader = wxSTC_FOLDLEVELHEADERFLAG;
constexpr int kFoldNumberMask = wxSTC_FOLDLEVELNUMBERMASK;

// The fold symbols of the folding margin, all white on dark grey.
struct FoldSymbol {
    int marker;
    int symbol;
};
const FoldSymbol kFoldSymbols[] = {
    {wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_CIRCLEMINUS},
    {wxSTC_MARKNUM_FOLDER, wxSTC_MARK_CIRCLEPLUS},
    {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_VLINE},
    {wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_LCORNERCURVE},
    {wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_CIRCLEPLUSCONNECTED},
    {wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_CIRCLEMINUSCONNECTED},
    {wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_TCORNERCURVE},
};

// Line ends of a piece of text, to walk its lines without asking the component.
template <typename Visit> void ForEachLine(const char* text, size_t length, Visit visit) {
    // Each line is passed together with its line end. Text that ends in a newline gives one more,
    // empty line, which matches the component's line count. For "ab\ncd" the visits are (0,
    // "ab\n") and (1, "cd"); for "ab\n" they are (0, "ab\n") and (1, ""); empty text gives (0,
    // "").
    size_t start = 0;
    int line = 0;
    while (start <= length) {
        const void* nl = std::memchr(text + start, '\n', length - start);
        size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text) + 1 : length;
        visit(line++, std::string_view(text + start, end - start));
        if (!nl)
            break;
        start = end;
    }
}

} // namespace

struct CScintillaCtrl::Impl {
    // This is null once the component's window is destroyed, and every wrapper method then returns
    // early.
    wxStyledTextCtrl* stc = nullptr;
    // The wrapper's destructor clears this, so handlers that outlive the wrapper call nothing.
    IScintillaListener* listener = nullptr;
    // The block depth after each line, so that a change re-folds only the
    // lines whose levels it moves.
    std::vector<int> depthAfter;
    // Lines whose levels may be wrong: from foldDirtyFrom up to foldDirtyTo.
    int foldDirtyFrom = -1;
    // -1 in both means that nothing is waiting to be re-folded.
    int foldDirtyTo = -1;
    // SetupFolding sets this. Until then no depths are kept and text changes schedule nothing.
    bool folding = false;

    void SetLineFold(int line, const FoldLine& fold) {
        // A header line at depth 2 gets base+2 with the header flag set. A level that is already
        // right is not set again.
        int level = (kFoldBase + fold.level) | (fold.header ? kFoldHeader : 0);
        if (stc->GetFoldLevel(line) != level)
            stc->SetFoldLevel(line, level);
    }

    void FoldAll(const char* text, size_t length) {
        // Rebuilds the depth list from scratch, one entry per line. Each line starts at the depth
        // the previous line ended with.
        depthAfter.clear();
        int depth = 0;
        ForEachLine(text, length, [&](int line, std::string_view lineText) {
            int after = 0;
            SetLineFold(line, FoldLineOf(lineText, depth, after));
            depthAfter.push_back(after);
            depth = after;
        });
    }

    void LinesChanged(int line, int linesAdded) {
        if (!folding)
            return;
        // The line is clamped so that a change reported past the kept depths still indexes the
        // list.
        line = std::clamp(line, 0, static_cast<int>(depthAfter.size()));
        // New lines get -1 (unknown) depths. Removed lines lose theirs, but never past the end of
        // the list.
        if (linesAdded > 0)
            depthAfter.insert(depthAfter.begin() + line, static_cast<size_t>(linesAdded), -1);
        else if (linesAdded < 0) {
            int removed = std::min(-linesAdded, static_cast<int>(depthAfter.size()) - line);
            depthAfter.erase(depthAfter.begin() + line, depthAfter.begin() + line + removed);
        }
        const bool scheduled = foldDirtyFrom >= 0;
        if (scheduled && line <= foldDirtyTo)
            foldDirtyTo += linesAdded;
        foldDirtyTo = std::max(foldDirtyTo, line + std::max(linesAdded, 0));
        if (!scheduled || line < foldDirtyFrom)
            foldDirtyFrom = line;
        // Levels are set after the change is done (at the next idle time or
        // fold query), not inside its notification.
    }

    void Refold() {
        // The range is taken and cleared first, so a call with nothing pending returns at once.
        int from = foldDirtyFrom;
        int to = foldDirtyTo;
        foldDirtyFrom = foldDirtyTo = -1;
        if (from < 0 || !stc)
            return;
        const int lines = stc->GetLineCount();
        // Lines that the kept depths do not cover get -1, and an unknown starting depth counts as
        // 0.
        depthAfter.resize(static_cast<size_t>(lines), -1);
        int depth = from == 0 ? 0 : depthAfter[static_cast<size_t>(from - 1)];
        if (depth < 0)
            depth = 0;
        for (int line = from; line < lines; ++line) {
            wxCharBuffer text = stc->GetLineRaw(line);
            int after = 0;
            SetLineFold(line,
                        FoldLineOf(std::string_view(text.data(), text.length()), depth, after));
            int& stored = depthAfter[static_cast<size_t>(line)];
            // The walk stops at the first line after from that lies at or beyond the range end and
            // ends at its previously stored depth. Every later line then starts from an unchanged
            // depth and keeps its level.
            bool settled = stored == after && line > from && line >= to;
            stored = after;
            depth = after;
            if (settled)
                break;
        }
    }
};

CScintillaCtrl::CScintillaCtrl(wxWindow* parent, IScintillaListener* listener)
    : m_impl(std::make_shared<Impl>()) {
    // Each handler below captures impl by value and shares it with this wrapper.
    m_impl->listener = listener;
    auto* stc = new wxStyledTextCtrl(parent, wxID_ANY);
    m_impl->stc = stc;
    // Only changes of the text are reported; the component then sends no
    // event (with a copy of the inserted text) for styling or markers.
    stc->SetModEventMask(Sci::kTextChangeMask);
    // The handlers keep the state alive while the window lives; the listener
    // is forgotten when this wrapper goes first.
    std::shared_ptr<Impl> impl = m_impl;
    stc->Bind(wxEVT_DESTROY, [impl, stc](wxWindowDestroyEvent& event) {
        // Only the component's own destroy clears the pointer. Skip lets the destroy event reach
        // other handlers.
        if (event.GetEventObject() == stc)
            impl->stc = nullptr;
        event.Skip();
    });
    // A chord with Ctrl or Alt that no accelerator took arrives as a control
    // character (Ctrl+Alt+S as 0x13); the component would insert it, since it
    // lets Ctrl+Alt through for AltGr keyboards. No source text holds one.
    stc->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
        const int code =
            e.GetUnicodeKey() != WXK_NONE ? static_cast<int>(e.GetUnicodeKey()) : e.GetKeyCode();
        const bool chord = e.ControlDown() || e.AltDown();
        // Returning without Skip drops the character. Tab, carriage return and line feed still
        // pass even with a modifier held.
        if (chord && code >= 0 && code < 0x20 && code != '\t' && code != '\r' && code != '\n')
            return;
        e.Skip();
    });
    stc->Bind(wxEVT_STC_CHARADDED, [impl](wxStyledTextEvent& e) {
        if (impl->listener)
            impl->listener->OnCharAdded(e.GetKey());
    });
    stc->Bind(wxEVT_STC_ROMODIFYATTEMPT, [impl](wxStyledTextEvent&) {
        if (impl->listener)
            impl->listener->OnModifyAttemptReadOnly();
    });
    stc->Bind(wxEVT_STC_DOUBLECLICK, [impl](wxStyledTextEvent& e) {
        if (impl->listener)
            impl->listener->OnDoubleClick();
        e.Skip();
    });
    stc->Bind(wxEVT_STC_MODIFIED, [impl](wxStyledTextEvent& e) {
        int type = e.GetModificationType();
        // Other modification types are ignored, and so are events that arrive after the window is
        // gone.
        if (!(type & Sci::kTextChangeMask) || !impl->stc)
            return;
        int line = impl->stc->LineFromPosition(e.GetPosition());
        // Only inserts and deletes move lines for folding. The listener gets every text change,
        // with its first line and the number of lines added.
        if (type & (Sci::kModInsertText | Sci::kModDeleteText))
            impl->LinesChanged(line, e.GetLinesAdded());
        if (impl->listener)
            impl->listener->OnTextModified(type, line, e.GetLinesAdded());
    });
    auto savePoint = [impl](wxStyledTextEvent&) {
        if (impl->listener)
            impl->listener->OnSavePointChanged();
    };
    // Leaving the save point and reaching it both lead to the same listener call.
    stc->Bind(wxEVT_STC_SAVEPOINTLEFT, savePoint);
    stc->Bind(wxEVT_STC_SAVEPOINTREACHED, savePoint);
    stc->Bind(wxEVT_IDLE, [impl](wxIdleEvent& e) {
        // Pending fold levels are applied when the event loop goes idle. Skip lets other idle
        // handlers run.
        impl->Refold();
        e.Skip();
    });
    stc->Bind(wxEVT_STC_DWELLSTART, [impl](wxStyledTextEvent& e) {
        if (impl->listener)
            impl->listener->OnDwellStart(e.GetPosition());
    });
    stc->Bind(wxEVT_STC_DWELLEND, [impl](wxStyledTextEvent&) {
        if (impl->listener)
            impl->listener->OnDwellEnd();
    });
    stc->Bind(wxEVT_SET_FOCUS, [impl](wxFocusEvent& e) {
        if (impl->listener)
            impl->listener->OnSetFocus();
        e.Skip();
    });
    stc->Bind(wxEVT_STC_ZOOM, [impl](wxStyledTextEvent&) {
        if (impl->listener)
            impl->listener->OnZoom();
    });
    stc->Bind(wxEVT_STC_UPDATEUI, [impl](wxStyledTextEvent&) {
        if (impl->listener)
            impl->listener->OnUpdateUI();
    });
    stc->Bind(wxEVT_STC_MARGINCLICK, [impl](wxStyledTextEvent& e) {
        // Only the folding margin reports clicks.
        if (e.GetMargin() != Sci::kMarginFolding || !impl->stc)
            return;
        // Pending levels are applied first, so the clicked line's header flag is current before it
        // is toggled.
        impl->Refold();
        impl->stc->ToggleFold(impl->stc->LineFromPosition(e.GetPosition()));
    });
    stc->Bind(wxEVT_CONTEXT_MENU, [impl](wxContextMenuEvent& e) {
        wxPoint at = e.GetPosition();
        // A menu opened from the keyboard comes with wxDefaultPosition. It is then placed at the
        // caret, in screen coordinates.
        if (at == wxDefaultPosition && impl->stc)
            at =
                impl->stc->ClientToScreen(impl->stc->PointFromPosition(impl->stc->GetCurrentPos()));
        if (impl->listener)
            impl->listener->OnContextMenu(at);
    });
}

CScintillaCtrl::~CScintillaCtrl() {
    // The Impl can outlive this wrapper through the handlers, so only the listener is dropped
    // here.
    m_impl->listener = nullptr;
}

wxWindow* CScintillaCtrl::Window() const {
    return m_impl->stc;
}

// Declares the local stc and returns value when the window is gone. STC_OR() with no argument
// returns from a void method.
#define STC_OR(value)                                                                              \
    wxStyledTextCtrl* stc = m_impl->stc;                                                           \
    if (!stc)                                                                                      \
    return value

// --- text ---

void CScintillaCtrl::LoadText(const char* utf8, size_t length) {
    LoadTextInPieces(utf8, length, nullptr);
}

void CScintillaCtrl::LoadTextInPieces(const char* utf8, size_t length,
                                      const std::function<void(size_t, size_t)>& progress) {
    STC_OR();
    // Text is added in pieces of 4 MiB, and progress is reported after each piece.
    constexpr size_t kPiece = 4 << 20;
    // Cancel ends any call tip or list that is open before the text is replaced.
    stc->Cancel();
    // Undo collection, read-only and change events stay off during the load. The load cannot be
    // undone, a read-only control still takes the text, and no change notification reaches the
    // fold depths or the listener. The previous read-only state is kept so it can be restored.
    stc->SetUndoCollection(false);
    bool readOnly = stc->GetReadOnly();
    stc->SetReadOnly(false);
    stc->SetModEventMask(0);
    stc->ClearAll();
    for (size_t done = 0; done < length;) {
        size_t piece = std::min(kPiece, length - done);
        // Never cut a character in two.
        while (done + piece < length && piece > 0 &&
               (static_cast<unsigned char>(utf8[done + piece]) & 0xC0) == 0x80)
            --piece;
        // If stepping back shrank the piece to nothing, the rest is taken whole, so the loop
        // always advances.
        if (piece == 0)
            piece = length - done;
        stc->AddTextRaw(utf8 + done, static_cast<int>(piece));
        done += piece;
        if (progress)
            progress(done, length);
    }
    // Because no change events were sent, the folds are computed once here from the loaded bytes.
    if (m_impl->folding)
        m_impl->FoldAll(utf8, length);
    stc->SetModEventMask(Sci::kTextChangeMask);
    stc->SetReadOnly(readOnly);
    stc->SetUndoCollection(true);
    stc->EmptyUndoBuffer();
    // The fresh text counts as unmodified, has no undo history and has the caret at its start.
    stc->SetSavePoint();
    stc->GotoPos(0);
}

std::string CScintillaCtrl::GetWholeText() const {
    STC_OR({});
    wxCharBuffer text = stc->GetTextRaw();
    return std::string(text.data(), std::min<size_t>(text.length(), stc->GetLength()));
}

std::string CScintillaCtrl::GetTextRange(int start, int end) const {
    STC_OR({});
    // An empty or reversed range gives an empty string without asking the component.
    if (end <= start)
        return {};
    wxCharBuffer text = stc->GetTextRangeRaw(start, end);
    return std::string(text.data(), std::min<size_t>(text.length(), end - start));
}

std::string CScintillaCtrl::GetLineText(int line) const {
    STC_OR({});
    wxCharBuffer text = stc->GetLineRaw(line);
    return std::string(text.data(), std::min<size_t>(text.length(), stc->LineLength(line)));
}

std::string CScintillaCtrl::GetSelectedText() const {
    STC_OR({});
    wxCharBuffer text = stc->GetSelectedTextRaw();
    // The copy is capped at the selection's length in bytes.
    const size_t length = stc->GetSelectionEnd() - stc->GetSelectionStart();
    return std::string(text.data(), std::min<size_t>(text.length(), length));
}

int CScintillaCtrl::GetLength() const {
    STC_OR(0);
    return stc->GetLength();
}

void CScintillaCtrl::ReplaceSelection(const std::string& utf8) {
    STC_OR();
    // The raw call passes the UTF-8 bytes unconverted; the text ends at its first NUL.
    stc->ReplaceSelectionRaw(utf8.c_str());
}

void CScintillaCtrl::InsertText(int position, const std::string& utf8) {
    STC_OR();
    stc->InsertTextRaw(position, utf8.c_str());
}

void CScintillaCtrl::SetReadOnly(bool readOnly) {
    STC_OR();
    stc->SetReadOnly(readOnly);
}

bool CScintillaCtrl::IsReadOnly() const {
    STC_OR(false);
    return stc->GetReadOnly();
}

// --- undo, save point, clipboard ---

bool CScintillaCtrl::IsModified() const {
    STC_OR(false);
    return stc->GetModify();
}
void CScintillaCtrl::SetSavePoint() {
    STC_OR();
    stc->SetSavePoint();
}
void CScintillaCtrl::EmptyUndoBuffer() {
    STC_OR();
    stc->EmptyUndoBuffer();
}
void CScintillaCtrl::Undo() {
    STC_OR();
    stc->Undo();
}
void CScintillaCtrl::Redo() {
    STC_OR();
    stc->Redo();
}
bool CScintillaCtrl::CanUndo() const {
    STC_OR(false);
    return stc->CanUndo();
}
bool CScintillaCtrl::CanRedo() const {
    STC_OR(false);
    return stc->CanRedo();
}
void CScintillaCtrl::Cut() {
    STC_OR();
    stc->Cut();
}
void CScintillaCtrl::Copy() {
    STC_OR();
    stc->Copy();
}
void CScintillaCtrl::Paste() {
    STC_OR();
    stc->Paste();
}
bool CScintillaCtrl::CanPaste() const {
    STC_OR(false);
    return stc->CanPaste();
}
void CScintillaCtrl::Clear() {
    STC_OR();
    stc->Clear();
}
void CScintillaCtrl::SelectAll() {
    STC_OR();
    stc->SelectAll();
}

// --- positions, lines, selection ---

int CScintillaCtrl::GetCurrentPos() const {
    STC_OR(0);
    return stc->GetCurrentPos();
}
int CScintillaCtrl::GetSelectionStart() const {
    STC_OR(0);
    return stc->GetSelectionStart();
}
int CScintillaCtrl::GetSelectionEnd() const {
    STC_OR(0);
    return stc->GetSelectionEnd();
}
void CScintillaCtrl::SetSelection(int anchor, int caret) {
    STC_OR();
    stc->SetSelection(anchor, caret);
}
void CScintillaCtrl::GotoPos(int position) {
    STC_OR();
    stc->GotoPos(position);
}
void CScintillaCtrl::GotoLine(int line) {
    STC_OR();
    stc->GotoLine(line);
}
int CScintillaCtrl::LineFromPosition(int position) const {
    STC_OR(0);
    return stc->LineFromPosition(position);
}
int CScintillaCtrl::PositionFromLine(int line) const {
    STC_OR(0);
    return stc->PositionFromLine(line);
}
int CScintillaCtrl::LineCount() const {
    STC_OR(0);
    return stc->GetLineCount();
}
int CScintillaCtrl::GetColumn(int position) const {
    STC_OR(0);
    return stc->GetColumn(position);
}
int CScintillaCtrl::GetLineIndentation(int line) const {
    STC_OR(0);
    return stc->GetLineIndentation(line);
}
void CScintillaCtrl::EnsureLineVisible(int line) {
    STC_OR();
    stc->EnsureVisible(line);
    stc->EnsureCaretVisible();
}
wxPoint CScintillaCtrl::PointFromPosition(int position) const {
    STC_OR(wxPoint());
    return stc->PointFromPosition(position);
}
void CScintillaCtrl::HideSelection(bool hide) {
    STC_OR();
    stc->HideSelection(hide);
}
void CScintillaCtrl::SetFocus() {
    STC_OR();
    stc->SetFocus();
}

// --- search ---

int CScintillaCtrl::FindText(int flags, int start, int end, const std::string& utf8,
                             int& foundEnd) {
    STC_OR(-1);
    // The raw message takes the text as bytes, so no conversion goes between.
    stc->SetSearchFlags(flags);
    stc->SetTargetStart(start);
    stc->SetTargetEnd(end);
    int found = static_cast<int>(
        stc->SendMsg(SCI_SEARCHINTARGET, utf8.size(), reinterpret_cast<wxIntPtr>(utf8.c_str())));
    // On a match the component moves the target onto it, so the target end is the match end. When
    // there is no match, both results are -1.
    foundEnd = found >= 0 ? stc->GetTargetEnd() : -1;
    return found;
}

int CScintillaCtrl::SearchInSelection(int flags, const std::string& utf8, int& foundEnd) {
    // The search covers only the span between the current selection's ends.
    return FindText(flags, GetSelectionStart(), GetSelectionEnd(), utf8, foundEnd);
}

int CScintillaCtrl::ReplaceTarget(const std::string& utf8, bool regex) {
    STC_OR(0);
    // The regex form substitutes the groups captured by the last regular-expression search. The
    // returned target end is the end of the inserted text.
    stc->SendMsg(regex ? SCI_REPLACETARGETRE : SCI_REPLACETARGET, utf8.size(),
                 reinterpret_cast<wxIntPtr>(utf8.c_str()));
    return stc->GetTargetEnd();
}

void CScintillaCtrl::SetTarget(int start, int end) {
    STC_OR();
    stc->SetTargetStart(start);
    stc->SetTargetEnd(end);
}

int CScintillaCtrl::PositionAfter(int position) const {
    // Without a window the position is returned unchanged.
    STC_OR(position);
    return stc->PositionAfter(position);
}

void CScintillaCtrl::BeginUndoAction() {
    STC_OR();
    stc->BeginUndoAction();
}

void CScintillaCtrl::EndUndoAction() {
    STC_OR();
    stc->EndUndoAction();
}

// --- lexer, keywords, styles ---

void CScintillaCtrl::SetBasicLexer() {
    STC_OR();
    stc->SetLexer(wxSTC_LEX_VB);
}
void CScintillaCtrl::SetKeywords(int set, const std::string& words) {
    STC_OR();
    // The list is sent raw, so the words go to the component as bytes.
    stc->SendMsg(SCI_SETKEYWORDS, static_cast<wxUIntPtr>(set),
                 reinterpret_cast<wxIntPtr>(words.c_str()));
}
void CScintillaCtrl::StyleSetFont(int style, const std::string& face, int points) {
    STC_OR();
    // An empty face keeps the style's face.
    if (!face.empty())
        stc->StyleSetFaceName(style, wxString::FromUTF8(face));
    // A size of 0 keeps the component's own size.
    if (points > 0)
        stc->StyleSetSize(style, points);
}
void CScintillaCtrl::StyleSetColours(int style, const wxColour& fore, const wxColour& back) {
    STC_OR();
    stc->StyleSetForeground(style, fore);
    stc->StyleSetBackground(style, back);
}
void CScintillaCtrl::StyleSetBold(int style, bool bold) {
    STC_OR();
    stc->StyleSetBold(style, bold);
}
void CScintillaCtrl::StyleClearAll() {
    STC_OR();
    stc->StyleClearAll();
}
int CScintillaCtrl::TextWidth(int style, const std::string& text) const {
    STC_OR(0);
    return stc->TextWidth(style, wxString::FromUTF8(text));
}
void CScintillaCtrl::ColouriseAll() {
    STC_OR();
    stc->Colourise(0, -1);
}
int CScintillaCtrl::GetStyleAt(int position) const {
    STC_OR(0);
    return stc->GetStyleAt(position);
}

// --- margins and markers ---

void CScintillaCtrl::SetMargin(int margin, int type, int width, int mask, bool sensitive) {
    STC_OR();
    stc->SetMarginType(margin, type);
    stc->SetMarginWidth(margin, width);
    stc->SetMarginMask(margin, mask);
    stc->SetMarginSensitive(margin, sensitive);
}
void CScintillaCtrl::SetMarginWidth(int margin, int width) {
    STC_OR();
    stc->SetMarginWidth(margin, width);
}
void CScintillaCtrl::DefineMarker(int marker, int symbol, const wxColour& fore,
                                  const wxColour& back) {
    STC_OR();
    stc->MarkerDefine(marker, symbol, fore, back);
}
void CScintillaCtrl::MarkerAdd(int line, int marker) {
    STC_OR();
    stc->MarkerAdd(line, marker);
}
void CScintillaCtrl::MarkerDelete(int line, int marker) {
    STC_OR();
    stc->MarkerDelete(line, marker);
}
void CScintillaCtrl::MarkerDeleteAll(int marker) {
    STC_OR();
    stc->MarkerDeleteAll(marker);
}
int CScintillaCtrl::MarkerGet(int line) const {
    STC_OR(0);
    return stc->MarkerGet(line);
}
int CScintillaCtrl::SymbolMarginLineAt(const wxPoint& point) const {
    STC_OR(-1);
    // The margins run numbers first, then symbols, from the left, and the point must fall inside
    // the symbols margin. Example: a numbers margin 40 wide and a symbols margin 16 wide accept x
    // from 40 to 55.
    const int left = stc->GetMarginWidth(Sci::kMarginNumbers);
    const int right = left + stc->GetMarginWidth(Sci::kMarginSymbols);
    if (point.x < left || point.x >= right || point.y < 0)
        return -1;
    // The point is moved to the left edge of the text, so the position found belongs to the line
    // at that height.
    const int line = stc->LineFromPosition(stc->PositionFromPoint(wxPoint(right, point.y)));
    // Below the last line the nearest position still names it: the point must be on the line.
    return stc->PointFromPosition(stc->PositionFromLine(line)).y + stc->TextHeight(line) > point.y
               ? line
               : -1;
}
int CScintillaCtrl::MarkerNext(int line, int mask) const {
    STC_OR(-1);
    return stc->MarkerNext(line, mask);
}

// --- folding ---

void CScintillaCtrl::SetupFolding() {
    STC_OR();
    // The margin is 14 pixels wide and shows only fold markers. It is sensitive, so clicks on it
    // raise margin-click events.
    SetMargin(Sci::kMarginFolding, wxSTC_MARGIN_SYMBOL, 14, wxSTC_MASK_FOLDERS, true);
    for (const FoldSymbol& s : kFoldSymbols)
        stc->MarkerDefine(s.marker, s.symbol, wxColour(255, 255, 255), wxColour(102, 102, 102));
    // The lexer's own folding goes by indentation; the levels come from the
    // statements instead, so it stays off.
    stc->SetProperty("fold", "0");
    // A folded header draws a line below itself.
    stc->SetFoldFlags(wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
    m_impl->folding = true;
    // The current text is folded at once; later changes arrive through LinesChanged.
    wxCharBuffer text = stc->GetTextRaw();
    m_impl->FoldAll(text.data(), text.length());
}

void CScintillaCtrl::UpdateFoldLevels(int fromLine) {
    STC_OR();
    if (!m_impl->folding)
        return;
    // The range ends at the line count, which no line index reaches, so the refold runs to the
    // last line.
    m_impl->foldDirtyFrom = fromLine;
    m_impl->foldDirtyTo = m_impl->stc->GetLineCount();
    m_impl->Refold();
}

int CScintillaCtrl::GetFoldLevel(int line) const {
    STC_OR(0);
    // Pending changes are re-folded first. The depth is the level's number bits less the base, so
    // a level of base+2 gives 2.
    m_impl->Refold();
    return (stc->GetFoldLevel(line) & kFoldNumberMask) - kFoldBase;
}
bool CScintillaCtrl::IsFoldHeader(int line) const {
    STC_OR(false);
    m_impl->Refold();
    return (stc->GetFoldLevel(line) & kFoldHeader) != 0;
}
void CScintillaCtrl::ToggleFold(int line) {
    STC_OR();
    // Pending levels are applied first, so the line's header flag is current before it is toggled.
    m_impl->Refold();
    stc->ToggleFold(line);
}
bool CScintillaCtrl::IsLineVisible(int line) const {
    STC_OR(false);
    return stc->GetLineVisible(line);
}

// --- layout and behaviour ---

void CScintillaCtrl::SetTabs(int width, int indent, bool tabIndents) {
    STC_OR();
    stc->SetTabWidth(width);
    stc->SetIndent(indent);
    stc->SetTabIndents(tabIndents);
}
void CScintillaCtrl::SetIndentationGuides(bool on) {
    STC_OR();
    stc->SetIndentationGuides(on ? wxSTC_IV_LOOKBOTH : wxSTC_IV_NONE);
}
void CScintillaCtrl::SetWordWrap(bool on) {
    STC_OR();
    stc->SetWrapMode(on ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}
bool CScintillaCtrl::IsWordWrap() const {
    STC_OR(false);
    return stc->GetWrapMode() != wxSTC_WRAP_NONE;
}
void CScintillaCtrl::SetScrollWidth(int width, bool tracking) {
    STC_OR();
    stc->SetScrollWidth(width);
    stc->SetScrollWidthTracking(tracking);
    // The horizontal scroll bar is switched on each time a width is set.
    stc->SetUseHorizontalScrollBar(true);
}
void CScintillaCtrl::SetMouseDwellTime(int ms) {
    STC_OR();
    stc->SetMouseDwellTime(ms);
}
void CScintillaCtrl::SetUtf8() {
    STC_OR();
    stc->SetCodePage(wxSTC_CP_UTF8);
}
void CScintillaCtrl::UsePopup(bool on) {
    STC_OR();
    stc->UsePopUp(on ? wxSTC_POPUP_ALL : wxSTC_POPUP_NEVER);
}
int CScintillaCtrl::GetZoom() const {
    STC_OR(0);
    return stc->GetZoom();
}
void CScintillaCtrl::SetZoom(int zoom) {
    STC_OR();
    stc->SetZoom(zoom);
}

// --- call tips ---

void CScintillaCtrl::CallTipShow(int position, const std::string& utf8) {
    STC_OR();
    // The tip is sent raw, so its UTF-8 bytes are shown unconverted.
    stc->SendMsg(SCI_CALLTIPSHOW, static_cast<wxUIntPtr>(position),
                 reinterpret_cast<wxIntPtr>(utf8.c_str()));
}
void CScintillaCtrl::CallTipCancel() {
    STC_OR();
    stc->CallTipCancel();
}
bool CScintillaCtrl::CallTipActive() const {
    STC_OR(false);
    return stc->CallTipActive();
}

// --- annotations ---

void CScintillaCtrl::AnnotationSet(int line, const std::string& utf8, int style) {
    STC_OR();
    stc->AnnotationSetText(line, wxString::FromUTF8(utf8));
    stc->AnnotationSetStyle(line, style);
    // Annotations are made visible in the standard style with each one that is set.
    stc->AnnotationSetVisible(wxSTC_ANNOTATION_STANDARD);
}
std::string CScintillaCtrl::AnnotationText(int line) const {
    STC_OR({});
    return stc->AnnotationGetText(line).utf8_string();
}
void CScintillaCtrl::AnnotationClearAll() {
    STC_OR();
    stc->AnnotationClearAll();
}

// --- printing ---

int CScintillaCtrl::FormatRange(bool draw, int start, int end, wxDC* dc, wxDC* target,
                                const wxRect& render, const wxRect& page) {
    // Without a window, end is returned as if the whole range had been laid out, so a page loop
    // that continues from the result stops.
    STC_OR(end);
    return stc->FormatRange(draw, start, end, dc, target, render, page);
}
