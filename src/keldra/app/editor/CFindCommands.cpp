/*
 * Runs find and replace on the view's editing component through a SourceSearchTarget, with the
 * text, options and direction kept in the shared CFindState. The state holds its texts in the ANSI
 * code page, and each action converts them to UTF-8 for the component. Every search or replace
 * records the find text in the history, and one that finds nothing beeps.
 */
#include "editor/CFindCommands.h"

#include "editor/CFindState.h"
#include "editor/CSourceFindDlg.h"
#include "editor/CSourceView.h"
#include "editor/SourceEncoding.h"
#include "editor/SourceSearchTarget.h"
#include "lang/LangWx.h"

#include <wx/utils.h>

namespace CFindCommands {

namespace {

SearchOptions OptionsOf(const CFindState& state) {
    SearchOptions options;
    options.matchCase = state.matchCase;
    options.wholeWord = state.wholeWord;
    options.regularExpression = state.regularExpression;
    return options;
}

bool Search(CSourceView& view, CFindState& state, bool down) {
    state.AddToHistory(state.findText);
    SourceSearchTarget target(view.Editor());
    // The :: reaches the global search function, which this namespace's own FindNext would
    // otherwise hide from unqualified lookup.
    bool found = ::FindNext(target, AnsiToUtf8(state.findText), down, OptionsOf(state));
    if (found) {
        // When a match is found, the open dialog is moved away from the screen point of the match
        // start so that it does not cover it.
        if (CSourceFindDlg* dialog = CSourceFindDlg::Current()) {
            wxWindow* window = view.Editor().Window();
            dialog->MoveOffPoint(window->ClientToScreen(
                view.Editor().PointFromPosition(view.Editor().GetSelectionStart())));
        }
    } else {
        wxBell();
    }
    return found;
}

} // namespace

void OpenDialog(wxWindow* parent, CSourceView& view, CFindState& state, bool findOnly) {
    std::string selection = Utf8ToAnsi(view.Editor().GetSelectedText());
    // A selection becomes the initial text only when it is non-empty and lies on one line;
    // otherwise the last find text is offered.
    std::string initial = !selection.empty() && selection.find_first_of("\r\n") == std::string::npos
                              ? selection
                              : state.findText;
    state.findOnly = findOnly;
    CSourceFindDlg::Open(parent, state, findOnly, LangToWx(initial));
}

bool FindAgain(CSourceView& view, CFindState& state, bool down) {
    std::string selection = view.Editor().GetSelectedText();
    if (!selection.empty())
        state.findText = Utf8ToAnsi(selection);
    // The stored direction lets the dialog's Find Next keep going the same way after F3 or F4.
    state.searchDown = down;
    return Search(view, state, down);
}

bool FindNext(CSourceView& view, CFindState& state) {
    return Search(view, state, state.searchDown);
}

bool Replace(CSourceView& view, CFindState& state) {
    state.AddToHistory(state.findText);
    SourceSearchTarget target(view.Editor());
    bool found = ReplaceAndFindNext(target, AnsiToUtf8(state.findText),
                                    AnsiToUtf8(state.replaceText), OptionsOf(state));
    if (!found)
        wxBell();
    return found;
}

int ReplaceAll(CSourceView& view, CFindState& state) {
    state.AddToHistory(state.findText);
    // After Replace All, a following Find Next searches downward.
    state.searchDown = true;
    wxBusyCursor busy;
    CScintillaCtrl& editor = view.Editor();
    // The selection is hidden while the replacements run and shown again once they finish.
    editor.HideSelection(true);
    SourceSearchTarget target(editor);
    int count = ::ReplaceAll(target, AnsiToUtf8(state.findText), AnsiToUtf8(state.replaceText),
                             OptionsOf(state));
    editor.HideSelection(false);
    if (count == 0)
        wxBell();
    return count;
}

} // namespace CFindCommands
