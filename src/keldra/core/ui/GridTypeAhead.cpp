/*
 * Finds a type-ahead row by scanning from a start row with wrap-around, and keeps the typed
 * prefix, which restarts after a pause longer than kResetMs.
 */
#include "ui/GridTypeAhead.h"

#include "common/TextUtil.h"

namespace GridTypeAhead {

int FindRow(int rowCount, int start, std::string_view typed,
            const std::function<std::string(int)>& textOf) {
    if (rowCount <= 0 || typed.empty())
        return -1;
    if (start < 0 || start >= rowCount)
        start = 0;
    int row = start;
    do {
        if (TextUtil::StartsWithNoCase(textOf(row), typed))
            return row;
        // The modulo wraps to row 0 and the loop stops on reaching start again, so each row is
        // tested once.
        row = (row + 1) % rowCount;
    } while (row != start);
    return -1;
}

const std::string& Prefix::Add(char c, long long nowMs) {
    // A clock that went backwards also starts a new prefix.
    if (m_text.empty() || nowMs - m_lastMs > kResetMs || nowMs < m_lastMs)
        m_text.clear();
    m_text.push_back(c);
    m_lastMs = nowMs;
    return m_text;
}

bool Prefix::Repeated() const {
    return m_text.size() > 1 && m_text.find_first_not_of(m_text[0]) == std::string::npos;
}

} // namespace GridTypeAhead
