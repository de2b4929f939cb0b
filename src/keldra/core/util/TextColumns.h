#pragma once
// Tab-separated text laid out in columns for a monospaced font: the fields of
// each run of lines holding tabs start at the same column, so tables line up
// whatever the tab width of the control that shows them.

#include <string>
#include <string_view>

namespace TextColumns {

// The columns a UTF-8 text takes in a monospaced font (CJK characters take two).
size_t DisplayWidth(std::string_view text);
// Replaces the tabs of text by spaces so that fields line up; a run ends at a
// line without a tab. Line ends ("\n" or "\r\n") are kept.
std::string AlignTabs(std::string_view text, size_t gap = 2);

} // namespace TextColumns
