// The Axis Parameters pane's table: 28 axis parameters (rows) of the chosen axes (columns),
// polled one row per tick, writable cells sent as assignments.
#pragma once

#include "panes/ReadingAge.h"

#include <string>
#include <string_view>
#include <vector>

class CControllerLink;

class AxisParamTable {
public:
    static constexpr int kRows = 28;
    static constexpr int kMaxAxes = 256;
    // Firmware from this date on answers parameter polls outside the command task.
    static constexpr unsigned kDirectPollDate = 20130901;

    AxisParamTable();

    // The chosen axes from a selection text ("0 3 10 "); values already read stay.
    void SetSelection(std::string_view text);
    const std::vector<int>& Axes() const { return m_axes; }
    int ColumnCount() const { return 1 + int(m_axes.size()); }
    // Column c >= 1: axisWord followed by the axis number (Axis3); column 0 has no title.
    std::string ColumnTitle(int column, const std::string& axisWord) const;
    // A value cell is empty until its value was read (or written).
    std::string CellText(int row, int column) const;
    ReadingAge Age(int row, int axis) const { return m_ages[size_t(row) * kMaxAxes + axis]; }
    // The age of a shown cell (Unread outside the value columns).
    ReadingAge CellAge(int row, int column) const;
    bool Editable(int row, int column) const;
    double Value(int row, int axis) const { return m_values[size_t(row) * kMaxAxes + axis]; }

    // One timer tick: polls the next row; true when a shown value of it changed (the row to
    // redraw is then LastPolledRow()).
    bool PollNext(CControllerLink& link);
    int LastPolledRow() const { return m_lastRow; }
    // Stores a poll reply of a row; true when a value changed or one was not live.
    bool StoreReply(int row, std::string_view reply);
    // The link is gone: the values read so far stay, as stale. True when one was live.
    bool MarkLinkLost();

    // The end of an edit: the text must be a number, which is sent as NAME(axis)=value. 0 on
    // success (the value is stored), else a code; message says why for the user.
    int CommitEdit(CControllerLink& link, int row, int column, std::string_view text,
                   std::string& message);

private:
    std::vector<double> m_values;   // kRows x kMaxAxes
    std::vector<ReadingAge> m_ages; // as m_values
    std::vector<int> m_axes;
    int m_pollRow = 0;
    int m_lastRow = 0;
};
