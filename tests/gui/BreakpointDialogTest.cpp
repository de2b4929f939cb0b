// The Debug menu's breakpoint commands in the running IDE: Kill All, and the
// Edit Breakpoints dialog run from its command (check boxes, Remove, the
// Delete key, Edit Code, conditions kept or refused by the controller).
#include "EditorFixture.h"

#include "FakeTvl.h"
#include "debugger/CBreakpointCommands.h"
#include "debugger/CEditBreakpointsDlg.h"

#include <wx/checklst.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

using Lines = std::vector<std::pair<int, int>>;

// Opens the twelve-line project for each test and clears its breakpoints on the way in and out,
// since closing a project keeps them.
class BreakpointDialogTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        view = OpenTwelveLineProject();
        ASSERT_NE(view, nullptr);
        Project().ClearBreakpoints();
    }
    void TearDown() override {
        // Closing a project keeps its breakpoints: none is left for the next test.
        Project().ClearBreakpoints();
        EditorFixture::TearDown();
    }
    static CProject& Project() { return wxGetApp().Project(); }
    static CMainFrame* Frame() { return wxGetApp().MainFrame(); }
    // Sends the update-UI event through the frame's own handler. A command that no handler set
    // counts as enabled.
    static bool FrameEnabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(Frame());
        Frame()->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    // Dispatches the menu command synchronously, as if chosen from the menu; a modal dialog it
    // opens keeps this call waiting until the dialog closes.
    static void FrameCommand(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(Frame());
        Frame()->GetEventHandler()->ProcessEvent(event);
    }
    // An enabled breakpoint on line 2 and a disabled one on line 6, with their symbols.
    void TwoBreakpoints() {
        // Adds two breakpoints, turns the second one off, then redraws the markers so Symbols can
        // read them back from the view.
        Project().AddBreakpoint(dir.File("main.bas"), 2);
        Project().AddBreakpoint(dir.File("main.bas"), 6);
        Project().SetBreakpointEnabled(dir.File("main.bas"), 6, false);
        view->ShowBreakpointMarkers();
    }
    // Gives the fake spec two task slots, points the link at FakeTvl, connects and enters a debug
    // session; from then on, breakpoint changes reach the fake and are recorded in tvl.calls.
    void Debug() {
        tvl.specRecord.taskSlots = 2;
        wxGetApp().Link().SetApi(FakeTvl::Api());
        ASSERT_EQ(wxGetApp().Link().OpenEth("127.0.0.1:5503"), 0);
        ASSERT_TRUE(wxGetApp().Session().Enter());
    }
    // The running dialog until OK or Cancel closed it.
    static CEditBreakpointsDlg* OpenDialog() {
        // Returns null both when no dialog exists and when it is no longer shown, so a closed
        // dialog reads as null.
        CEditBreakpointsDlg* dialog = Frame()->BreakpointCommands().EditDialog();
        return dialog && dialog->IsShown() ? dialog : nullptr;
    }
    // Sends the click through the control's own handler, as a real button press would.
    static void Press(wxDialog* dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }
    // Runs Edit Breakpoints; act works in the open dialog and must close it.
    // True when act ran.
    bool EditBreakpoints(std::function<void(CEditBreakpointsDlg&)> act) {
        // The act must be queued with CallAfter before the command, because FrameCommand blocks in
        // the modal dialog. The queued call then runs inside that dialog's event loop. ran stays
        // false when no dialog was showing at that time.
        bool ran = false;
        wxTheApp->CallAfter([&] {
            CEditBreakpointsDlg* dialog = OpenDialog();
            if (!dialog)
                return; // the test fails below; nothing to close
            ran = true;
            act(*dialog);
            // A dialog act left open is closed, so that the test goes on.
            if (OpenDialog() == dialog)
                dialog->EndModal(wxID_CANCEL);
        });
        FrameCommand(ID_BREAK_EDIT);
        return ran;
    }

    FakeTvl tvl;
    CSourceView* view = nullptr;
};

TEST_F(BreakpointDialogTest, KillAllIsEnabledByABreakpointAndClearsEverySymbol) {
    // With no breakpoint, Kill All is disabled while Edit Breakpoints stays enabled.
    EXPECT_FALSE(FrameEnabled(ID_BREAK_KILL_ALL));
    EXPECT_TRUE(FrameEnabled(ID_BREAK_EDIT));
    TwoBreakpoints();
    EXPECT_TRUE(FrameEnabled(ID_BREAK_KILL_ALL));
    Debug();
    // The earlier calls are dropped, so only Kill All's calls are compared: exactly one
    // BreakClear.
    tvl.calls.clear();
    FrameCommand(ID_BREAK_KILL_ALL);
    EXPECT_EQ(Breakpoints("main.bas"), Lines{});
    EXPECT_EQ(Symbols(view), Lines{});
    EXPECT_EQ(tvl.calls, std::vector<std::string>{"BreakClear"});
    EXPECT_FALSE(FrameEnabled(ID_BREAK_KILL_ALL));
}

TEST_F(BreakpointDialogTest, TheDialogListsTheBreakpointsAndOkOrCancelDecide) {
    TwoBreakpoints();
    struct Case {
        const char* name;
        std::function<void(CEditBreakpointsDlg&)> act;
        Lines after;
    };
    // The cases run in order on the same breakpoints, so each starts from the one before. The
    // second case starts with both off, and the third deletes row 1 of those two.
    const Case cases[] = {
        {"unchecked, then OK disables",
         [](CEditBreakpointsDlg& d) {
             d.List()->Check(0, false);
             // Check does not send the toggle event by itself, so the test sends it for row 0.
             wxCommandEvent toggled(wxEVT_CHECKLISTBOX, d.List()->GetId());
             toggled.SetInt(0);
             toggled.SetEventObject(d.List());
             d.List()->GetEventHandler()->ProcessEvent(toggled);
             Press(&d, wxID_OK);
         },
         {{2, 0}, {6, 0}}},
        {"checked, then Cancel keeps",
         [](CEditBreakpointsDlg& d) {
             d.List()->Check(0, true);
             wxCommandEvent toggled(wxEVT_CHECKLISTBOX, d.List()->GetId());
             toggled.SetInt(0);
             d.List()->GetEventHandler()->ProcessEvent(toggled);
             Press(&d, wxID_CANCEL);
         },
         {{2, 0}, {6, 0}}},
        {"the Delete key removes the selected one",
         [](CEditBreakpointsDlg& d) {
             d.Select(1);
             wxKeyEvent key(wxEVT_KEY_DOWN);
             key.m_keyCode = WXK_DELETE;
             key.SetEventObject(d.List());
             d.List()->GetEventHandler()->ProcessEvent(key);
             // The row leaves the list at once, before OK applies the change.
             EXPECT_EQ(d.List()->GetCount(), 1u);
             Press(&d, wxID_OK);
         },
         {{2, 0}}},
        {"Remove All",
         [](CEditBreakpointsDlg& d) {
             Press(&d, CEditBreakpointsDlg::kRemoveAllId);
             EXPECT_TRUE(d.List()->IsEmpty());
             Press(&d, wxID_OK);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(EditBreakpoints(c.act));
        EXPECT_EQ(Breakpoints("main.bas"), c.after);
        EXPECT_EQ(Symbols(view), c.after);
    }
}

TEST_F(BreakpointDialogTest, TheSelectionShowsItsPathAndEditCodeGoesThere) {
    TwoBreakpoints();
    Caret(view, 0);
    EXPECT_TRUE(EditBreakpoints([&](CEditBreakpointsDlg& d) {
        ASSERT_EQ(d.List()->GetCount(), 2u);
        EXPECT_EQ(d.List()->GetString(1).utf8_string(), "main.bas,line:7");
        EXPECT_TRUE(d.PathText()->GetValue().empty());
        d.Select(1);
        EXPECT_EQ(d.PathText()->GetValue().utf8_string(), dir.File("main.bas") + ",line:7");
        Press(&d, CEditBreakpointsDlg::kEditCodeId);
        EXPECT_EQ(OpenDialog(), nullptr) << "closed as by OK";
    }));
    EXPECT_EQ(view->CaretLine(), 6);

    // A file that cannot be opened: the dialog says so and stays, and the
    // window in front keeps its menus.
    Project().AddBreakpoint(dir.File("gone.bas"), 1);
    MessageRecorder messages;
    EXPECT_TRUE(EditBreakpoints([&](CEditBreakpointsDlg& d) {
        d.Select(2);
        Press(&d, CEditBreakpointsDlg::kEditCodeId);
        EXPECT_EQ(OpenDialog(), &d);
        Press(&d, wxID_CANCEL);
    }));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(), "Open file failed.");
    // Idle processing runs here, so a menu bar attached twice would fail the test now rather than
    // later.
    PumpEvents(); // idle time: a menu bar attached twice would fail the test here
}

TEST_F(BreakpointDialogTest, AConditionIsKeptAndTheControllersRefusalKeepsTheDialogOpen) {
    TwoBreakpoints();
    // Selects the row, types the condition, then sets the hit count and sends the spin event by
    // hand, since SetValue does not send it.
    auto setCondition = [](CEditBreakpointsDlg& d, int row, const char* condition, int hits) {
        d.Select(row);
        d.Condition()->SetValue(condition); // as typed: the copy follows
        d.HitCount()->SetValue(hits);
        wxCommandEvent spun(wxEVT_SPINCTRL, d.HitCount()->GetId());
        spun.SetEventObject(d.HitCount());
        d.HitCount()->GetEventHandler()->ProcessEvent(spun);
    };
    EXPECT_TRUE(EditBreakpoints([&](CEditBreakpointsDlg& d) {
        setCondition(d, 0, "a3 > 2", 5);
        // Moving between rows shows each row's own condition, so the one typed on row 0 must come
        // back when row 0 is selected again.
        d.Select(1);
        EXPECT_TRUE(d.Condition()->GetValue().empty());
        d.Select(0);
        EXPECT_EQ(d.Condition()->GetValue(), "a3 > 2");
        EXPECT_EQ(d.HitCount()->GetValue(), 5);
        Press(&d, wxID_OK);
    }));
    ASSERT_EQ(Project().Breakpoints().size(), 2u);
    EXPECT_EQ(Project().Breakpoints()[0].condition, "a3 > 2");
    EXPECT_EQ(Project().Breakpoints()[0].hitCount, 5);

    Debug();
    // The fake refuses BreakSetCondition with code 2000 and the given message. OK must then keep
    // the dialog open with the refused row selected, and the earlier condition must be kept after
    // Cancel.
    tvl.fail = {{"BreakSetCondition", 2000}};
    tvl.conditionMessage = "ERROR 2000: syntax error, file:\"main.bas\" line:3";
    MessageRecorder messages;
    EXPECT_TRUE(EditBreakpoints([&](CEditBreakpointsDlg& d) {
        setCondition(d, 0, "a3 > > 2", 0);
        d.Select(1);
        Press(&d, wxID_OK);
        EXPECT_EQ(OpenDialog(), &d) << "the dialog stays for the condition to be mended";
        EXPECT_EQ(d.List()->GetSelection(), 0);
        Press(&d, wxID_CANCEL);
    }));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find(tvl.conditionMessage), std::string::npos) << messages.shown[0];
    EXPECT_EQ(Project().Breakpoints()[0].condition, "a3 > 2");
}

} // namespace
