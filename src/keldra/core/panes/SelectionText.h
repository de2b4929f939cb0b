// Selection texts: a set of small numbers (axes, groups of 16 inputs or
// outputs) kept as text, each chosen number written "%d " in ascending order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Flags of the numbers 0 to limit - 1 chosen by the text. Numbers at or above
// the limit, and anything that is not a decimal number, are ignored.
std::vector<bool> ReadSelectionText(std::string_view text, int limit);

// The chosen numbers in ascending order, each followed by one space.
std::string WriteSelectionText(const std::vector<bool>& chosen);
