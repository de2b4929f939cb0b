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

// The items of the selection dialogs: an axis is the translated word "Axis" and its number
// (Axis3); a group of 16 IO its range (16-31).
std::string AxisItemText(const std::string& axisWord, int axis);
std::string IoGroupText(int group);

// The selection text of a dialog's items, walked in order: each is its number and whether it
// is checked; the walk stops at the first number at or above the limit.
struct SelectionItem {
    int number;
    bool checked;
};
std::string SelectionFromItems(const std::vector<SelectionItem>& items, int limit);
