/*
 * Keeps typed commands in a fixed array that Add shifts down by one. m_position is the entry last
 * recalled by Older or Newer, and Add sets it back to 0.
 */
#include "panes/CommandHistory.h"

#include "common/TextUtil.h"

void CommandHistory::Add(const std::string& command) {
    if (TextUtil::EqualNoCase(command, m_entries[0]))
        return;
    for (int i = kSize - 1; i > 0; --i)
        m_entries[i] = std::move(m_entries[i - 1]);
    m_entries[0] = command;
    m_position = 0;
}

bool CommandHistory::Older(std::string& command) {
    // Up stops at the first empty entry. Because Add leaves the position at 0, the first Up after
    // it yields entry 1.
    if (m_position >= kSize - 1 || m_entries[m_position + 1].empty())
        return false;
    command = m_entries[++m_position];
    return true;
}

bool CommandHistory::Newer(std::string& command) {
    if (m_position <= 0)
        return false;
    command = m_entries[--m_position];
    return true;
}
