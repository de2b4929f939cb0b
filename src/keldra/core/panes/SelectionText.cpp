/*
 * Converts between selection texts and vectors of flags, and builds the item labels and the
 * resulting text of the selection dialogs.
 */
#include "panes/SelectionText.h"

std::vector<bool> ReadSelectionText(std::string_view text, int limit) {
    std::vector<bool> chosen(limit > 0 ? static_cast<std::size_t>(limit) : 0, false);
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t begin = i;
        long long value = 0;
        bool digits = true;
        // Digits stop accumulating once value exceeds limit, so a long token cannot overflow yet
        // still fails the limit check; with limit 4, "10" becomes 10 and is ignored.
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            char c = text[i++];
            if (c < '0' || c > '9')
                digits = false;
            else if (value <= limit)
                value = value * 10 + (c - '0');
        }
        // i > begin skips the empty end left by trailing blanks; a token such as "3x" clears
        // digits and is ignored.
        if (i > begin && digits && value < limit)
            chosen[static_cast<std::size_t>(value)] = true;
    }
    return chosen;
}

std::string WriteSelectionText(const std::vector<bool>& chosen) {
    std::string text;
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i])
            text += std::to_string(i) + ' ';
    return text;
}

std::string AxisItemText(const std::string& axisWord, int axis) {
    return axisWord + std::to_string(axis);
}

std::string IoGroupText(int group) {
    // Group 2 gives "32-47".
    return std::to_string(16 * group) + "-" + std::to_string(16 * group + 15);
}

std::string SelectionFromItems(const std::vector<SelectionItem>& items, int limit) {
    std::vector<bool> chosen(limit > 0 ? std::size_t(limit) : 0, false);
    for (const SelectionItem& item : items) {
        // Items after the first out-of-range number are dropped, even in-range ones.
        if (item.number < 0 || item.number >= limit)
            break;
        if (item.checked)
            chosen[std::size_t(item.number)] = true;
    }
    return WriteSelectionText(chosen);
}
