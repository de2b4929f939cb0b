#include "editor/CFindState.h"

#include "common/TextUtil.h"

#include <algorithm>

std::string CFindState::HistoryKey(std::size_t i) {
    return "Find" + std::to_string(i + 1);
}

void CFindState::AddToHistory(const std::string& text) {
    if (text.empty())
        return;
    // Only entries 0 to 8 are searched: a text found at entry 9 is dropped and
    // put in again at entry 0, which gives the same result.
    std::size_t at = kHistorySize - 1;
    for (std::size_t i = 0; i + 1 < kHistorySize; ++i) {
        if (history_[i] == text) {
            at = i;
            break;
        }
    }
    if (at == 0)
        return;
    std::move_backward(history_.begin(), history_.begin() + static_cast<long>(at),
                       history_.begin() + static_cast<long>(at) + 1);
    history_[0] = text;
    if (onHistoryChanged)
        onHistoryChanged();
}

void FillFindHistoryList(const CFindState::History& history, std::vector<std::string>& items) {
    for (const std::string& entry : history) {
        if (entry.empty())
            continue;
        bool listed = std::any_of(items.begin(), items.end(), [&](const std::string& item) {
            return TextUtil::StartsWithNoCase(item, entry);
        });
        if (!listed)
            items.insert(items.begin(), entry);
    }
}
