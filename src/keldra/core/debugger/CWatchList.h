#pragma once
// The watch expressions of the project with the values last read from the
// controller. There is one list: the project loads and saves its expressions,
// the debug session evaluates them, the Watch pane shows them. Expressions are
// unique without regard to case.

#include <string>
#include <vector>

struct WatchEntry {
    std::string expression;
    double value = 0;
    bool hasValue = false;
    bool error = false;
    std::string errorText; // the controller's reason when error is set, if it gave one
};

class CWatchList {
public:
    const std::vector<WatchEntry>& Entries() const { return m_entries; }
    std::vector<WatchEntry>& Entries() { return m_entries; }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    std::vector<std::string> Expressions() const;

    int Find(const std::string& expression) const;
    // False when the expression is already listed (in any letter case).
    bool Add(const std::string& expression);
    // False when old is not listed or new names another listed watch.
    bool Rename(const std::string& oldExpression, const std::string& newExpression);
    // False when the expression is not listed.
    bool Remove(const std::string& expression);
    void Clear() { m_entries.clear(); }
    // Values read while debugging mean nothing once it ends.
    void ForgetValues();

private:
    std::vector<WatchEntry> m_entries;
};
