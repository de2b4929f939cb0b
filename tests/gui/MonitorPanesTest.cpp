// The monitoring panes in the running IDE against a real simulator: jog and move on the
// Manual pane, switch an output, watch an input, edit axis parameters, choose axes.
#include "ShellFixture.h"

#include "SimulatorProcess.h"
#include "TempDir.h"
#include "panes/CAxisParaPane.h"
#include "panes/CInPane.h"
#include "panes/CManualPane.h"
#include "panes/COpPane.h"
#include "panes/CScopePane.h"
#include "panes/CScopePlot.h"
#include "panes/CSelectionDlg.h"
#include "ui/CGridListCtrl.h"
#include "ui/UserMessages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <cstdlib>

namespace {

// Each test gets its own simulator process, started with the `--virtual-time` argument, and an IDE
// connected to it before the test body runs.
class MonitorPanesTest : public ShellFixture {
protected:
    // The simulator's address is handed to the frame before `ConnectSimulator`, so the connect
    // reaches this fixture's process.
    void SetUp() override {
        ASSERT_TRUE(simulator.Running());
        UseSimulatorAddress(simulator.Address());
        ASSERT_TRUE(Frame()->ConnectSimulator());
    }
    // Deletes the three stored list selections so that a selection applied by one test is not read
    // back by the next. It clears the file handler and stops any running scope trace. It then
    // hides all five monitor panes before the base teardown runs.
    void TearDown() override {
        for (const char* key : {"/View/ParaAxisList", "/View/InList", "/View/OpList"})
            wxConfigBase::Get()->DeleteEntry(key);
        UserMessages::SetFileHandler(nullptr);
        // The trace is stopped only if the scope pane's window exists and really is a
        // `CScopePane`. Otherwise the cast gives null and nothing is stopped.
        if (auto* scope = dynamic_cast<CScopePane*>(Frame()->Panes().Window(Pane(ID_PANE_SCOPE))))
            scope->StopTrace();
        for (int id :
             {ID_PANE_AXIS_PARAMETERS, ID_PANE_MANUAL, ID_PANE_IN, ID_PANE_OP, ID_PANE_SCOPE})
            Frame()->Panes().Show(Pane(id), false);
        ShellFixture::TearDown();
    }
    // Shows the pane and raises its top-level parent, which for a floating pane is its own frame
    // rather than the main window. It pumps events so layout and the update pass have run. It
    // returns the pane window cast to `T`, or nullptr if the window is of another type.
    template <class T> T* ShowPane(int id) {
        Frame()->Panes().Show(Pane(id), true);
        wxWindow* window = Frame()->Panes().Window(Pane(id));
        wxGetTopLevelParent(window)->Raise();
        PumpEvents();
        return dynamic_cast<T*>(window);
    }
    // Runs the query as a script command. A nonzero code fails the test but the reply is still
    // parsed. `atof` turns a reply that is not a number into 0.
    double Ask(const std::string& query) {
        CommandResult result = Link().Execute(query, CommandUse::Script);
        EXPECT_EQ(result.code, 0) << query;
        return std::atof(result.reply.c_str());
    }
    // The loop condition does the work: it re-queries `?MTYPE` until it reads 0 or 20000 queries
    // have gone by. On timeout it returns silently, and the expectation that follows reports the
    // failure.
    void WaitIdle(int axis) {
        for (int i = 0; i < 20000 && Ask("?MTYPE(" + std::to_string(axis) + ")") != 0; ++i) {
        }
    }
    SimulatorProcess simulator{{"--virtual-time"}, {}};
};

} // namespace

TEST_F(MonitorPanesTest, JoggingAndMovingAxisZeroShowsItsDpos) {
    auto* pane = ShowPane<CManualPane>(ID_PANE_MANUAL);
    ASSERT_NE(pane, nullptr);
    // The first poll fills row 0 from the controller, so the checks below see the controller's
    // values rather than the pane's initial text.
    pane->Poll();
    EXPECT_EQ(pane->Row(0).axis->GetSelection(), 0);
    EXPECT_EQ(pane->Row(0).dpos->GetValue(), "0.000");
    // The jog is held until `?DPOS(0)` rises above 1 or 2000 queries pass, so `Release` comes only
    // after the axis has really moved.
    pane->Press(0, +1);
    double held = 0;
    for (int i = 0; i < 2000 && held <= 1; ++i)
        held = Ask("?DPOS(0)");
    pane->Release(0);
    // Polling only after the motion type reads 0 makes the pane show a settled position instead of
    // one taken mid-move.
    WaitIdle(0);
    pane->Poll();
    EXPECT_NE(pane->Row(0).dpos->GetValue(), "0.000") << "DPOS changed while jogging";

    // `SetValue` raises no event of its own, so a checkbox event with int 1 is built and processed
    // by hand for the pane's handler to see the box checked.
    pane->Row(0).absolute->SetValue(true);
    wxCommandEvent checked(wxEVT_CHECKBOX, pane->Row(0).absolute->GetId());
    checked.SetInt(1);
    pane->Row(0).absolute->GetEventHandler()->ProcessEvent(checked);
    pane->Row(0).distance->ChangeValue("100");
    // With absolute mode on and distance 100, the axis ends at 100 whatever the jog left behind.
    // The jog left DPOS above 1, so a relative move would have ended above 100 and failed the
    // check below.
    pane->Move(0);
    WaitIdle(0);
    pane->Poll();
    EXPECT_EQ(pane->Row(0).dpos->GetValue(), "100.000");
}

TEST_F(MonitorPanesTest, EveryOutputButtonSwitchesItsOutputAndInput3IsWatched) {
    auto* op = ShowPane<COpPane>(ID_PANE_OP);
    ASSERT_NE(op, nullptr);
    // Sixteen output buttons are visible: index 15 is shown and 16 is not.
    EXPECT_TRUE(op->Button(15)->IsShown());
    EXPECT_FALSE(op->Button(16)->IsShown());
    op->Poll();
    // Each button as the user meets it: after the window's update pass (which reaches the
    // main frame's command handlers), clicked once, then read back from the controller.
    for (int n = 0; n < 16; ++n) {
        wxToggleButton* button = op->Button(n);
        button->UpdateWindowUI(wxUPDATE_UI_NONE);
        EXPECT_TRUE(button->IsEnabled()) << "Op" << n;
        // Processing the event alone does not change the toggle's state, so the value is set
        // first. The event then carries the button as its object and int 1, like a real click.
        button->SetValue(true);
        wxCommandEvent click(wxEVT_TOGGLEBUTTON, button->GetId());
        click.SetEventObject(button);
        click.SetInt(1);
        button->GetEventHandler()->ProcessEvent(click);
        // The button's effect is checked on the controller itself, not on the button.
        EXPECT_EQ(Ask("?OP(" + std::to_string(n) + ")"), 1) << "Op" << n;
    }
    // Outputs set elsewhere (the terminal) are shown at the next poll.
    for (const char* line : {"OP(3,0)", "OP(7,0)"}) {
        Output()->CommandLine()->ChangeValue(line);
        Output()->Send();
    }
    op->Poll();
    // Every output is expected on except 3 and 7, which the terminal switched off.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(op->Button(n)->GetValue(), n != 3 && n != 7) << "Op" << n;

    auto* in = ShowPane<CInPane>(ID_PANE_IN);
    ASSERT_NE(in, nullptr);
    in->Poll();
    EXPECT_EQ(in->Table().CellText(3, 1), "Off");
    std::vector<uint8_t> on{1};
    // The bit is written straight through the link, so the pane learns of the change only at its
    // next poll.
    ASSERT_EQ(Link().WriteBits(10000 + 3, 1, on), 0);
    in->Poll();
    EXPECT_EQ(in->Table().CellText(3, 1), "On");
    // With no stored selection the list has 16 rows. Selecting groups "0 2 " gives two groups of
    // 16, hence 32, and the selection is written to the settings that TearDown deletes.
    EXPECT_EQ(in->List()->GetItemCount(), 16);
    in->ApplySelection("0 2 ");
    EXPECT_EQ(in->List()->GetItemCount(), 32);
    EXPECT_EQ(AppSettings::ReadSelection(AppSettings::InList), "0 2 ");
}

TEST_F(MonitorPanesTest, AfterALostLinkThePanesKeepTheirLastValuesMarkedStale) {
    // Output 1 is switched on before any pane opens, so the first polls show it on.
    ASSERT_EQ(Link().Execute("OP(1,1)", CommandUse::Script).code, 0);
    auto* op = ShowPane<COpPane>(ID_PANE_OP);
    auto* in = ShowPane<CInPane>(ID_PANE_IN);
    auto* manual = ShowPane<CManualPane>(ID_PANE_MANUAL);
    ASSERT_TRUE(op && in && manual);
    op->Poll();
    in->Poll();
    manual->Poll();
    const GridCellInfo& live = in->List()->GetCell(0, 1);
    EXPECT_EQ(live.text, "Off");
    EXPECT_TRUE(live.tip.empty());
    EXPECT_TRUE(op->Button(1)->GetValue());
    EXPECT_TRUE(op->Button(1)->IsEnabled());
    EXPECT_EQ(manual->Row(0).dpos->GetValue(), "0.000");

    // The link is closed without telling the panes. Each pane finds out only at its own next poll.
    Link().Close();
    op->Poll();
    in->Poll();
    manual->Poll();
    const GridCellInfo& stale = in->List()->GetCell(0, 1);
    EXPECT_EQ(stale.text, "Off");
    EXPECT_FALSE(stale.tip.empty());
    // A set text colour is the greyed mark; a live cell has none.
    EXPECT_TRUE(stale.textColour.IsOk()) << "greyed";
    EXPECT_TRUE(op->Button(1)->GetValue()) << "the last state stays";
    EXPECT_FALSE(op->Button(1)->IsEnabled()) << "nothing to switch without a connection";
    EXPECT_FALSE(op->Button(1)->GetToolTipText().empty());
    EXPECT_EQ(manual->Row(0).dpos->GetValue(), "0.000");
    EXPECT_FALSE(manual->Row(0).dpos->GetToolTipText().empty());

    // Back on line, the values are read again and lose their mark.
    ASSERT_TRUE(Frame()->ConnectSimulator());
    op->Poll();
    in->Poll();
    manual->Poll();
    EXPECT_TRUE(in->List()->GetCell(0, 1).tip.empty());
    EXPECT_TRUE(op->Button(1)->IsEnabled());
    EXPECT_TRUE(op->Button(1)->GetToolTipText().empty());
    EXPECT_TRUE(manual->Row(0).dpos->GetToolTipText().empty());
}

TEST_F(MonitorPanesTest, TheManualPaneOpensWithItsMoveButtonsInSightAndKeepsAResize) {
    auto* manual = ShowPane<CManualPane>(ID_PANE_MANUAL);
    ASSERT_NE(manual, nullptr);
    wxWindow* frame = wxGetTopLevelParent(manual);
    // A top-level parent other than the main frame means the pane opened in its own floating
    // frame.
    ASSERT_NE(frame, Frame()) << "opens floating";
    // The rectangle starts at the origin because each move button's rect is relative to the pane's
    // client area.
    const wxRect client(manual->GetClientSize());
    for (int row = 0; row < ManualControl::kRows; ++row)
        EXPECT_TRUE(client.Contains(manual->Row(row).move->GetRect()))
            << "row " << row << ": " << client.GetWidth() << "x" << client.GetHeight();

    // The user makes it larger, closes it by its own close button and opens it again.
    const wxSize given = frame->GetSize() + wxSize(120, 60);
    frame->SetSize(given);
    PumpEvents();
    // Closing the floating frame acts as the user's close button: it hides the pane rather than
    // destroying it, which the same `manual` pointer still being valid below relies on.
    frame->Close();
    PumpEvents();
    ASSERT_FALSE(PaneShown(ID_PANE_MANUAL));
    // The menu command reopens the pane, and its frame must come back at the enlarged size rather
    // than the content's size.
    Command(ID_PANE_MANUAL);
    PumpEvents();
    ASSERT_TRUE(PaneShown(ID_PANE_MANUAL));
    EXPECT_EQ(wxGetTopLevelParent(manual)->GetSize(), given);
}

TEST_F(MonitorPanesTest, AWordTypedForAParameterIsRefusedAndNeverSent) {
    auto* pane = ShowPane<CAxisParaPane>(ID_PANE_AXIS_PARAMETERS);
    ASSERT_NE(pane, nullptr);
    // Two selected axes give three columns, so column 2 is the one titled "Axis2".
    pane->ApplySelection("0 2 ");
    EXPECT_EQ(pane->List()->GetColumnCount(), 3);
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    pane->List()->GetColumn(2, title);
    EXPECT_EQ(title.GetText(), "Axis2");
    // Row 4 is the speed row, matching the `?SPEED(2)` queries that follow.
    const int speed = 4;
    // The word is refused before anything is sent: `SPEED(2)` keeps its 100 and the output pane
    // names the refused text.
    pane->CommitEdit(speed, 2, "fast");
    EXPECT_EQ(Ask("?SPEED(2)"), 100);
    EXPECT_NE(OutputText().find("Not a number: fast"), std::string::npos) << OutputText();
    pane->CommitEdit(speed, 2, "250");
    EXPECT_EQ(Ask("?SPEED(2)"), 250);
    EXPECT_EQ(pane->Table().CellText(speed, 2), "250");
    // After several polls column 1 still reads 100, so the edit in column 2 reached only its own
    // axis.
    for (int tick = 0; tick < 28; ++tick)
        pane->Poll();
    EXPECT_EQ(pane->Table().CellText(speed, 1), "100");
}

TEST_F(MonitorPanesTest, TheSelectionDialogsKeepTheirItemsInOrder) {
    // Four axes with stored selection "3 1 ". `Confirm` reports the checked items in ascending
    // order, "1 3 ", not in the stored order.
    CSelectionDlg* axes = CSelectionDlg::ForAxes(Frame(), 4, "3 1 ");
    ASSERT_EQ(axes->List()->GetCount(), 4u);
    EXPECT_EQ(axes->List()->GetString(3), "Axis3");
    EXPECT_TRUE(axes->List()->IsChecked(1));
    EXPECT_TRUE(axes->List()->IsChecked(3));
    axes->Confirm();
    EXPECT_EQ(axes->SelectionText(), "1 3 ");
    // These dialogs are never shown modally, so each one is destroyed by hand.
    axes->Destroy();
    // With no axes, the stored "0 " has no item to check, and the result is empty.
    CSelectionDlg* none = CSelectionDlg::ForAxes(Frame(), 0, "0 ");
    EXPECT_EQ(none->List()->GetCount(), 0u);
    none->Confirm();
    EXPECT_EQ(none->SelectionText(), "");
    none->Destroy();
    // IO groups are listed in blocks of 16, so item 1 reads "16-31". Checking item 2 alone yields
    // "2 ".
    CSelectionDlg* groups = CSelectionDlg::ForIoGroups(Frame(), "");
    EXPECT_EQ(groups->List()->GetString(1), "16-31");
    groups->List()->Check(2);
    groups->Confirm();
    EXPECT_EQ(groups->SelectionText(), "2 ");
    groups->Destroy();
}

TEST_F(MonitorPanesTest, TheScopeTracesAMoveWithATriggerAndExportsIt) {
    auto* scope = ShowPane<CScopePane>(ID_PANE_SCOPE);
    ASSERT_NE(scope, nullptr);
    scope->ChannelsField()->ChangeValue("DPOS(0) XYZ(1)");
    // One unknown channel makes the whole start fail, and the output names that channel.
    EXPECT_FALSE(scope->StartTrace());
    EXPECT_NE(OutputText().find("Unknown channel: XYZ(1)"), std::string::npos);
    scope->ChannelsField()->ChangeValue("DPOS(0) SPEED(0) IN(3)");
    scope->PeriodField()->ChangeValue("1.5");
    EXPECT_FALSE(scope->StartTrace()) << "a period must be whole";
    scope->PeriodField()->ChangeValue("1");
    // The trigger waits for IN(3) to rise through 0.5. It is armed with 20 pre-trigger samples out
    // of 500.
    scope->TriggerField()->ChangeValue("IN(3):rise:0.5");
    scope->PreField()->ChangeValue("20");
    scope->SamplesField()->ChangeValue("500");
    ASSERT_TRUE(scope->StartTrace());
    // Polling while armed and before any edge must not trigger the capture.
    for (int i = 0; i < 20; ++i)
        scope->Poll(); // armed for a while
    // The move starts first and the input then rises. The capture should therefore start at the
    // input's edge, with motion already under way.
    ASSERT_EQ(Link().Execute("MOVE(30) AXIS(0)", CommandUse::Script).code, 0);
    std::vector<uint8_t> on{1};
    ASSERT_EQ(Link().WriteBits(10000 + 3, 1, on), 0);
    // Polls until the recorder stops or 10000 polls pass; the `HasTrigger` check below catches a
    // capture that never triggered.
    for (int i = 0; i < 10000 && scope->Recorder().Running(); ++i)
        scope->Poll();
    const TraceCapture& capture = scope->Recorder().Capture();
    ASSERT_TRUE(capture.HasTrigger());
    // Times count from the trigger sample, which is at 0, in steps of the 1 ms period.
    EXPECT_EQ(capture.TimeMs(capture.Size() - 1), 399) << "400 samples from the edge on";
    // Channel index 2 is IN(3), the third channel typed. It reads 0 just before the trigger and 1
    // at it.
    EXPECT_EQ(ScopeView::ValueAt(capture, 2, -1), 0.0);
    EXPECT_EQ(ScopeView::ValueAt(capture, 2, 0), 1.0);

    // The cursors are set and the plot is redrawn before exporting, so the export sees the current
    // view.
    scope->View().cursor[0] = 0;
    scope->View().cursor[1] = 100;
    scope->Plot()->Refresh();
    PumpEvents();
    TempDir dir;
    std::string target = dir.File("move.csv");
    ASSERT_TRUE(scope->ExportCsv(target));
    std::string csv = dir.Read("move.csv");
    // The CSV header is `time_ms` followed by the channels in the order they were typed.
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "time_ms,DPOS(0),SPEED(0),IN(3)");
    EXPECT_NE(csv.find("\n0,"), std::string::npos) << "the trigger sample";
    target = dir.File("move.png");
    ASSERT_TRUE(scope->ExportPng(target));
    // Bytes 1 to 3 of every PNG file spell "PNG".
    EXPECT_EQ(dir.Read("move.png").substr(1, 3), "PNG");
}
