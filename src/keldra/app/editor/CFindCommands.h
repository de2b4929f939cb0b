#pragma once
// Find, Replace, Find Last (F3) and Find Next (F4) of the source views:
// the shared search state, the dialog's actions on the active view, and the
// beep when nothing more is found.

#include <string>

class CFindState;
class CSourceView;
class wxWindow;

namespace CFindCommands {

// Opens the Find (findOnly) or Replace dialog over parent for view.
void OpenDialog(wxWindow* parent, CSourceView& view, CFindState& state, bool findOnly);
// F3 (down false) and F4 (down true): the selection becomes the find text.
bool FindAgain(CSourceView& view, CFindState& state, bool down);
// The dialog's buttons, with the options stored in the shared state.
bool FindNext(CSourceView& view, CFindState& state);
bool Replace(CSourceView& view, CFindState& state);
int ReplaceAll(CSourceView& view, CFindState& state);

} // namespace CFindCommands
