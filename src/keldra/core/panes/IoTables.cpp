/*
 * IoGroups turns the chosen groups into rows of 16 IO numbers. InputTable loads the invert flags,
 * the states and the special uses once per connection, and after that each Poll reads only the
 * state bits. OutputTable reads all 256 output bits per Poll. Its Toggle reads and writes one bit
 * at address 20000 + output.
 */
#include "panes/IoTables.h"

#include "controller/CControllerLink.h"
#include "panes/NumberText.h"
#include "panes/SelectionText.h"

namespace {

// Bit n is stored in byte n / 8, least significant bit first: for n = 10 that is byte 1, shifted
// right by 2.
bool Bit(const std::vector<uint8_t>& bits, int n) {
    return (bits[size_t(n / 8)] >> (n % 8)) & 1;
}

} // namespace

void IoGroups::SetSelection(std::string_view text) {
    m_chosen = ReadSelectionText(text, kGroups);
    m_list.clear();
    for (int g = 0; g < kGroups; ++g)
        if (m_chosen[size_t(g)])
            m_list.push_back(g);
}

int IoGroups::NumberAt(int row) const {
    if (row < 0 || row >= RowCount())
        return -1;
    // Row / 16 selects the chosen group. With groups {2, 5}, row 17 is 16 * 5 + 1 = 81.
    return 16 * m_list[size_t(row / 16)] + row % 16;
}

void InputTable::Load(CControllerLink& link) {
    if (!link.IsConnected())
        return;
    // m_loaded is set before any query, so a Load that fails is not retried each tick. Only a lost
    // connection clears the flag again in Poll.
    m_loaded = true;
    m_age = ReadingAge::Unread;
    m_state.fill(false);
    m_inverted.fill(false);
    bool failed = false;
    for (int g : m_groups.List()) {
        for (int half = 0; half < 2 && !failed; ++half) {
            int base = 16 * g + 8 * half;
            std::string command = "?";
            for (int i = 0; i < 8; ++i)
                command += (i ? ",invert_in(" : "invert_in(") + std::to_string(base + i) + ")";
            CommandResult result = link.Execute(command, CommandUse::IoQuery);
            if (!result.Ok()) {
                failed = true; // the rest keep no inversion
                break;
            }
            std::vector<double> flags = ParseNumberList(result.reply, 8);
            for (size_t i = 0; i < flags.size(); ++i)
                m_inverted[size_t(base) + i] = int(flags[i]) != 0;
        }
        if (failed)
            break;
    }
    bool unused = false;
    ReadStates(link, unused);
    for (std::string& s : m_special)
        s.clear();
    static const char* const kUses[] = {"alm", "fwd", "rev", "datum", "fhold"};
    for (const char* use : kUses) {
        CommandResult result = link.Execute(std::string("?*") + use + "_in", CommandUse::IoQuery);
        if (!result.Ok())
            continue;
        // Each reply lists one input number per axis. An input v in 0..255 gets, for example,
        // "fwd(3) " appended, and values outside that range are skipped.
        std::vector<double> inputs = ParseNumberList(result.reply, 256);
        for (size_t axis = 0; axis < inputs.size(); ++axis) {
            int v = int(inputs[axis]);
            if (v >= 0 && v < IoGroups::kChannels)
                m_special[size_t(v)] += std::string(use) + "(" + std::to_string(axis) + ") ";
        }
    }
}

bool InputTable::ReadStates(CControllerLink& link, bool& shownChanged) {
    std::vector<uint8_t> bits;
    // When the read fails, the states and the age stay as they were.
    if (link.ReadBits(kInputBits, IoGroups::kChannels, bits) != 0)
        return false;
    if (m_age != ReadingAge::Live) {
        m_age = ReadingAge::Live;
        shownChanged = true;
    }
    // The image holds the raw inputs; the state shown is after the input's inversion.
    for (int n = 0; n < IoGroups::kChannels; ++n) {
        // Comparing with != acts as an exclusive or: an inverted input shows On when its raw bit
        // is 0.
        bool on = Bit(bits, n) != m_inverted[size_t(n)];
        if (on != m_state[size_t(n)]) {
            m_state[size_t(n)] = on;
            // A change outside the chosen groups is stored, but it does not ask for a redraw.
            if (m_groups.Chosen(n / 16))
                shownChanged = true;
        }
    }
    return true;
}

bool InputTable::Poll(CControllerLink& link) {
    if (!link.IsConnected()) {
        m_loaded = false;
        ReadingAge before = m_age;
        m_age = AfterLinkLost(m_age);
        // The result is true only when AfterLinkLost changed the age.
        return m_age != before;
    }
    bool changed = false;
    if (!m_loaded) {
        Load(link);
        // A fresh load counts as a change even when no state differs.
        changed = true;
    }
    ReadStates(link, changed);
    return changed;
}

std::string InputTable::CellText(int row, int column) const {
    int n = m_groups.NumberAt(row);
    if (n < 0)
        return "Error";
    if (column == 0)
        return std::to_string(n);
    // While the age is Unread, the number column still shows and the value columns stay empty.
    if (m_age == ReadingAge::Unread)
        return {};
    switch (column) {
    case 1:
        return m_state[size_t(n)] ? "On" : "Off";
    case 2:
        return m_inverted[size_t(n)] ? "On" : "Off";
    case 3:
        return m_special[size_t(n)];
    default:
        return {};
    }
}

bool OutputTable::Poll(CControllerLink& link) {
    if (!link.IsConnected()) {
        m_age = AfterLinkLost(m_age);
        // The result is false here even when the age just changed.
        return false;
    }
    std::vector<uint8_t> bits;
    if (link.ReadBits(kOutputBits, IoGroups::kChannels, bits) != 0)
        return false;
    for (int n = 0; n < IoGroups::kChannels; ++n)
        m_state[size_t(n)] = Bit(bits, n);
    m_age = ReadingAge::Live;
    return true;
}

int OutputTable::Toggle(CControllerLink& link, int output) {
    if (output < 0 || output >= IoGroups::kChannels)
        return TVL_ERR_BAD_ARGUMENT;
    std::vector<uint8_t> bit;
    uint16_t address = uint16_t(kOutputBits + output);
    if (int code = link.ReadBits(address, 1, bit); code != 0)
        return code;
    // The new value is the inverse of the bit just read from the controller, not of the cached
    // m_state.
    bit[0] = (bit[0] & 1) ? 0 : 1;
    int code = link.WriteBits(address, 1, bit);
    // The cached state changes only when the write succeeded.
    if (code == 0)
        m_state[size_t(output)] = bit[0] != 0;
    return code;
}
