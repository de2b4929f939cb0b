// Words of the source text as the editor's commands see them: the identifier
// at a position (hover tips, Add to Watch, Go to Definition) and the word the
// definition command offers.
#pragma once

#include <string>
#include <string_view>

// How far GetWordAt looks on either side of the position.
inline constexpr int kWordReach = 8;

// The identifier at offset `at` of window, a piece of the text reaching at
// most kWordReach bytes either side of the position: the byte at the
// position must be a word character (ASCII letter, digit, "_" or "$"), the
// word extends over word characters within the window and must begin with a
// letter or "_". Empty when there is none, so a caret just after a word
// finds nothing.
std::string WordInWindow(std::string_view window, size_t at);

// The word the definition command offers: a selection on one line as it
// stands (spaces included), else the word at the caret; empty when neither.
std::string DefinitionWord(const std::string& selection, const std::string& wordAtCaret);
