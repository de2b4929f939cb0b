// Search state shared by every source view: the last find and replace texts,
// the search options and the history of the last ten search texts, which is
// kept in the user's profile (section "Find", keys "Find1" to "Find10").
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class CFindState {
public:
    static constexpr std::size_t kHistorySize = 10;
    static constexpr const char* kSection = "Find";

    using History = std::array<std::string, kHistorySize>;

    // Profile key of history entry i (entry 0 is "Find1").
    static std::string HistoryKey(std::size_t i);

    // Reads the ten keys; a missing key leaves an empty entry. Store is any
    // settings object with GetString(section, key, default).
    template <typename Store> void LoadHistory(const Store& store) {
        for (std::size_t i = 0; i < kHistorySize; ++i)
            history_[i] = store.GetString(kSection, HistoryKey(i), "");
    }

    // Replaces the section with the non-empty entries. Store needs
    // DeleteSection(section) and WriteString(section, key, value).
    template <typename Store> void SaveHistory(Store& store) const {
        store.DeleteSection(kSection);
        for (std::size_t i = 0; i < kHistorySize; ++i)
            if (!history_[i].empty())
                store.WriteString(kSection, HistoryKey(i), history_[i]);
    }

    // Puts text at entry 0, moving it up when it is already among entries 0
    // to 8 and dropping the oldest entry otherwise. Empty texts are ignored.
    // Calls the history listener (the open dialog) when the history changed.
    void AddToHistory(const std::string& text);

    const History& GetHistory() const { return history_; }

    // Called after the history changed, so an open dialog can refill its list.
    std::function<void()> onHistoryChanged;

    bool findOnly = true;
    std::string findText;
    std::string replaceText;
    bool matchCase = false;
    bool searchDown = true;
    bool wholeWord = false;
    bool regularExpression = false;

private:
    History history_;
};

// Adds the history to a drop-down list whose items are given top first: each
// non-empty entry, from entry 0 on, goes to the top unless an item already
// begins with it (compared without regard to case).
void FillFindHistoryList(const CFindState::History& history, std::vector<std::string>& items);
