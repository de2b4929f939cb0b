/*
 * Keeps the watch expressions in the order they were added. Add, Rename and Remove all go through
 * Find's case-insensitive linear search, so no two entries ever differ only in letter case.
 * ForgetValues clears every entry's value and error state but keeps the expressions.
 */
#include "debugger/CWatchList.h"

#include "common/TextUtil.h"

std::vector<std::string> CWatchList::Expressions() const {
    std::vector<std::string> expressions;
    expressions.reserve(m_entries.size());
    for (const WatchEntry& entry : m_entries)
        expressions.push_back(entry.expression);
    return expressions;
}

// Gives the index of the first entry equal without regard to case, or -1 when there is none;
// "Speed" finds "SPEED".
int CWatchList::Find(const std::string& expression) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (TextUtil::EqualNoCase(m_entries[i].expression, expression))
            return static_cast<int>(i);
    return -1;
}

bool CWatchList::Add(const std::string& expression) {
    if (Find(expression) >= 0)
        return false;
    WatchEntry entry;
    entry.expression = expression;
    m_entries.push_back(std::move(entry));
    return true;
}

bool CWatchList::Rename(const std::string& oldExpression, const std::string& newExpression) {
    int at = Find(oldExpression);
    if (at < 0)
        return false;
    // A new text naming another watch would list that expression twice.
    int other = Find(newExpression);
    if (other >= 0 && other != at)
        return false;
    // A fresh entry replaces the old one, so the renamed watch shows no value until it is
    // evaluated again. Renaming "x" to "X" finds itself at at and is allowed.
    WatchEntry entry;
    entry.expression = newExpression;
    m_entries[at] = std::move(entry);
    return true;
}

bool CWatchList::Remove(const std::string& expression) {
    int at = Find(expression);
    if (at < 0)
        return false;
    m_entries.erase(m_entries.begin() + at);
    return true;
}

void CWatchList::ForgetValues() {
    for (WatchEntry& entry : m_entries) {
        entry.value = 0;
        entry.hasValue = false;
        entry.error = false;
        entry.errorText.clear();
    }
}
