// What the monitoring panes show and read: number formats, typed numbers, reply lists, the
// selection dialogs' texts, and the tables' cells.
#include "panes/AxisParamTable.h"
#include "panes/IoTables.h"
#include "panes/NumberText.h"
#include "panes/SelectionText.h"

#include <gtest/gtest.h>

TEST(PaneTextsTest, AxisValuesAndPositions) {
    // Whole values print without decimals and others with four. Values within a tiny distance of a
    // whole number, such as 1e-7 or 100.00000049, print as that whole number. A tiny negative
    // value prints as "0", never "-0".
    const std::pair<double, const char*> values[] = {
        {2.0, "2"},  {2.5, "2.5000"},       {-0.0000001, "0"},   {-3.0, "-3"},
        {1e-7, "0"}, {100.00000049, "100"}, {0.12345, "0.1235"}, {-7.25, "-7.2500"},
    };
    for (auto [value, text] : values)
        EXPECT_EQ(FormatAxisValue(value), text) << value;
    // Positions always have three decimals, rounded: 12.34567 becomes 12.346.
    EXPECT_EQ(FormatPosition(12.34567), "12.346");
    EXPECT_EQ(FormatPosition(100), "100.000");
}

TEST(PaneTextsTest, TypedNumbersAreWholeNumbersOrNothing) {
    // Leading and trailing blanks, a sign and an exponent are accepted. Text after the number,
    // hex, inf, nan, an overflowing 1e999 and a comma decimal all give nothing.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"100", 100.0},        {" -2.5 ", -2.5},        {"1e3", 1000.0},
        {"+4", 4.0},           {"abc", std::nullopt},   {"", std::nullopt},
        {"  ", std::nullopt},  {"12abc", std::nullopt}, {"0x10", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt},   {"1e999", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(ParseTypedNumber(text), expected) << '"' << text << '"';
}

TEST(PaneTextsTest, ReplyNumberLists) {
    struct Case {
        const char* reply;
        size_t most;
        std::vector<double> numbers;
    };
    // Numbers split on blanks and tabs, and stop at the limit ("most"), at a line break, or at the
    // first word that is not a number. A trailing CRLF on a single line does not count as a second
    // line.
    const Case cases[] = {
        {"0 100 -2.5\r\n", 256, {0, 100, -2.5}},
        {"  1\t2 3", 2, {1, 2}},
        {"1 2\n3", 256, {1, 2}},
        {"1 x 3", 256, {1}},
        {"ERROR", 256, {}},
        {"", 256, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumberList(c.reply, c.most), c.numbers) << c.reply;
}

TEST(PaneTextsTest, SelectionDialogItems) {
    EXPECT_EQ(AxisItemText("Axis", 3), "Axis3");
    // Each I/O group spans 16 numbers: group 1 is 16 to 31 and group 15 is 240 to 255.
    EXPECT_EQ(IoGroupText(1), "16-31");
    EXPECT_EQ(IoGroupText(15), "240-255");
    struct Case {
        std::vector<SelectionItem> items;
        int limit;
        const char* text;
    };
    // Checked numbers are listed in the order given, each followed by a space. The listing stops
    // at the first number at or beyond the limit, so 20 with limit 16 also drops the 1 that
    // follows it.
    const Case cases[] = {
        {{}, 0, ""}, // no axes read yet: empty
        {{{0, false}, {1, true}, {2, false}, {3, true}}, 4, "1 3 "},
        {{{0, true}, {20, true}, {1, true}}, 16, "0 "}, // stops at the first number beyond
        {{{100, true}, {255, true}}, 256, "100 255 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionFromItems(c.items, c.limit), c.text);
    // A stored "3 1 " opens with 1 and 3 checked and comes back ascending.
    std::vector<bool> flags = ReadSelectionText("3 1 ", 4);
    std::vector<SelectionItem> items;
    for (int i = 0; i < 4; ++i)
        items.push_back({i, flags[size_t(i)]});
    EXPECT_EQ(SelectionFromItems(items, 4), "1 3 ");
}

TEST(PaneTextsTest, AxisParameterTableCells) {
    AxisParamTable table;
    // The selection comes out sorted, and 999 is dropped. Column 0 holds the row names, and column
    // k shows the k-th selected axis.
    table.SetSelection("10 3 200 999 ");
    ASSERT_EQ(table.Axes(), (std::vector<int>{3, 10, 200}));
    EXPECT_EQ(table.ColumnTitle(1, "Axis"), "Axis3");
    EXPECT_EQ(table.ColumnTitle(3, "Axis"), "Axis200");
    const int speed = 4, idle = 17;
    EXPECT_EQ(table.CellText(speed, 0), "SPEED");
    EXPECT_EQ(table.CellText(28, 1), "Error");
    EXPECT_TRUE(table.Editable(speed, 1));
    EXPECT_FALSE(table.Editable(idle, 1)) << "IDLE is read-only";
    EXPECT_FALSE(table.Editable(speed, 0));
    EXPECT_EQ(table.CellText(speed, 1), "") << "nothing read yet, so no made-up 0";
    EXPECT_EQ(table.Age(speed, 3), ReadingAge::Unread);
    // Every axis of the reply is stored; a short reply leaves the others.
    std::string reply;
    // The reply carries 11 values, a * 10 + 0.5 for axes 0 to 10. Axis 3 gets 30.5, axis 10 gets
    // 100.5, and axis 0 is stored even though it is not selected.
    for (int a = 0; a < 11; ++a)
        reply += std::to_string(a * 10) + ".5 ";
    EXPECT_TRUE(table.StoreReply(speed, reply));
    EXPECT_EQ(table.CellText(speed, 1), "30.5000");
    EXPECT_EQ(table.CellText(speed, 2), "100.5000");
    EXPECT_EQ(table.Value(speed, 0), 0.5) << "stored though not shown";
    // A one-value reply updates axis 0 only, and axis 3 keeps 30.5. The identical reply a second
    // time reports no change.
    EXPECT_TRUE(table.StoreReply(speed, "7"));
    EXPECT_EQ(table.Value(speed, 0), 7);
    EXPECT_EQ(table.Value(speed, 3), 30.5);
    EXPECT_FALSE(table.StoreReply(speed, "7")) << "nothing changed";
    // A new selection shows what was read before.
    table.SetSelection("0 ");
    EXPECT_EQ(table.CellText(speed, 1), "7");
    // A lost link keeps the values read, as stale, and leaves unread rows empty; the next
    // reply makes the row live again even when its values did not change.
    EXPECT_TRUE(table.MarkLinkLost());
    EXPECT_FALSE(table.MarkLinkLost()) << "already stale";
    EXPECT_EQ(table.CellAge(speed, 1), ReadingAge::Stale);
    EXPECT_EQ(table.CellText(speed, 1), "7");
    // Axis 20 lies beyond the 11 values any reply carried, so it was never read and stays unread
    // rather than stale.
    EXPECT_EQ(table.Age(speed, 20), ReadingAge::Unread) << "past the axes of the replies";
    EXPECT_EQ(table.CellAge(idle, 1), ReadingAge::Unread);
    EXPECT_EQ(table.CellText(idle, 1), "");
    EXPECT_TRUE(table.StoreReply(speed, "7"));
    EXPECT_EQ(table.Age(speed, 0), ReadingAge::Live);
    EXPECT_EQ(table.Age(speed, 1), ReadingAge::Stale) << "not in the short reply";
}

TEST(PaneTextsTest, IoGroupRowsAndButtonPlaces) {
    IoGroups groups;
    // Each selected group adds 16 rows. Rows 0 to 15 are numbers 0 to 15 and rows 16 to 31 are
    // numbers 32 to 47. Row 32 has no number, so it gives -1, and its cell shows "Error".
    groups.SetSelection("0 2 ");
    EXPECT_EQ(groups.RowCount(), 32);
    EXPECT_EQ(groups.NumberAt(15), 15);
    EXPECT_EQ(groups.NumberAt(16), 32);
    EXPECT_EQ(groups.NumberAt(31), 47);
    EXPECT_EQ(groups.NumberAt(32), -1);
    InputTable inputs;
    inputs.Groups().SetSelection("0 2 ");
    EXPECT_EQ(inputs.CellText(16, 0), "32");
    EXPECT_EQ(inputs.CellText(32, 0), "Error");
    int x = 0, y = 0;
    OutputTable::ButtonPlace(1, 0, x, y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 30);
    groups.SetSelection("");
    EXPECT_EQ(groups.RowCount(), 0);
}
