#pragma once
// The one door to the editing component: every other file talks to it
// through this class, never through wx/stc. Text crossing this door is UTF-8
// (std::string) and positions are byte offsets, lines zero-based. The
// numbering of lexer, styles, keyword sets, margins and markers that the
// editor shares lives here, with the masks derived from it.

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

namespace Sci {

// Keyword sets and the styles they are shown in.
enum KeywordSet { kLangWords = 0, kSysCmdWords = 1, kProjectVariables = 2, kProjectSubs = 3 };
enum Style {
    kStyleDefault = 0,
    kStyleComment = 1,
    kStyleNumber = 2,
    kStyleLangWord = 3,
    kStyleString = 4,
    kStylePreprocessor = 5,
    kStyleOperator = 6,
    kStyleIdentifier = 7,
    kStyleSysCmd = 10,
    kStyleVariable = 11,
    kStyleSub = 12,
    kStyleGlobalDefault = 32,
    kStyleInlineValues = 40, // the debugger's values under the current line
};
enum Margin { kMarginNumbers = 0, kMarginSymbols = 1, kMarginFolding = 2 };
// kMarkerCompileError tints the whole line of a compile error.
enum Marker {
    kMarkerBreakpoint = 0,
    kMarkerDisabledBreakpoint = 1,
    kMarkerArrow = 2,
    kMarkerConditionalBreakpoint = 3, // stops only when its condition or hit count says so
    kMarkerCompileError = 4,
};
constexpr int MaskOf(int marker) {
    return 1 << marker;
}
constexpr int kEnabledBreakpointMask =
    MaskOf(kMarkerBreakpoint) | MaskOf(kMarkerConditionalBreakpoint);
constexpr int kBreakpointMask = kEnabledBreakpointMask | MaskOf(kMarkerDisabledBreakpoint);
constexpr int kArrowMask = MaskOf(kMarkerArrow);

// Modification types that count as a change of the text.
constexpr int kModInsertText = 0x1;
constexpr int kModDeleteText = 0x2;
constexpr int kModUndone = 0x20;
constexpr int kModRedone = 0x40;
constexpr int kTextChangeMask = kModInsertText | kModDeleteText | kModUndone | kModRedone;

// Search flags.
constexpr int kFindWholeWord = 2;
constexpr int kFindMatchCase = 4;
constexpr int kFindRegExp = 0x00200000;

} // namespace Sci

// What the component reports to the view that owns it.
class IScintillaListener {
public:
    virtual ~IScintillaListener() = default;
    virtual void OnCharAdded(int /*ch*/) {}
    virtual void OnModifyAttemptReadOnly() {}
    virtual void OnDoubleClick() {}
    // A change of the text: the modification type and the first line touched.
    virtual void OnTextModified(int /*type*/, int /*line*/, int /*linesAdded*/) {}
    // The text left its saved state, or came back to it (by undo, redo or a save).
    virtual void OnSavePointChanged() {}
    virtual void OnDwellStart(int /*position*/) {}
    virtual void OnDwellEnd() {}
    virtual void OnZoom() {}
    virtual void OnSetFocus() {}
    virtual void OnUpdateUI() {}
    virtual void OnContextMenu(const wxPoint& /*screen*/) {}
};

class CScintillaCtrl {
public:
    CScintillaCtrl(wxWindow* parent, IScintillaListener* listener);
    ~CScintillaCtrl();
    CScintillaCtrl(const CScintillaCtrl&) = delete;
    CScintillaCtrl& operator=(const CScintillaCtrl&) = delete;

    // The component's window; null once it was destroyed, after which every
    // operation does nothing and returns 0 or an empty text.
    wxWindow* Window() const;
    bool Exists() const { return Window() != nullptr; }

    // --- text ---
    // Replaces the whole text in one insertion with no undo history and no
    // modification events, leaving the save point there and the caret at 0.
    void LoadText(const char* utf8, size_t length);
    // The same, cut into pieces: progress(done, total) after each piece.
    void LoadTextInPieces(const char* utf8, size_t length,
                          const std::function<void(size_t, size_t)>& progress);
    std::string GetWholeText() const;
    std::string GetTextRange(int start, int end) const;
    std::string GetLineText(int line) const; // with its line end
    std::string GetSelectedText() const;
    int GetLength() const;
    void ReplaceSelection(const std::string& utf8);
    void InsertText(int position, const std::string& utf8);
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;

    // --- undo, save point, clipboard ---
    bool IsModified() const;
    void SetSavePoint();
    void EmptyUndoBuffer();
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void Cut();
    void Copy();
    void Paste();
    bool CanPaste() const;
    void Clear();
    void SelectAll();

    // --- positions, lines, selection ---
    int GetCurrentPos() const;
    int GetSelectionStart() const;
    int GetSelectionEnd() const;
    void SetSelection(int anchor, int caret);
    void GotoPos(int position);
    void GotoLine(int line);
    int LineFromPosition(int position) const;
    int PositionFromLine(int line) const;
    int LineCount() const;
    int GetColumn(int position) const;
    int GetLineIndentation(int line) const;
    void EnsureLineVisible(int line);
    wxPoint PointFromPosition(int position) const; // client coordinates
    void HideSelection(bool hide);
    void SetFocus();

    // --- search ---
    // Finds text (UTF-8) between start and end (start > end searches
    // backwards); the match's start, or -1, with its end in foundEnd.
    int FindText(int flags, int start, int end, const std::string& utf8, int& foundEnd);
    // Sets the target to the selection and searches it; the match start or -1.
    int SearchInSelection(int flags, const std::string& utf8, int& foundEnd);
    // Replaces the target (last search) with text; regular-expression group
    // references are expanded when regex is set. Returns the new target end.
    int ReplaceTarget(const std::string& utf8, bool regex);
    void SetTarget(int start, int end);
    int PositionAfter(int position) const;
    void BeginUndoAction();
    void EndUndoAction();

    // --- lexer, keywords, styles ---
    void SetBasicLexer();
    void SetKeywords(int set, const std::string& words);
    void StyleSetFont(int style, const std::string& face, int points);
    void StyleSetColours(int style, const wxColour& fore, const wxColour& back);
    void StyleSetBold(int style, bool bold);
    void StyleClearAll();
    int TextWidth(int style, const std::string& text) const;
    // Styles everything up to end (-1: the whole text) now.
    void ColouriseAll();
    int GetStyleAt(int position) const;

    // --- margins and markers ---
    void SetMargin(int margin, int type, int width, int mask, bool sensitive);
    void SetMarginWidth(int margin, int width);
    void DefineMarker(int marker, int symbol, const wxColour& fore, const wxColour& back);
    void MarkerAdd(int line, int marker);
    void MarkerDelete(int line, int marker);
    void MarkerDeleteAll(int marker);
    int MarkerGet(int line) const;
    int MarkerNext(int line, int mask) const;
    // The line whose symbol margin is under a point of the window, -1 off that margin.
    int SymbolMarginLineAt(const wxPoint& point) const;

    // --- folding ---
    // The folding margin with its seven symbols; levels come from the
    // statements (SourceFolding) and are kept up to date on every change.
    void SetupFolding();
    // Fold levels from line on, until they agree with the ones already set.
    void UpdateFoldLevels(int fromLine);
    int GetFoldLevel(int line) const; // depth, without flags
    bool IsFoldHeader(int line) const;
    void ToggleFold(int line);
    bool IsLineVisible(int line) const;

    // --- layout and behaviour ---
    void SetTabs(int width, int indent, bool tabIndents);
    void SetIndentationGuides(bool on);
    void SetWordWrap(bool on);
    bool IsWordWrap() const;
    void SetScrollWidth(int width, bool tracking);
    void SetMouseDwellTime(int ms);
    void SetUtf8();
    void UsePopup(bool on);
    int GetZoom() const;
    void SetZoom(int zoom);

    // --- annotations: a text shown under a line, not part of the document ---
    void AnnotationSet(int line, const std::string& utf8, int style);
    std::string AnnotationText(int line) const;
    void AnnotationClearAll();

    // --- call tips ---
    void CallTipShow(int position, const std::string& utf8);
    void CallTipCancel();
    bool CallTipActive() const;

    // --- printing: renders [start, end) into rect of dc; returns the
    // position after the last character that fitted.
    int FormatRange(bool draw, int start, int end, wxDC* dc, wxDC* target, const wxRect& render,
                    const wxRect& page);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};
