#pragma once
// Reads the answer of a network search: addresses separated by blanks.

#include <string>
#include <string_view>
#include <vector>

// Leading blanks are skipped; an address ends at a blank, a tab or the end
// of the text and is cut at 255 characters; at most 20 are read.
std::vector<std::string> SplitSearchAnswer(std::string_view text);
