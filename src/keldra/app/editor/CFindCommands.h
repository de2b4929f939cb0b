#pragma once
// Find, Replace, Find Last (F3) and Find Next (F4) of the source views:
// the shared search state, the dialog's actions on the active view, and the
// beep when nothing more is found.

#include <string>

class CSourceView;

namespace CFindCommands {

// Opens the Find (findOnly) or Replace dialog for view.
void OpenDialog(CSourceView& view, bool findOnly);
// F3 (down false) and F4 (down true): the selection becomes the find text.
bool FindAgain(CSourceView& view, bool down);
// The dialog's buttons, with the options stored in the shared state.
bool FindNext(CSourceView& view);
bool Replace(CSourceView& view);
int ReplaceAll(CSourceView& view);

} // namespace CFindCommands
