/*
 * Builds and drives one source editing window. The constructor binds the view's commands, their
 * update-UI handlers and the rescan timer. OnCreate makes the child frame and component, and
 * Configure sets lexer, keywords, styles, margins, markers and view options. Every command's
 * enablement goes through IsCommandEnabled: OnUpdateCommand uses it for menus, and OnCommand
 * checks it again before acting. Component callbacks come back through the IScintillaListener
 * methods. Some state reaches beyond one view: a chosen font goes to every open source view, the
 * find dialog closes with the last one, and one find state is shared by all.
 */
#include "editor/CSourceView.h"

#include "app/AppSettings.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "common/TextUtil.h"
#include "controller/CControllerLink.h"
#include "debugger/CDebugSession.h"
#include "editor/CFindCommands.h"
#include "editor/CSourceDoc.h"
#include "editor/CSourceFindDlg.h"
#include "editor/CSourcePrintout.h"
#include "editor/SourceEncoding.h"
#include "editor/SourceWords.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "project/CProject.h"
#include "project/CProjectPane.h"
#include "tvsyntax.h"
#include "ui/CClipboardState.h"
#include "ui/UserMessages.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/docmdi.h>
#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/statusbr.h>

wxIMPLEMENT_CLASS(CSourceView, wxView);

namespace {

const wxColour kBlack(0, 0, 0);
const wxColour kWhite(255, 255, 255);

// Symbols of the component's marker set (the values of its SC_MARK_ names).
enum MarkerSymbol {
    kMarkCircle = 0,
    kMarkShortArrow = 4,
    kMarkCirclePlus = 19,
    kMarkBackground = 22
};
enum MarginType { kMarginTypeSymbol = 0, kMarginTypeNumber = 1 };

// Files bigger than this are put in piece by piece with a progress text.
constexpr size_t kBigFile = 2 << 20;

// The commands a source view answers.
const int kViewCommands[] = {
    ID_VIEW_FONT,
    ID_VIEW_INDENT_LINE,
    ID_VIEW_AUTO_LINEFEED,
    wxID_UNDO,
    wxID_REDO,
    wxID_CUT,
    wxID_COPY,
    wxID_PASTE,
    wxID_CLEAR,
    wxID_SELECTALL,
    ID_DEBUG_TOGGLE_BREAKPOINT,
    ID_DEBUG_RUN_TO_CURSOR,
    ID_DEBUG_ADD_WATCH,
    ID_GO_TO_DEFINE,
    ID_GO_BACK,
    ID_GO_FORWARD,
    ID_FILE_MAKE_LIB,
    wxID_FIND,
    wxID_REPLACE,
    ID_EDIT_FIND_LAST,
    ID_EDIT_FIND_NEXT,
};

} // namespace

CSourceView::CSourceView(CMainFrame& frame, CProject& project, CDebugSession& session,
                         CControllerLink& link, CFindState& findState)
    : m_frame(frame), m_project(project), m_session(session), m_link(link), m_findState(findState),
      m_rescanTimer(this) {
    // Bound to this timer's id only, so timer events with other ids do not reach the rescan
    // handler.
    Bind(wxEVT_TIMER, &CSourceView::OnRescanTimer, this, m_rescanTimer.GetId());
    // Each listed id gets both a menu and an update-UI handler; ids outside kViewCommands are not
    // handled here.
    for (int id : kViewCommands) {
        Bind(wxEVT_MENU, &CSourceView::OnCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CSourceView::OnUpdateCommand, this, id);
    }
    // Before the document manager's own Print, which knows nothing of a selection.
    Bind(wxEVT_MENU, &CSourceView::OnPrint, this, wxID_PRINT);
}

// The timer is stopped first so it cannot fire into a view that is being torn down.
CSourceView::~CSourceView() {
    m_rescanTimer.Stop();
}

CSourceDoc* CSourceView::Doc() const {
    return wxDynamicCast(GetDocument(), CSourceDoc);
}

bool CSourceView::IsLibrary() const {
    CSourceDoc* doc = Doc();
    return doc && doc->IsLibrary();
}

bool CSourceView::OnCreate(wxDocument* doc, long flags) {
    auto* frame = new CChildFrame(doc, this, &m_frame);
    // The component is made with the child frame as parent and this view as its listener;
    // Configure and every later call need it to exist.
    m_editor = std::make_unique<CScintillaCtrl>(frame, this);
    SetFrame(frame);
    Configure();
    // Skip lets the component still handle the motion after the margin tip is shown.
    m_editor->Window()->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        ShowMarginTip(event.GetPosition());
        event.Skip();
    });
    frame->Show(true);
    // The base call comes last, after the frame and component are ready.
    return wxView::OnCreate(doc, flags);
}

void CSourceView::Configure() {
    CScintillaCtrl& e = *m_editor;
    e.SetBasicLexer();
    e.SetKeywords(Sci::kLangWords, TvSyntax_GetLangWords());
    e.SetKeywords(Sci::kSysCmdWords, TvSyntax_GetSysCmdWords());
    ApplyFont(AppSettings::ReadFontSizeTenths() / 10, AppSettings::ReadFontFace().utf8_string());

    // The number margin starts at width 0 and is sized from the font just after. Its mask puts the
    // debugger's arrow marker in that margin.
    e.SetMargin(Sci::kMarginNumbers, kMarginTypeNumber, 0, Sci::kArrowMask, false);
    SizeNumberMargin();
    e.DefineMarker(Sci::kMarkerArrow, kMarkShortArrow, kBlack, wxColour(0, 255, 0));
    // The symbol margin is 16 pixels wide and shows the breakpoint markers.
    e.SetMargin(Sci::kMarginSymbols, kMarginTypeSymbol, 16, Sci::kBreakpointMask, false);
    e.DefineMarker(Sci::kMarkerBreakpoint, kMarkCircle, wxColour(255, 0, 0), wxColour(187, 0, 0));
    e.DefineMarker(Sci::kMarkerDisabledBreakpoint, kMarkCircle, wxColour(255, 0, 0), kWhite);
    e.DefineMarker(Sci::kMarkerConditionalBreakpoint, kMarkCirclePlus, wxColour(255, 255, 255),
                   wxColour(187, 0, 0));
    // A compile error is shown as a line background rather than a symbol.
    e.DefineMarker(Sci::kMarkerCompileError, kMarkBackground, kBlack, wxColour(255, 214, 214));
    e.SetupFolding();

    e.SetMouseDwellTime(kDwellMs);
    e.SetTabs(4, 4, true);
    ApplyViewSettings();
    e.SetScrollWidth(800, true);
    e.SetUtf8();
    e.UsePopup(false);
}

// StyleClearAll copies the global default into every style, so the default must be set before it
// and the per-style colours after it. Called the other way round, the colours would be wiped.
void CSourceView::ApplyFont(int points, const std::string& face) {
    CScintillaCtrl& e = *m_editor;
    e.StyleSetColours(Sci::kStyleGlobalDefault, kBlack, kWhite);
    e.StyleSetFont(Sci::kStyleGlobalDefault, face, points);
    e.StyleClearAll();
    struct StyleColour {
        int style;
        wxColour fore;
        bool bold;
        bool fontAgain;
    };
    const StyleColour styles[] = {
        {Sci::kStyleDefault, kBlack, false, false},
        {Sci::kStyleComment, wxColour(0, 128, 0), false, false},
        {Sci::kStyleNumber, wxColour(0, 128, 128), false, false},
        {Sci::kStyleLangWord, wxColour(0, 0, 255), true, false},
        {Sci::kStyleSysCmd, wxColour(153, 17, 170), true, true},
        {Sci::kStyleVariable, wxColour(170, 96, 170), false, true},
        {Sci::kStyleSub, wxColour(136, 17, 187), true, true},
        {Sci::kStyleString, wxColour(0, 80, 11), false, false},
        {Sci::kStyleIdentifier, kBlack, false, false},
        {Sci::kStylePreprocessor, wxColour(128, 0, 0), false, false},
        {Sci::kStyleOperator, wxColour(128, 128, 0), false, false},
    };
    for (const StyleColour& s : styles) {
        e.StyleSetColours(s.style, s.fore, kWhite);
        if (s.bold)
            e.StyleSetBold(s.style, true);
        if (s.fontAgain)
            e.StyleSetFont(s.style, face, points);
    }
    e.StyleSetColours(Sci::kStyleInlineValues, wxColour(80, 80, 80), wxColour(232, 240, 255));
    // The margin width is measured in the number style, so it is resized whenever the font
    // changes.
    SizeNumberMargin();
}

void CSourceView::ApplyViewSettings() {
    m_indentGuides = AppSettings::ReadIndentGuides();
    // For example, with wrap on in the settings and a file above kWrapLimitBytes, wrap stays off
    // until m_wrapChosen is set in this window.
    m_wordWrap = AppSettings::ReadWordWrap() && (!m_tooBigToWrap || m_wrapChosen);
    m_editor->SetIndentationGuides(m_indentGuides);
    m_editor->SetWordWrap(m_wordWrap);
}

void CSourceView::SizeNumberMargin() {
    // Wide enough for five digits in the number style.
    m_editor->SetMarginWidth(Sci::kMarginNumbers, m_editor->TextWidth(Sci::kStyleNumber, "12345"));
}

void CSourceView::LoadText(const std::string& utf8) {
    // Decided before the text goes in, so that a big file is never laid out wrapped.
    const bool tooBig = utf8.size() > kWrapLimitBytes;
    // Settings are applied again only when the file crosses the size limit in either direction.
    if (tooBig != m_tooBigToWrap) {
        m_tooBigToWrap = tooBig;
        ApplyViewSettings();
    }
    // Below kBigFile (2 << 20, that is 2,097,152 bytes) the text goes in with one call and no
    // progress text.
    if (utf8.size() < kBigFile) {
        m_editor->LoadText(utf8.data(), utf8.size());
        return;
    }
    // The window is there at once; a big file fills it with the progress in
    // the status bar, while paints (not input) go on.
    wxString name = GetDocument() ? GetDocument()->GetUserReadableName() : wxString();
    // Percent is done * 100 / total, so 3 of 6 million bytes shows 50%. Total is at least kBigFile
    // here, so it is never zero.
    m_editor->LoadTextInPieces(utf8.data(), utf8.size(), [&](size_t done, size_t total) {
        if (m_frame.GetStatusBar())
            m_frame.SetStatusText(
                wxString::Format("%s: %d%%", name, static_cast<int>(done * 100 / total)),
                kStatusMessage);
        // Yields only UI-category events, so the window repaints while keyboard and mouse input
        // waits.
        wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
    });
    // The progress text is cleared once loading has finished.
    if (m_frame.GetStatusBar())
        m_frame.SetStatusText(wxEmptyString, kStatusMessage);
}

void CSourceView::OnUpdate(wxView* sender, wxObject* hint) {
    wxView::OnUpdate(sender, hint);
    // Updates may come before OnCreate has made the component; there is nothing to refresh then.
    if (!m_editor)
        return;
    RefreshVisibleNames();
    ShowBreakpointMarkers();
    ShowLineMarker();
}

bool CSourceView::OnClose(bool deleteWindow) {
    // The base class may refuse to close, for example when the user cancels; nothing else is
    // undone then.
    if (!wxView::OnClose(deleteWindow))
        return false;
    m_rescanTimer.Stop();
    // The find dialog goes with the last source window.
    bool othersRemain = false;
    // Looks through every view of every document for a source view other than this one.
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        for (wxView* view : doc->GetViewsVector())
            othersRemain |= view != this && wxDynamicCast(view, CSourceView) != nullptr;
    if (!othersRemain)
        CSourceFindDlg::CloseCurrent();
    wxView::Activate(false);
    // The frame pointer is cleared after Destroy so the view does not keep a pointer to a
    // destroyed window.
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void CSourceView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) {
    // The frame activates the view while it is built, before the component exists.
    if (activate && m_editor) {
        std::string name = RelativeName();
        // A file outside the project is not made the session's current file and gets no project
        // names.
        if (!name.empty()) {
            m_session.SetCurrentFile(name);
            RefreshVisibleNames();
        }
        // Also for a file outside the project: the toggles hold for every view.
        ApplyViewSettings();
    }
    wxView::OnActivateView(activate, activeView, deactiveView);
}

wxPrintout* CSourceView::OnCreatePrintout() {
    // No dialog answer is given, so this printout (used by the preview) always covers the whole
    // text.
    return new CSourcePrintout(this);
}

wxPrintDialogData CSourceView::PrintChoices() const {
    wxPrintDialogData choices;
    // The paper and printer come from the page setup stored by the document manager.
    if (wxDocManager* manager = GetDocumentManager())
        choices.SetPrintData(manager->GetPageSetupDialogData().GetPrintData());
    const bool selected = m_editor && m_editor->GetSelectionStart() != m_editor->GetSelectionEnd();
    choices.EnableSelection(selected);
    choices.SetSelection(selected);
    return choices;
}

void CSourceView::OnPrint(wxCommandEvent&) {
    if (!HasEditor())
        return;
    wxPrintDialogData choices = PrintChoices();
    wxPrinter printer(&choices);
    // The printout keeps the address of the printer's own dialog data, so it reads the user's
    // final choice when printing is prepared. Both objects live on the stack until Print returns.
    CSourcePrintout printout(this, &printer.GetPrintDialogData());
    printer.Print(GetFrame(), &printout, true);
}

std::string CSourceView::RelativeName() const {
    // Callers treat an empty result as a file outside the project.
    return m_project.RelativeName(DocumentPath());
}

void CSourceView::RefreshVisibleNames() {
    // Libraries and files outside the project keep whatever project names they had.
    if (IsLibrary() || RelativeName().empty())
        return;
    std::string subs, variables;
    m_project.GetVisibleNames(DocumentPath(), subs, variables);
    SetVisibleNames(subs, variables);
}

// ------------------------------------------------------------- IProjectView

std::string CSourceView::DocumentPath() const {
    return GetDocument() ? GetDocument()->GetFilename().utf8_string() : std::string();
}

int CSourceView::CaretPosition() const {
    // Needs the component; it is used only after OnCreate.
    return m_editor->GetCurrentPos();
}

int CSourceView::CaretLine() const {
    return m_editor->LineFromPosition(m_editor->GetCurrentPos());
}

void CSourceView::SetVisibleNames(const std::string& subsAndLabels, const std::string& variables) {
    m_editor->SetKeywords(Sci::kProjectSubs, subsAndLabels);
    m_editor->SetKeywords(Sci::kProjectVariables, variables);
}

void CSourceView::Activate() {
    // The MDI child becomes active first, then the main window is raised.
    if (auto* frame = wxDynamicCast(GetFrame(), wxDocMDIChildFrame))
        frame->Activate();
    if (wxTheApp->GetTopWindow())
        wxTheApp->GetTopWindow()->Raise();
}

bool CSourceView::GetWholeText(std::string& text) const {
    // When the component window is gone, this returns false and leaves text untouched.
    if (!m_editor->Exists())
        return false;
    text = m_editor->GetWholeText();
    return true;
}

// ------------------------------------------------------- component events

void CSourceView::OnCharAdded(int ch) {
    // A new line takes the indentation of the one before, always in spaces.
    if (ch != '\n' || m_editor->GetSelectionStart() != m_editor->GetSelectionEnd())
        return;
    int line = CaretLine();
    if (line <= 0)
        return;
    // The width in columns of the line above; for example 8 inserts 8 spaces at the caret.
    int indent = m_editor->GetLineIndentation(line - 1);
    if (indent > 0)
        m_editor->ReplaceSelection(std::string(static_cast<size_t>(indent), ' '));
}

void CSourceView::OnSavePointChanged() {
    // The title (and the tab) carry the modified mark.
    if (CSourceDoc* doc = Doc())
        doc->RefreshTitle();
}

void CSourceView::OnModifyAttemptReadOnly() {
    // A library gets no question, so it stays read-only.
    if (IsLibrary())
        return;
    wxString question = "Do you want to allow modification of this read only document?";
    // The document's reason comes first, on its own line above the question.
    if (CSourceDoc* doc = Doc(); doc && !doc->ReadOnlyReason().empty())
        question = doc->ReadOnlyReason() + "\n" + question;
    if (UserMessages::Show(question, wxYES_NO | wxICON_QUESTION) == wxYES) {
        m_editor->SetReadOnly(false);
        // The title is refreshed because it shows whether the document is read-only.
        if (CSourceDoc* doc = Doc())
            doc->RefreshTitle();
    }
}

void CSourceView::OnZoom() {
    // Zooming changes the text width, so the number margin is measured again.
    SizeNumberMargin();
}

void CSourceView::OnSetFocus() {
    // Text copied in another window or program since can be pasted here.
    m_frame.Clipboard().Refresh();
}

void CSourceView::OnUpdateUI() {
    // The component reports this while it paints; the status bar redraws at
    // once when its text changes, and a redraw inside a paint crashes GTK.
    if (!m_statusPending) {
        // The flag folds many reports into one queued call until that call runs.
        m_statusPending = true;
        CallAfter([this] {
            m_statusPending = false;
            ShowStatusText();
        });
    }
    // The Project pane's label view follows the caret of the active view.
    if (m_frame.ProjectPane() && wxDocManager::GetDocumentManager()->GetCurrentView() == this)
        m_frame.ProjectPane()->SelectLabel(TextUtil::NamePart(DocumentPath()), CaretLine());
}

void CSourceView::ShowStatusText() {
    // Only the active view writes the caret status.
    if (!m_frame.GetStatusBar() || wxDocManager::GetDocumentManager()->GetCurrentView() != this)
        return;
    const wxString format = Tr("Line: %ld, Col: %ld, Chars: %ld", CLangTable::StatusPrompt);
    int position = m_editor->GetCurrentPos();
    // One-based, as the line numbers in the margin and in every message.
    wxString text = wxString::Format(format, static_cast<long>(CaretLine()) + 1,
                                     static_cast<long>(m_editor->GetColumn(position)) + 1,
                                     static_cast<long>(position));
    // The text is set only when it differs, so moving within the same text causes no redraw.
    if (m_frame.GetStatusBar()->GetStatusText(kStatusCaret) != text)
        m_frame.SetStatusText(text, kStatusCaret);
}

void CSourceView::OnContextMenu(const wxPoint& screen) {
    wxMenu menu;
    // The menu is built afresh each time; its items are enabled through the update-UI handlers
    // bound above.
    auto add = [&](int id, const char* text) { menu.Append(id, text); };
    add(ID_GO_TO_DEFINE, "&Go to define of");
    menu.AppendSeparator();
    add(wxID_UNDO, "&Undo\tCtrl+Z");
    add(wxID_REDO, "&Redo\tCtrl+Y");
    menu.AppendSeparator();
    add(wxID_CUT, "Cut\tCtrl+X");
    add(wxID_COPY, "Copy\tCtrl+C");
    add(wxID_PASTE, "Paste\tCtrl+V");
    menu.AppendSeparator();
    add(wxID_FIND, "Find\tCtrl+F");
    add(wxID_REPLACE, "Replace\tCtrl+H");
    menu.AppendSeparator();
    add(wxID_SELECTALL, "Select All");
    menu.AppendSeparator();
    add(ID_DEBUG_TOGGLE_BREAKPOINT, "&Toggle Breakpoint\tF9");
    menu.AppendSeparator();
    add(ID_DEBUG_ADD_WATCH, "&Add to Watch");
    // Translates the English item texts into the chosen language.
    TrMenu(&menu);
    if (wxWindow* frame = GetFrame())
        frame->PopupMenu(&menu, frame->ScreenToClient(screen));
}

// ---------------------------------------------------------------- words

std::string CSourceView::GetWordAt(int position) const {
    // Reads at most kWordReach characters on each side, clamped to the text. For example, at
    // position 10 with a larger reach the window starts at 0 and the offset is 10.
    int start = std::max(0, position - kWordReach);
    int end = std::min(m_editor->GetLength(), position + kWordReach);
    std::string window = m_editor->GetTextRange(start, end);
    return WordInWindow(window, static_cast<size_t>(position - start));
}

std::string CSourceView::DefinitionWordAtCaret() const {
    // The selected text is converted from UTF-8 before it and the word at the caret go to
    // DefinitionWord.
    return DefinitionWord(Utf8ToAnsi(m_editor->GetSelectedText()),
                          GetWordAt(m_editor->GetCurrentPos()));
}

void CSourceView::GoToDefinition() {
    // m_defineWord is usually filled by OnUpdateCommand when the menu is shown; if it is empty it
    // is worked out here.
    if (m_defineWord.empty())
        m_defineWord = DefinitionWordAtCaret();
    if (m_defineWord.empty())
        return;
    CProject& project = m_project;
    const std::string path = DocumentPath();
    // The current place is recorded before the jump so that Go Back can return to it.
    project.RecordJumpSource(path, CaretLine());
    project.FindDefinition(path, m_defineWord, CaretLine());
}

void CSourceView::ChooseFont() {
    wxFontData data;
    const int sizeTenths = AppSettings::ReadFontSizeTenths();
    // Settings keep the size in tenths of a point, so 95 opens the dialog at 9 points; at least 1
    // point is used.
    wxFont current(wxFontInfo(std::max(1, sizeTenths / 10)).FaceName(AppSettings::ReadFontFace()));
    data.SetInitialFont(current);
    data.EnableEffects(false);
    wxFontDialog dialog(GetFrame(), data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    ApplyChosenFont(dialog.GetFontData().GetChosenFont());
}

void CSourceView::ApplyChosenFont(const wxFont& chosen) {
    const int points = chosen.GetPointSize();
    // Stored in tenths: 10 points is written as 100.
    AppSettings::WriteFont(chosen.GetFaceName(), points * 10, chosen.GetNumericWeight());
    // Only each document's first view is changed, and only when it is a source view.
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        if (auto* view = wxDynamicCast(doc->GetFirstView(), CSourceView))
            view->ApplyFont(points, chosen.GetFaceName().utf8_string());
}

// ------------------------------------------------------------- commands

bool CSourceView::IsCommandEnabled(int id) const {
    // Needs the component; commands reach a view only after OnCreate.
    const CScintillaCtrl& e = *m_editor;
    const bool hasSelection = e.GetSelectionStart() != e.GetSelectionEnd();
    const CNavigationHistory& history = m_project.Navigation();
    switch (id) {
    case wxID_UNDO:
        return e.CanUndo();
    case wxID_REDO:
        return e.CanRedo();
    case wxID_CUT:
    case wxID_COPY:
        return hasSelection;
    case wxID_PASTE:
        return !e.IsReadOnly() && m_frame.Clipboard().HasText();
    case wxID_CLEAR:
        // Clear is enabled when the text is not empty and the selection does not start at its very
        // end, so there is something to delete.
        return e.GetLength() != 0 && e.GetLength() != e.GetSelectionStart();
    case wxID_SELECTALL:
        return e.GetLength() != 0;
    case ID_DEBUG_TOGGLE_BREAKPOINT:
    case ID_FILE_MAKE_LIB:
        return !IsLibrary();
    case ID_DEBUG_RUN_TO_CURSOR:
        return CanRunToCursor();
    case ID_DEBUG_ADD_WATCH:
        return m_link.IsConnected() && m_session.IsDebugging();
    case ID_GO_TO_DEFINE:
        // Works out the word at the caret each time it is asked.
        return !DefinitionWordAtCaret().empty();
    case wxID_FIND:
    case wxID_REPLACE:
    case ID_EDIT_FIND_LAST:
    case ID_EDIT_FIND_NEXT:
        return e.GetLength() != 0;
    case ID_GO_BACK:
        return history.CanGoBack();
    case ID_GO_FORWARD:
        return history.CanGoForward();
    default:
        // Font, indent guides and wrap are always available.
        return true;
    }
}

void CSourceView::OnUpdateCommand(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    event.Enable(IsCommandEnabled(id));
    if (id == ID_VIEW_INDENT_LINE)
        event.Check(m_indentGuides);
    else if (id == ID_VIEW_AUTO_LINEFEED)
        event.Check(m_wordWrap);
    else if (id == ID_GO_TO_DEFINE) {
        // The word is kept so that running the command uses the word the menu label showed.
        m_defineWord = DefinitionWordAtCaret();
        if (!m_defineWord.empty())
            event.SetText(Tr("&Go to define of", CLangTable::Menu) + " " + LangToWx(m_defineWord));
    }
}

void CSourceView::OnCommand(wxCommandEvent& event) {
    // Paste asks the clipboard itself: the state kept for its button may be a moment old.
    const bool enabled =
        event.GetId() == wxID_PASTE ? m_editor->CanPaste() : IsCommandEnabled(event.GetId());
    if (!enabled)
        return;
    CScintillaCtrl& e = *m_editor;
    CProject& project = m_project;
    switch (event.GetId()) {
    case ID_VIEW_FONT:
        ChooseFont();
        break;
    case ID_VIEW_INDENT_LINE:
        // Flips the stored setting and applies it here; other views pick it up from
        // ApplyViewSettings when they are next activated.
        AppSettings::WriteIndentGuides(!AppSettings::ReadIndentGuides());
        ApplyViewSettings();
        break;
    case ID_VIEW_AUTO_LINEFEED:
        // Toggles what this window shows, which for a big file may differ from the setting.
        m_wrapChosen = !m_wordWrap;
        AppSettings::WriteWordWrap(m_wrapChosen);
        ApplyViewSettings();
        break;
    case wxID_UNDO:
        e.Undo();
        break;
    case wxID_REDO:
        e.Redo();
        break;
    case wxID_CUT:
        e.Cut();
        // The clipboard state is told about the copy so Paste can be enabled at once.
        m_frame.Clipboard().TextCopied();
        break;
    case wxID_COPY:
        e.Copy();
        m_frame.Clipboard().TextCopied();
        break;
    case wxID_PASTE:
        e.Paste();
        break;
    case wxID_CLEAR:
        e.Clear();
        break;
    case wxID_SELECTALL:
        e.SelectAll();
        break;
    case ID_DEBUG_TOGGLE_BREAKPOINT:
        ToggleBreakpoint();
        break;
    case ID_DEBUG_RUN_TO_CURSOR:
        RunToCursor();
        break;
    case ID_DEBUG_ADD_WATCH:
        AddToWatch();
        break;
    case ID_GO_TO_DEFINE:
        GoToDefinition();
        break;
    case ID_GO_BACK:
    case ID_GO_FORWARD:
        project.RecordJumpSource(DocumentPath(), CaretLine());
        // Records the current place first, then moves one step: -1 for back, +1 for forward.
        project.NavigateHistory(event.GetId() == ID_GO_BACK ? -1 : 1);
        break;
    case ID_FILE_MAKE_LIB:
        if (CSourceDoc* doc = Doc())
            doc->MakeLib();
        break;
    case wxID_FIND:
    case wxID_REPLACE:
        // The last argument is true for Find and false for Replace.
        CFindCommands::OpenDialog(&m_frame, *this, m_findState, event.GetId() == wxID_FIND);
        break;
    case ID_EDIT_FIND_LAST:
    case ID_EDIT_FIND_NEXT:
        // The last argument is true for Find Next and false for Find Last.
        CFindCommands::FindAgain(*this, m_findState, event.GetId() == ID_EDIT_FIND_NEXT);
        break;
    default:
        event.Skip();
    }
}
