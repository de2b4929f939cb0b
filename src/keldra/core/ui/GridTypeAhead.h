#pragma once
// Type-ahead search of a list: the row whose first-column text starts with
// the typed letters, without regard to case, searching down from a start row
// and wrapping to row 0.

#include <functional>
#include <string>
#include <string_view>

namespace GridTypeAhead {

// The first row at or after `start` (row 0 when `start` is past the end)
// whose text begins with `typed`, wrapping once round the list; -1 if none.
int FindRow(int rowCount, int start, std::string_view typed,
            const std::function<std::string(int)>& textOf);

// The letters typed so far: a key pressed soon after the previous one
// extends the prefix, a later one starts a new prefix.
class Prefix {
public:
    // Adds a typed character at `nowMs`; returns the prefix to search for.
    const std::string& Add(char c, long long nowMs);
    // True when every letter typed is the same (pressing one letter again
    // moves on to the next row that starts with it).
    bool Repeated() const;
    static constexpr long long kResetMs = 1000;

private:
    std::string m_text;
    long long m_lastMs = 0;
};

} // namespace GridTypeAhead
