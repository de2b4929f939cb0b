// The Manual pane's logic: six rows, each on an axis, showing its DPOS, jogging it while a
// button is held and moving it by a typed distance. Everything it sends is a BASIC line sent
// without waiting for its reply.
#pragma once

#include "panes/ReadingAge.h"

#include <array>
#include <string>

class CControllerLink;

class ManualControl {
public:
    static constexpr int kRows = 6;
    // Move types (MTYPE): idle, and the two directions of VMOVE.
    static constexpr int kIdle = 0;
    static constexpr int kForward = 10;
    static constexpr int kReverse = 11;

    struct Row {
        int axis = -1; // -1: none chosen (an axis the controller does not have)
        bool absolute = false;
        double shownDpos = 0;
        ReadingAge age = ReadingAge::Unread; // of shownDpos
    };

    // Refills the rows for a new connection (row i on axis i when it exists); nothing while
    // filled for the current connection. False without a connection (and filled is cleared,
    // the positions shown kept as stale).
    bool Fill(CControllerLink& link);
    bool Filled() const { return m_filled; }
    int AxisCount() const { return m_axisCount; }
    const Row& RowAt(int row) const { return m_rows[size_t(row)]; }
    // Another axis: its position is unread until the next poll.
    void ChooseAxis(int row, int axis);
    // The row's DPOS as shown: empty until read.
    std::string DposText(int row) const;
    void SetAbsolute(int row, bool absolute) { m_rows[size_t(row)].absolute = absolute; }

    // Reads DPOS of every axis; returns a bit per row whose shown value or age changed.
    unsigned PollDpos(CControllerLink& link);

    // The axis's move type, or a code (30000 for an empty reply).
    int MoveType(CControllerLink& link, int axis, int& type);
    // Left (direction -1) or Right (+1) pressed: starts a jog when the axis is idle or
    // already jogging. Returns true when the jog was sent.
    bool JogPress(CControllerLink& link, int row, int direction);
    // Released: stops the axis when it jogs.
    bool JogRelease(CControllerLink& link, int row);
    // Move: the distance as typed, MOVE or MOVEABS by the row's absolute flag.
    bool Move(CControllerLink& link, int row, const std::string& distance);

private:
    int ValidAxis(CControllerLink& link, int row);

    std::array<Row, kRows> m_rows{};
    bool m_filled = false;
    int m_axisCount = 0;
};
