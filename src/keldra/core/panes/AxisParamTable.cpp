/*
 * Holds every parameter value and its age in flat arrays indexed row * kMaxAxes + axis, so values
 * of axes outside the selection are kept and can be shown again. The selection only maps value
 * columns 1..n to axis numbers; column 0 shows the parameter name. PollNext queries one row per
 * call, cycling through all rows, and hands the numeric reply to StoreReply. CommitEdit sends one
 * assignment and, once the controller accepts it, stores the value as live without reading it
 * back.
 */
#include "panes/AxisParamTable.h"

#include "controller/CControllerLink.h"
#include "panes/NumberText.h"
#include "panes/SelectionText.h"
#include "tvbasic/AxisParams.h"

#include <cstdio>

// Both arrays hold 28 * 256 = 7168 entries, starting at 0.0 and Unread.
AxisParamTable::AxisParamTable()
    : m_values(size_t(kRows) * kMaxAxes, 0.0),
      m_ages(size_t(kRows) * kMaxAxes, ReadingAge::Unread) {}

void AxisParamTable::SetSelection(std::string_view text) {
    std::vector<bool> chosen = ReadSelectionText(text, kMaxAxes);
    m_axes.clear();
    // The axes are pushed in ascending order, and the value arrays are not touched, so reselecting
    // an axis shows its old reading again.
    for (int a = 0; a < kMaxAxes; ++a)
        if (chosen[size_t(a)])
            m_axes.push_back(a);
}

std::string AxisParamTable::ColumnTitle(int column, const std::string& axisWord) const {
    if (column < 1 || column > int(m_axes.size()))
        return {};
    // Column c shows m_axes[c - 1]: with the selection "0 3 10", column 2 is axisWord + "3".
    return axisWord + std::to_string(m_axes[size_t(column - 1)]);
}

std::string AxisParamTable::CellText(int row, int column) const {
    if (row < 0 || row >= kRows)
        return "Error";
    if (column == 0)
        return tvbasic::AxisParamAt(row).name;
    // CellAge gives Unread for any column outside 1..m_axes.size(), so only a real value column
    // reaches the index below.
    if (CellAge(row, column) == ReadingAge::Unread)
        return {};
    return FormatAxisValue(Value(row, m_axes[size_t(column - 1)]));
}

ReadingAge AxisParamTable::CellAge(int row, int column) const {
    if (row < 0 || row >= kRows || column < 1 || column > int(m_axes.size()))
        return ReadingAge::Unread;
    return Age(row, m_axes[size_t(column - 1)]);
}

bool AxisParamTable::Editable(int row, int column) const {
    return row >= 0 && row < kRows && column >= 1 && column <= int(m_axes.size()) &&
           tvbasic::AxisParamAt(row).writable;
}

bool AxisParamTable::StoreReply(int row, std::string_view reply) {
    if (row < 0 || row >= kRows)
        return false;
    bool changed = false;
    std::vector<double> numbers = ParseNumberList(reply, kMaxAxes);
    // The i-th number of the reply is stored for axis i, whether or not that axis is chosen.
    for (size_t axis = 0; axis < numbers.size(); ++axis) {
        double& stored = m_values[size_t(row) * kMaxAxes + axis];
        ReadingAge& age = m_ages[size_t(row) * kMaxAxes + axis];
        // An equal value still counts as a change when its age was not Live, so a stale or unread
        // cell redraws once it turns live.
        if (stored != numbers[axis] || age != ReadingAge::Live) {
            stored = numbers[axis];
            age = ReadingAge::Live;
            changed = true;
        }
    }
    return changed;
}

bool AxisParamTable::MarkLinkLost() {
    bool changed = false;
    for (ReadingAge& age : m_ages) {
        // The check comes before the age is replaced, so the result is true when any entry was
        // Live before the loss.
        changed = changed || age == ReadingAge::Live;
        age = AfterLinkLost(age);
    }
    return changed;
}

bool AxisParamTable::PollNext(CControllerLink& link) {
    if (!link.IsConnected())
        return false;
    // After the last row (27), the next call polls row 0. m_lastRow is set even when the poll then
    // fails.
    if (m_pollRow >= kRows)
        m_pollRow = 0;
    int row = m_pollRow++;
    m_lastRow = row;
    std::string command = std::string("?*") + tvbasic::AxisParamAt(row).name;
    CommandResult result = link.FirmwareDate() >= kDirectPollDate
                               ? link.DirectQuery(command, CommandUse::Poll)
                               : link.Execute(command, CommandUse::Poll);
    const std::string& reply = result.reply;
    // A reply that does not start with a digit or '-' is not parsed and changes nothing.
    if (!result.Ok() || reply.empty() || !((reply[0] >= '0' && reply[0] <= '9') || reply[0] == '-'))
        return false;
    return StoreReply(row, reply);
}

int AxisParamTable::CommitEdit(CControllerLink& link, int row, int column, std::string_view text,
                               std::string& message) {
    message.clear();
    if (!Editable(row, column) || !link.IsConnected())
        return TVL_ERR_BAD_ARGUMENT;
    // A typed word is not a value: sending it as 0 would stop a real axis (SPEED=0).
    std::optional<double> value = ParseTypedNumber(text);
    if (!value) {
        message = "Not a number: " + std::string(text);
        return TVL_ERR_BAD_ARGUMENT;
    }
    // The command carries the axis number, not the column: with axes {0, 3}, column 2 sends
    // NAME(3)=1.500000, because %f writes six decimals.
    int axis = m_axes[size_t(column - 1)];
    char command[160];
    std::snprintf(command, sizeof command, "%s(%d)=%f", tvbasic::AxisParamAt(row).name, axis,
                  *value);
    CommandResult result = link.Execute(command, CommandUse::Setting);
    // On refusal, the stored value and its age stay as they were.
    if (!result.Ok()) {
        message = result.refusal;
        return result.code;
    }
    m_values[size_t(row) * kMaxAxes + axis] = *value;
    m_ages[size_t(row) * kMaxAxes + axis] = ReadingAge::Live;
    return 0;
}
