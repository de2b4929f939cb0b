// The In and Op panes' logic: groups of 16 inputs or outputs chosen by a selection text, the
// inputs with their state, inversion and special uses, the outputs switched by a click.
#pragma once

#include "panes/ReadingAge.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CControllerLink;

// The chosen groups of 16 (0 to 15) in ascending order.
class IoGroups {
public:
    static constexpr int kGroups = 16;
    static constexpr int kChannels = 256;
    void SetSelection(std::string_view text);
    const std::vector<int>& List() const { return m_list; }
    bool Chosen(int group) const { return m_chosen[size_t(group)]; }
    // 16 per chosen group.
    int RowCount() const { return int(m_list.size()) * 16; }
    // The IO number shown in a row, -1 past the rows.
    int NumberAt(int row) const;

private:
    std::vector<bool> m_chosen = std::vector<bool>(kGroups, false);
    std::vector<int> m_list;
};

class InputTable {
public:
    static constexpr uint16_t kInputBits = 10000;

    IoGroups& Groups() { return m_groups; }
    const IoGroups& Groups() const { return m_groups; }
    bool Loaded() const { return m_loaded; }
    // Reads the invert flags of the chosen groups, the states and which axes use each input.
    void Load(CControllerLink& link);
    // One tick: loads on a new connection, then reads the states; true when a shown row
    // changed. Without a connection it forgets the load and keeps the states as stale (true
    // when they were live).
    bool Poll(CControllerLink& link);
    // Columns: number, state, inverted, special uses; "Error" past the rows. The value
    // columns are empty until the states were read.
    std::string CellText(int row, int column) const;
    ReadingAge Age() const { return m_age; }

private:
    bool ReadStates(CControllerLink& link, bool& shownChanged);

    IoGroups m_groups;
    bool m_loaded = false;
    ReadingAge m_age = ReadingAge::Unread;
    std::array<bool, IoGroups::kChannels> m_state{};
    std::array<bool, IoGroups::kChannels> m_inverted{};
    std::array<std::string, IoGroups::kChannels> m_special{};
};

class OutputTable {
public:
    static constexpr uint16_t kOutputBits = 20000;

    IoGroups& Groups() { return m_groups; }
    const IoGroups& Groups() const { return m_groups; }
    bool State(int output) const { return m_state[size_t(output)]; }
    ReadingAge Age() const { return m_age; }
    // Reads every output; false when the read failed or there is no connection. Without a
    // connection the states are kept as stale.
    bool Poll(CControllerLink& link);
    // Switches one output to the inverse of what the controller has.
    int Toggle(CControllerLink& link, int output);
    // Where the button of output j of the k-th chosen group goes.
    static void ButtonPlace(int k, int j, int& x, int& y) {
        x = 70 * k;
        y = 30 + 25 * j;
    }

private:
    IoGroups m_groups;
    ReadingAge m_age = ReadingAge::Unread;
    std::array<bool, IoGroups::kChannels> m_state{};
};
