#pragma once
// The terminal's history of typed commands: the last 20, entry 0 the newest,
// walked with the Up and Down keys.

#include <array>
#include <string>

class CommandHistory {
public:
    static constexpr int kSize = 20;

    // A command that differs from the newest entry (without regard to case)
    // becomes entry 0; the oldest entry drops out. The position returns to 0.
    void Add(const std::string& command);
    // Up: the entry before the current one, when there is one; false otherwise.
    bool Older(std::string& command);
    // Down: the entry after the current one, when the position is above 0.
    bool Newer(std::string& command);

    const std::string& Entry(int index) const { return m_entries[index]; }
    int Position() const { return m_position; }

private:
    std::array<std::string, kSize> m_entries;
    int m_position = 0;
};
