// Numbers as the monitoring panes show, read and type them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An axis parameter's value: a whole number (within 1e-6) as "%d", else "%.4f".
std::string FormatAxisValue(double value);
// A position as "%.3f".
std::string FormatPosition(double value);
// A number typed by the user: the whole text (blanks around it aside) must be one finite
// number; anything else gives nothing, so that it is never sent.
std::optional<double> ParseTypedNumber(std::string_view text);
// The numbers of a controller's reply ("0 100 -2.5\r\n"): up to most of them, separated by
// blanks or tabs, ending at the end, a line break or anything that cannot start a number.
std::vector<double> ParseNumberList(std::string_view reply, size_t most);
