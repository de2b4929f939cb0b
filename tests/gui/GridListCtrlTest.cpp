// The grid list and its in-place editor in a real window: how edits start and
// end, what the pane is told, type-ahead and the cells the list asks for.

#include "ui/CGridEdit.h"
#include "ui/CGridEvent.h"
#include "ui/CGridListCtrl.h"

#include "GuiTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// One end-edit or cell-click notification as the handlers saw it; clicks fill only row and column.
struct EditRecord {
    int row;
    int column;
    bool cancelled;
    std::string text;
};

// A window with a grid of three columns over `names`; column 1 is editable.
class GridFixture : public ::testing::Test {
public:
    // The frame holds the grid above a text control, which gives the focus somewhere else to go.
    // The Value column is right-aligned, which the double-click test checks on its editor.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(10, 10), wxSize(500, 300));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        grid = new CGridListCtrl(frame);
        other = new wxTextCtrl(frame, wxID_ANY);
        sizer->Add(grid, 1, wxEXPAND);
        sizer->Add(other, 0, wxEXPAND);
        frame->SetSizer(sizer);
        grid->AppendColumn("Name", wxLIST_FORMAT_LEFT, 120);
        grid->AppendColumn("Value", wxLIST_FORMAT_RIGHT, 120);
        grid->AppendColumn("Note", wxLIST_FORMAT_LEFT, 120);
        // The grid stores no cell text; every cell comes from this handler by row from names and
        // values, column 2 is always "A&B", only column 1 is editable, and rows past names are
        // left as the event gave them.
        grid->Bind(EVT_GRID_GETCELL, [this](CGridEvent& e) {
            ++cellRequests;
            GridCellInfo& cell = e.Cell();
            if (e.Row() >= static_cast<int>(names.size()))
                return;
            cell.text = e.Column() == 0   ? wxString(names[e.Row()])
                        : e.Column() == 1 ? wxString(values[e.Row()])
                                          : wxString("A&B");
            cell.editable = e.Column() == 1;
        });
        // BeginEdit's notice: it is counted, vetoed when vetoBegin is set, and given offeredText
        // when that is not empty.
        grid->Bind(EVT_GRID_BEGINEDIT, [this](CGridEvent& e) {
            ++begins;
            if (vetoBegin)
                e.Veto();
            if (!offeredText.empty())
                e.SetText(offeredText);
        });
        // Each end is recorded, and only an end that is not cancelled writes the text back into
        // values, which the next cell request returns.
        grid->Bind(EVT_GRID_ENDEDIT, [this](CGridEvent& e) {
            ends.push_back({e.Row(), e.Column(), e.IsCancelled(), e.Text().utf8_string()});
            if (!e.IsCancelled())
                values[e.Row()] = e.Text().utf8_string();
        });
        grid->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                   [this](wxListEvent& e) { activated.push_back(e.GetIndex()); });
        grid->Bind(EVT_GRID_CELLCLICK, [this](CGridEvent& e) {
            clicks.push_back({e.Row(), e.Column(), false, ""});
        });
        // The names are picked for type-ahead: two rows start with "b" in different case, and
        // "alpha" is first so searches can wrap to it.
        SetRows({"alpha", "Beta", "bravo", "charlie"});
        // Shown, raised, focused and pumped so the grid has its size before CellRect and the focus
        // tests use it.
        frame->Show();
        frame->Raise();
        grid->SetFocus();
        PumpEvents();
    }
    // Destroy is deferred; pumping lets the frame go before the next test builds its own.
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
    }
    // Every row's value is reset to "1", and the item count is set from names because the list
    // only knows how many rows to ask for.
    void SetRows(std::vector<std::string> rows) {
        names = std::move(rows);
        values.assign(names.size(), "1");
        grid->SetItemCount(static_cast<long>(names.size()));
        grid->Refresh();
    }
    // The centre of the cell's rectangle, so a mouse event lands inside that cell.
    wxPoint CellCentre(int row, int column) {
        wxRect r = grid->CellRect(row, column);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Mouse events go to EventWindow, the window the grid takes its mouse input from, and are
    // pumped so what they start has happened before the caller checks.
    void SendMouse(wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(grid->EventWindow());
        grid->EventWindow()->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }
    // The key code is set directly on the event, with no raw key data.
    static void SendKey(wxWindow* window, wxEventType type, int key) {
        wxKeyEvent event(type);
        event.m_keyCode = key;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }

    wxFrame* frame = nullptr;
    CGridListCtrl* grid = nullptr;
    wxTextCtrl* other = nullptr;
    std::vector<std::string> names;
    std::vector<std::string> values;
    // GETCELL calls since the last reset, used to show an empty list asks for none.
    int cellRequests = 0;
    int begins = 0;
    bool vetoBegin = false;
    std::string offeredText;
    std::vector<EditRecord> ends;
    std::vector<EditRecord> clicks;
    std::vector<long> activated;
};

// Each way of ending an edit must give exactly one end notification with the right text, and
// cancelling must leave the value alone.
TEST_F(GridFixture, EveryWayOfEndingAnEditNotifiesOnce) {
    struct Case {
        const char* name;
        std::function<void(GridFixture&, CGridEdit*)> end;
        bool cancelled;
    };
    const Case cases[] = {
        {"Enter", [](GridFixture&, CGridEdit* e) { SendKey(e, wxEVT_CHAR_HOOK, WXK_RETURN); },
         false},
        {"Escape", [](GridFixture&, CGridEdit* e) { SendKey(e, wxEVT_CHAR_HOOK, WXK_ESCAPE); },
         true},
        {"focus elsewhere",
         [](GridFixture& f, CGridEdit* e) {
             // The event names the window gaining the focus, so the editor sees the focus going
             // outside itself.
             wxFocusEvent lost(wxEVT_KILL_FOCUS, e->GetId());
             lost.SetEventObject(e);
             lost.SetWindow(f.other);
             e->GetEventHandler()->ProcessEvent(lost);
             PumpEvents();
         },
         false},
        {"scroll bar",
         [](GridFixture& f, CGridEdit*) {
             wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
             scroll.SetEventObject(f.grid->EventWindow());
             f.grid->EventWindow()->GetEventHandler()->ProcessEvent(scroll);
             PumpEvents();
         },
         false},
        {"mouse wheel",
         [](GridFixture& f, CGridEdit*) { f.SendMouse(wxEVT_MOUSEWHEEL, f.CellCentre(0, 0)); },
         false},
        {"another edit begins", [](GridFixture& f, CGridEdit*) { f.grid->BeginEdit(3, 1); }, false},
        {"EndEdit", [](GridFixture& f, CGridEdit*) { f.grid->EndEdit(); }, false},
    };
    // ends and row 2's value are reset per case, so each case starts editing "1" and types "42".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends.clear();
        values[2] = "1";
        CGridEdit* editor = grid->BeginEdit(2, 1);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetValue(), "1");
        editor->SetValue("42");
        c.end(*this, editor);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].row, 2);
        EXPECT_EQ(ends[0].column, 1);
        EXPECT_EQ(ends[0].cancelled, c.cancelled);
        // A cancelled end carries no text.
        EXPECT_EQ(ends[0].text, c.cancelled ? "" : "42");
        EXPECT_EQ(values[2], c.cancelled ? "1" : "42");
        // "another edit begins" leaves the editor of row 3 open, so it is closed here and pumped
        // away before the next case.
        if (grid->ActiveEditor())
            grid->ActiveEditor()->End(true);
        PumpEvents();
        EXPECT_EQ(grid->ActiveEditor(), nullptr);
    }
}

// A double click on column 1 edits it unless the pane vetoes it; on a cell that is not editable
// the row is activated and no edit is asked for.
TEST_F(GridFixture, DoubleClickEditsOnlyEditableCellsThePaneAccepts) {
    struct Case {
        const char* name;
        int column;
        bool veto;
        int expectedBegins;
        bool opens;
        bool activates; // the row is opened instead
    };
    const Case cases[] = {
        {"editable cell", 1, false, 1, true, false},
        {"cell not editable", 0, false, 0, false, true},
        {"pane refuses", 1, true, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begins = 0;
        activated.clear();
        vetoBegin = c.veto;
        SendMouse(wxEVT_LEFT_DCLICK, CellCentre(1, c.column));
        EXPECT_EQ(begins, c.expectedBegins);
        EXPECT_EQ(activated, c.activates ? std::vector<long>{1} : std::vector<long>{});
        CGridEdit* editor = grid->ActiveEditor();
        EXPECT_EQ(editor != nullptr, c.opens);
        if (editor) {
            EXPECT_EQ(editor->Row(), 1);
            EXPECT_EQ(editor->Column(), c.column);
            EXPECT_TRUE(editor->HasFlag(wxTE_RIGHT)); // the column is right-aligned
            editor->End(true);
        }
        PumpEvents();
    }
    // Of the three cases only the editable cell opened an editor, so one end notification in all.
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(GridFixture, EditsThatCannotStartOpenNothingAndAskNothing) {
    // Column 2 is made 4 pixels wide for the narrow case.
    grid->SetColumnWidth(2, 4);
    grid->Bind(EVT_GRID_GETCELL, [](CGridEvent& e) {
        e.Skip();
        if (e.Column() == 2)
            e.Cell().editable = true; // editable but too narrow
    });
    struct Case {
        int row;
        int column;
    };
    // Row -1, row 4 past the four rows, column 3 past the three columns, the narrow column 2 and
    // column 0 that is not editable each give no editor.
    for (Case c : {Case{-1, 1}, Case{4, 1}, Case{0, 3}, Case{0, 2}, Case{0, 0}}) {
        EXPECT_EQ(grid->BeginEdit(c.row, c.column), nullptr) << c.row << "," << c.column;
    }
    // None of them got as far as asking the pane, so no begin or end notice was sent.
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(ends.empty());
}

// The pane's offered text replaces the cell text, with the insertion point at 3, the end of "7.5";
// text passed by the caller wins over it.
TEST_F(GridFixture, StartingTextComesFromThePaneOrTheCaller) {
    offeredText = "7.5";
    CGridEdit* editor = grid->BeginEdit(0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetValue(), "7.5");
    EXPECT_EQ(editor->GetInsertionPoint(), 3);
    wxString typed = "9";
    editor = grid->BeginEdit(1, 1, &typed);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetValue(), "9");
    // The first editor was closed keeping its text when the second opened.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].text, "7.5");
    editor->End(true);
    PumpEvents();
}

// GetItemText goes through the same GETCELL handler, so the "&" comes back as it is.
TEST_F(GridFixture, DisplayTextIsTheCellTextWithAmpersands) {
    EXPECT_EQ(grid->GetItemText(0, 2), "A&B");
    EXPECT_EQ(grid->GetItemText(3, 0), "charlie");
    values[3] = "new";
    EXPECT_EQ(grid->GetItemText(3, 1), "new"); // nothing is stored in the list
}

// Each step's time is in milliseconds: letters within a short time build one prefix, the same
// letter again moves to the next match, and after a long pause the prefix starts over.
TEST_F(GridFixture, TypingSelectsTheNextRowStartingWithTheLetters) {
    struct Step {
        char c;
        long long ms;
        int expected;
    };
    const Step steps[] = {
        {'b', 10000, 1},                  // "Beta", case ignored
        {'b', 10100, 2},                  // same letter again: the next one, "bravo"
        {'b', 10200, 1},                  // wraps round to "Beta"
        {'c', 20000, 3},                  // after a pause a new prefix
        {'a', 30000, 0},                  // wraps from the last row to the first
        {'l', 30100, 0},                  // "al" still "alpha"
        {'z', 40000, 0},                  // no match leaves the selection
        {'B', 50000, 1}, {'r', 50100, 2}, // "Br" finds "bravo"
    };
    for (const Step& s : steps) {
        grid->TypeAhead(s.c, s.ms);
        EXPECT_EQ(grid->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), s.expected)
            << "after '" << s.c << "' at " << s.ms;
    }
    // A real key press goes the same way.
    SendKey(grid->EventWindow(), wxEVT_CHAR, 'C');
    EXPECT_EQ(grid->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 3);
}

// A press and release on one cell give a single click naming that cell.
TEST_F(GridFixture, ClickOnACellTellsThePaneWhichCell) {
    SendMouse(wxEVT_LEFT_DOWN, CellCentre(2, 2));
    SendMouse(wxEVT_LEFT_UP, CellCentre(2, 2));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].row, 2);
    EXPECT_EQ(clicks[0].column, 2);
}

// GetCell marks every column of the selected row, but only while the grid has the focus.
TEST_F(GridFixture, ACellIsSelectedOnlyWhileItsListHasTheFocus) {
    grid->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    grid->SetFocus();
    PumpEvents();
    EXPECT_TRUE(grid->GetCell(1, 0).selected);
    EXPECT_TRUE(grid->GetCell(1, 2).selected); // the full row
    EXPECT_FALSE(grid->GetCell(0, 0).selected);
    other->SetFocus();
    PumpEvents();
    EXPECT_FALSE(grid->GetCell(1, 0).selected);
}

// Column -1 is a right click beside the columns; the point reported is the mouse's screen
// position.
TEST_F(GridFixture, ARightClickOnTheHeaderTellsTheColumnAndWhere) {
    std::vector<std::pair<int, wxPoint>> clicked;
    grid->Bind(EVT_GRID_HEADERRCLICK, [&](CGridEvent& e) {
        clicked.push_back({e.Column(), e.ScreenPoint()});
    });
    for (int column : {1, -1}) {
        wxListEvent event(wxEVT_LIST_COL_RIGHT_CLICK, grid->GetId());
        event.SetEventObject(grid);
        event.m_col = column;
        grid->GetEventHandler()->ProcessEvent(event);
    }
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0].first, 1);
    EXPECT_EQ(clicked[1].first, -1); // beside the columns
    EXPECT_EQ(clicked[0].second, wxGetMousePosition());
}

// With no rows, painting asks for no cells, and a double click opens nothing and asks nothing.
TEST_F(GridFixture, AnEmptyListAsksForNoCells) {
    SetRows({});
    cellRequests = 0;
    grid->Refresh();
    grid->Update();
    PumpEvents();
    EXPECT_EQ(cellRequests, 0);
    SendMouse(wxEVT_LEFT_DCLICK, wxPoint(20, 10));
    EXPECT_EQ(grid->ActiveEditor(), nullptr);
    EXPECT_EQ(cellRequests, 0);
}

} // namespace
