/*
 * Drives the Manual pane's six rows over a controller link. Each row is tied to an axis, shows
 * that axis's DPOS and can jog or move it. Fill must succeed before the other link calls act: it
 * ties rows to axes once per connection, and when the link drops it turns live readings stale.
 * PollDpos reads every axis's DPOS in one register block and reports which rows changed. JogPress
 * and JogRelease first ask for the axis's move type through MoveType, then send VMOVE or CANCEL
 * without waiting for an acknowledgement, as Move does with MOVE or MOVEABS.
 */
#include "panes/ManualControl.h"

#include "controller/CControllerLink.h"
#include "panes/NumberText.h"

#include <cstdlib>
#include <cstring>

namespace {

// Timeout in milliseconds for each command sent without acknowledgement.
constexpr uint32_t kSendTimeoutMs = 500;
// First register of the DPOS block, where each axis takes two registers.
constexpr uint16_t kDposRegisters = 10000;

} // namespace

bool ManualControl::Fill(CControllerLink& link) {
    if (!link.IsConnected()) {
        m_filled = false;
        for (Row& row : m_rows)
            row.age = AfterLinkLost(row.age);
        return false;
    }
    if (m_filled)
        return true;
    // Rows are reset only on the first Fill of a connection; Row{} also clears the absolute flag,
    // the shown value and the age.
    m_filled = true;
    m_axisCount = link.AxisCount();
    for (int i = 0; i < kRows; ++i) {
        m_rows[size_t(i)] = Row{};
        // Row i goes to axis i when the controller has it, so with four axes rows 4 and 5 get -1.
        m_rows[size_t(i)].axis = i < m_axisCount ? i : -1;
    }
    return true;
}

void ManualControl::ChooseAxis(int row, int axis) {
    if (row < 0 || row >= kRows)
        return;
    m_rows[size_t(row)].axis = axis >= 0 && axis < m_axisCount ? axis : -1;
    m_rows[size_t(row)].age = ReadingAge::Unread;
}

std::string ManualControl::DposText(int row) const {
    const Row& r = m_rows[size_t(row)];
    return r.age == ReadingAge::Unread ? std::string() : FormatPosition(r.shownDpos);
}

unsigned ManualControl::PollDpos(CControllerLink& link) {
    if (!Fill(link))
        return 0;
    int n = link.AxisCount();
    if (n <= 0)
        return 0;
    std::vector<uint16_t> regs;
    if (link.ReadRegisters(kDposRegisters, uint16_t(2 * n), regs) != 0)
        return 0;
    unsigned changed = 0;
    for (int i = 0; i < kRows; ++i) {
        Row& row = m_rows[size_t(i)];
        if (row.axis < 0 || row.axis >= n)
            continue;
        // Axis a's value joins the low word at regs[2a] with the high word at regs[2a+1] and reads
        // the 32 bits as a float; axis 1 uses regs[2] and regs[3].
        uint32_t raw =
            uint32_t(regs[size_t(2 * row.axis)]) | uint32_t(regs[size_t(2 * row.axis + 1)]) << 16;
        float dpos;
        std::memcpy(&dpos, &raw, sizeof dpos);
        // An unread or stale row counts as changed even when its value equals the shown one, so
        // the pane redraws it as live; bit i marks row i.
        if (double(dpos) != row.shownDpos || row.age != ReadingAge::Live) {
            row.shownDpos = dpos;
            row.age = ReadingAge::Live;
            changed |= 1u << i;
        }
    }
    return changed;
}

int ManualControl::MoveType(CControllerLink& link, int axis, int& type) {
    CommandResult result =
        link.Execute("?MTYPE(" + std::to_string(axis) + ")", CommandUse::MoveType);
    if (!result.Ok())
        return result.code;
    const std::string& reply = result.reply;
    if (reply.empty())
        return TVL_ERR_EMPTY_REPLY;
    // atoi reads the leading integer of the reply, so a reply of "10" gives kForward.
    type = std::atoi(reply.c_str());
    return 0;
}

int ManualControl::ValidAxis(CControllerLink& link, int row) {
    if (row < 0 || row >= kRows || !Fill(link))
        return -1;
    int axis = m_rows[size_t(row)].axis;
    return axis >= 0 && axis < m_axisCount ? axis : -1; // the count read for this connection
}

bool ManualControl::JogPress(CControllerLink& link, int row, int direction) {
    int axis = ValidAxis(link, row);
    int type = -1;
    if (axis < 0 || MoveType(link, axis, type) != 0)
        return false;
    // An axis busy with another move is left alone.
    if (type != kIdle && type != kForward && type != kReverse)
        return false;
    // Any direction not below zero jogs forward, so 0 counts as Right.
    std::string command = std::string(direction < 0 ? "VMOVE(-1)" : "VMOVE(1)") + " AXIS(" +
                          std::to_string(axis) + ")";
    return link.ExecuteNoAck(command, kSendTimeoutMs) == 0;
}

bool ManualControl::JogRelease(CControllerLink& link, int row) {
    int axis = ValidAxis(link, row);
    int type = -1;
    if (axis < 0 || MoveType(link, axis, type) != 0)
        return false;
    if (type != kForward && type != kReverse)
        return false;
    return link.ExecuteNoAck("CANCEL AXIS(" + std::to_string(axis) + ")", kSendTimeoutMs) == 0;
}

bool ManualControl::Move(CControllerLink& link, int row, const std::string& distance) {
    int axis = ValidAxis(link, row);
    if (axis < 0)
        return false;
    std::string command = std::string(m_rows[size_t(row)].absolute ? "MOVEABS(" : "MOVE(") +
                          distance + ") AXIS(" + std::to_string(axis) + ")";
    return link.ExecuteNoAck(command, kSendTimeoutMs) == 0;
}
