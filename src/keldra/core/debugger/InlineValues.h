#pragma once
// The values shown at the end of the debugger's current line while the
// program is stopped: the names on the line that may be variables, and the
// text of those whose value is known.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace InlineValues {

// At most this many names of a line are looked up (each may cost a round trip).
inline constexpr size_t kMaxNames = 8;

// The names on one line of source that may be variables, each once (letter
// case ignored) in the order they first appear: words outside strings and
// the comment that are not followed by "(" (calls, arrays and registers are
// left to the watches). At most kMaxNames.
std::vector<std::string> NamesOnLine(std::string_view line);

// "name = 1.5000, other = -2.0000" for the names of the line whose value
// valueOf finds; names it does not find are left out. Empty when none.
std::string Text(std::string_view line,
                 const std::function<bool(const std::string& name, double& value)>& valueOf);

} // namespace InlineValues
