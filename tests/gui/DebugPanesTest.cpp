// The Task and Watch panes and the editor's debug views in the running IDE,
// against a real simulated controller with the demo project: a stop at a
// breakpoint in a SUB shows the task, its stack and locals, choosing a level
// moves the arrow, watches follow the steps (a bad one shows "Error"), the
// values of the current line are shown under it, hover and Add to Watch.
#include "DemoDebugFixture.h"

#include "debugger/CDebugCommands.h"
#include "debugger/CEnterDebugDlg.h"
#include "debugger/CTaskPane.h"
#include "debugger/CWatchPane.h"
#include "editor/CSourceView.h"
#include "ui/CGridEdit.h"
#include "ui/CGridListCtrl.h"

#include <filesystem>
#include <wx/filename.h>
#include <wx/time.h>

namespace {

class DebugPanesTest : public DemoDebugFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenDemoAndConnect()); }
    // Start Debug with a download to RAM, the Enter Debug dialog answered.
    static void StartDebugging() {
        wxTheApp->CallAfter([] {
            CEnterDebugDlg* dialog = Frame()->DebugCommands().EnterDialog();
            ASSERT_NE(dialog, nullptr);
            dialog->SetMode(kEnterDownRam);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->GetEventHandler()->ProcessEvent(ok);
        });
        MessageRecorder messages;
        Command(ID_DEBUG_START_STOP);
        EXPECT_TRUE(messages.shown.empty());
    }
    static std::vector<std::string> Row(CGridListCtrl* list, int row) {
        std::vector<std::string> texts;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            texts.push_back(list->GetItemText(row, c).utf8_string());
        return texts;
    }
    static std::string WatchValue(int row) {
        Frame()->WatchPane()->Poll();
        return Frame()->WatchPane()->List()->GetItemText(row, 1).utf8_string();
    }
};

TEST_F(DebugPanesTest, AStopInASubShowsTaskStackLocalsWatchesAndValuesInline) {
    CDebugSession& session = wxGetApp().Session();
    ASSERT_TRUE(session.ToggleBreakpoint(dir.File("main.bas"), 24)); // started = DPOS(axisNo)
    ASSERT_TRUE(session.AddWatch("no_such_word +"));                 // after cycles and DPOS(0)
    StartDebugging();
    ASSERT_TRUE(session.IsDebugging());
    ASSERT_TRUE(WaitForStop()); // paused at the start
    Command(ID_DEBUG_GO);
    ASSERT_TRUE(WaitForStop());

    CTaskPane* pane = Frame()->TaskPane();
    EXPECT_EQ(pane->PollPeriod(), CTaskPane::kEthernetPollMs);
    ASSERT_EQ(pane->Tasks()->GetItemCount(), 2) << "main.bas and blink.bas run";
    // The stopped task is selected.
    int row =
        static_cast<int>(pane->Tasks()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Row(pane->Tasks(), row)[0], std::to_string(session.StoppedTask()));
    EXPECT_EQ(Row(pane->Tasks(), row)[1], "Paused");
    EXPECT_EQ(Row(pane->Tasks(), row)[2], "main.bas,line:25");
    ASSERT_EQ(pane->Stack()->GetItemCount(), 2);
    EXPECT_EQ(Row(pane->Stack(), 0)[0], "1") << "the innermost level first";
    EXPECT_TRUE(wxString(Row(pane->Stack(), 0)[1]).IsSameAs("MoveTo", false));
    EXPECT_EQ(Row(pane->Stack(), 0)[2], "main.bas,line:25");
    EXPECT_EQ(Row(pane->Stack(), 1)[0], "0");
    EXPECT_EQ(Row(pane->Stack(), 1)[2], "main.bas,line:11");
    ASSERT_GE(pane->Locals()->GetItemCount(), 2);
    EXPECT_TRUE(wxString(Row(pane->Locals(), 0)[0]).IsSameAs("axisNo", false));
    EXPECT_EQ(Row(pane->Locals(), 0)[1], "0.0000");
    EXPECT_EQ(Row(pane->Locals(), 1)[1], "10.0000") << "position: the first target";

    // The arrow is at the stop, with the values of the line's variables under it.
    CSourceView* view = ViewOf("main.bas");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->MarkerMode(), CSourceView::kDebugLine);
    EXPECT_EQ(view->MarkedLine(), 24);
    EXPECT_EQ(view->InlineValuesLine(), 24);
    EXPECT_NE(wxString::FromUTF8(view->InlineValuesText()).Lower().Find("axisno = 0.0000"),
              wxNOT_FOUND)
        << view->InlineValuesText();

    // Choosing the outer level moves the arrow to the call and shows that level's locals.
    pane->Stack()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpEvents();
    EXPECT_EQ(session.SelectedLevel(), 0);
    EXPECT_EQ(view->MarkedLine(), 10);
    pane->Poll();
    EXPECT_NE(pane->Stack()->GetItemState(1, wxLIST_STATE_SELECTED), 0) << "the choice stays";
    EXPECT_EQ(session.SelectedLevel(), 0);
    EXPECT_EQ(pane->Locals()->GetItemCount(), 0);
    EXPECT_NE(view->InlineValuesText().find("target = 10.0000"), std::string::npos)
        << view->InlineValuesText();

    // Watches: the project's two and a bad one, plus the empty row for a new one.
    CWatchPane* watches = Frame()->WatchPane();
    watches->Poll();
    ASSERT_EQ(watches->List()->GetItemCount(), 4);
    EXPECT_EQ(WatchValue(0), "0.0000");
    EXPECT_EQ(WatchValue(2), "Error");
    EXPECT_EQ(Row(watches->List(), 3), (std::vector<std::string>{"", ""}));

    // A watch typed into the empty row with the list's editor; a hover over a local.
    CGridEdit* editor = watches->List()->BeginEdit(3, 0);
    ASSERT_NE(editor, nullptr);
    editor->ChangeValue("position * 2");
    editor->End(false);
    EXPECT_EQ(WatchValue(3), "20.0000");
    EXPECT_EQ(watches->List()->GetItemCount(), 5);
    EXPECT_EQ(view->HoverText("position"), "10.0000");
    EXPECT_EQ(view->HoverText("UNITS"), "Parameter");

    // Out of the SUB and over the count: the watch follows, the bad one stays "Error".
    Command(ID_DEBUG_STEP_OUT);
    ASSERT_TRUE(WaitForStop());
    for (int i = 0; i < 4 && WatchValue(0) == "0.0000"; ++i) {
        Command(ID_DEBUG_STEP_OVER);
        ASSERT_TRUE(WaitForStop());
    }
    EXPECT_EQ(WatchValue(0), "1.0000");
    EXPECT_EQ(WatchValue(2), "Error");
    EXPECT_EQ(WatchValue(3), "Error") << "position is no longer there";

    // Add to Watch from the editor, with the caret on a word.
    int at = view->Editor().PositionFromLine(9) + 6; // "target" of "    target = part * 10"
    view->Editor().SetSelection(at, at);
    view->AddToWatch();
    watches->Poll();
    ASSERT_EQ(watches->List()->GetItemCount(), 6);
    EXPECT_EQ(Row(watches->List(), 4), (std::vector<std::string>{"target", "10.0000"}));

    // Delete removes the selected watch; running again clears the values inline.
    watches->List()->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    watches->DeleteSelected();
    EXPECT_EQ(wxGetApp().Project().Watches().Expressions(),
              (std::vector<std::string>{"cycles", "DPOS(0)", "no_such_word +", "target"}));
    ASSERT_GE(view->InlineValuesLine(), 0);
    Command(ID_DEBUG_GO);
    EXPECT_EQ(view->InlineValuesLine(), -1);
    watches->Poll();
    EXPECT_EQ(watches->List()->GetItemCount(), 4) << "no empty row while it runs";
    EXPECT_EQ(Row(watches->List(), 0)[1], "1.0000") << "the last values stay";
    EXPECT_EQ(watches->List()->BeginEdit(0, 0), nullptr);

    Command(ID_DEBUG_START_STOP);
    EXPECT_FALSE(session.IsDebugging());
    EXPECT_EQ(view->Editor().MarkerNext(0, Sci::kArrowMask), -1);
}

} // namespace
