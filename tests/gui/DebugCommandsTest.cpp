// The Enter Debug dialog and the debug commands of the running IDE, against a
// real simulated controller on a free loopback port with the demo project.
#include "DemoDebugFixture.h"

#include "common/TextUtil.h"
#include "debugger/CBreakpointCommands.h"
#include "debugger/CDebugCommands.h"
#include "debugger/CEditBreakpointsDlg.h"
#include "debugger/CEnterDebugDlg.h"
#include "debugger/CTaskPane.h"

#include <filesystem>
#include <wx/checklst.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/time.h>

namespace {

TEST(EnterDebugDialogTest, ShowsTheChoicesAndAsksBeforeAttachingToAnotherProgram) {
    struct Case {
        EnterDebugFacts facts;
        std::array<bool, 4> offered;
        int mode;
    };
    const Case cases[] = {
        {{false, true, false, true}, {false, false, true, true}, kEnterAttach},
        {{true, false, false, true}, {true, true, false, false}, kEnterDownRam},
        {{false, false, false, true}, {false, false, false, false}, kEnterNone},
        {{true, true, false, false}, {false, true, true, true}, kEnterDownRom},
    };
    for (const Case& c : cases) {
        CEnterDebugDlg dialog(nullptr, ChooseEnterDebugMode(c.facts));
        EXPECT_EQ(dialog.GetTitle(), "Enter Debug");
        for (int mode = 0; mode < kEnterModeCount; ++mode)
            EXPECT_EQ(dialog.IsOffered(mode), c.offered[mode]) << mode;
        EXPECT_EQ(dialog.Mode(), c.mode);
        // Enter answers with the proposed mode, or cancels when there is none.
        const int enterAnswers = c.mode == kEnterNone ? wxID_CANCEL : wxID_OK;
        ASSERT_NE(dialog.GetDefaultItem(), nullptr);
        EXPECT_EQ(dialog.GetDefaultItem()->GetId(), enterAnswers) << c.mode;
        MessageRecorder none;
        EXPECT_TRUE(dialog.Confirm());
        EXPECT_EQ(dialog.ChosenMode(), c.mode);
        EXPECT_TRUE(none.shown.empty());
    }
    CEnterDebugDlg plain(nullptr, {});
    auto* attach = wxDynamicCast(plain.FindWindow(CEnterDebugDlg::kAttachId), wxRadioButton);
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(attach->GetLabel(), "Attach to current");

    // A program that is not the project's: a download is proposed, and
    // resetting or attaching is asked first; Cancel keeps the dialog open.
    CEnterDebugDlg dialog(nullptr, ChooseEnterDebugMode({true, true, false, true}));
    EXPECT_EQ(dialog.Mode(), kEnterDownRam);
    for (int mode : {kEnterResetOnly, kEnterAttach}) {
        dialog.SetMode(mode);
        MessageRecorder cancel(wxCANCEL);
        EXPECT_FALSE(dialog.Confirm());
        EXPECT_EQ(cancel.shown, std::vector<std::string>{"Controller program is different from the "
                                                         "project, do you want to attach really?"});
        MessageRecorder ok(wxOK);
        EXPECT_TRUE(dialog.Confirm());
        EXPECT_EQ(dialog.ChosenMode(), mode);
    }
    dialog.SetMode(kEnterDownRom);
    MessageRecorder none;
    EXPECT_TRUE(dialog.Confirm());
    EXPECT_TRUE(none.shown.empty());
}

class DebugCommandsTest : public DemoDebugFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDemoAndConnect());
        Frame()->FlushLog();
        Output()->Clear();
    }
    static CDebugControl& Control() { return Frame()->DebugCommands().Control(); }
    // Answers the Enter Debug dialog once it is up with mode and OK.
    static void AnswerEnterDebug(int mode, int* proposed) {
        wxTheApp->CallAfter([mode, proposed] {
            CEnterDebugDlg* dialog = Frame()->DebugCommands().EnterDialog();
            ASSERT_NE(dialog, nullptr);
            *proposed = dialog->Mode();
            dialog->SetMode(mode);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->GetEventHandler()->ProcessEvent(ok);
        });
    }
    // Polls as the Task pane's timer does until the debugger has attached to
    // a stopped program (bounded).
    static bool WaitForStop() {
        wxLongLong until = wxGetLocalTimeMillis() + 20000;
        while (wxGetLocalTimeMillis() < until && Link().IsConnected()) {
            wxGetApp().Session().Follow(Link().PollState());
            if (Control().State() == DebugState::Attached)
                return true;
            wxMilliSleep(10);
            PumpEvents();
        }
        return false;
    }
    static std::string Where() {
        const CDebugSession& session = wxGetApp().Session();
        const TaskSlot& task = session.Task(session.SelectedTask());
        return task.fileName + ":" + std::to_string(task.line + 1);
    }
};

TEST_F(DebugCommandsTest, StartWithADownloadGoPauseStepAndStop) {
    CDebugSession& session = wxGetApp().Session();
    const std::string main = dir.File("main.bas");
    ASSERT_TRUE(session.ToggleBreakpoint(main, 24)); // in SUB MoveTo
    EXPECT_TRUE(Enabled(ID_DEBUG_START_STOP));
    EXPECT_FALSE(Enabled(ID_DEBUG_STEP_OVER));

    int proposed = -2;
    AnswerEnterDebug(kEnterDownRam, &proposed);
    MessageRecorder messages;
    Command(ID_DEBUG_START_STOP);
    EXPECT_EQ(proposed, kEnterDownRam); // the controller held no program
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_TRUE(session.IsDebugging());
    EXPECT_TRUE(PaneShown(ID_PANE_TASK));
    EXPECT_TRUE(PaneShown(ID_PANE_WATCH));
    EXPECT_EQ(OutputText().find("Down to Controller"), std::string::npos) << OutputText();

    ASSERT_TRUE(WaitForStop()); // paused at the start
    Command(ID_DEBUG_GO);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:25");
    ASSERT_TRUE(Enabled(ID_DEBUG_STEP_OVER));
    Command(ID_DEBUG_STEP_OVER);
    // The Task pane looks for the stop at once, then goes back to its period.
    CTaskPane* tasks = Frame()->TaskPane();
    EXPECT_EQ(tasks->PollPeriod(), CTaskPane::kSoonPollMs);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:26");
    wxLongLong until = wxGetLocalTimeMillis() + 5000;
    while (tasks->PollPeriod() != CTaskPane::kEthernetPollMs && wxGetLocalTimeMillis() < until) {
        wxMilliSleep(5);
        PumpEvents();
    }
    EXPECT_EQ(tasks->PollPeriod(), CTaskPane::kEthernetPollMs);

    // Without the breakpoint the program runs on; Pause stops it where it is.
    ASSERT_TRUE(session.ToggleBreakpoint(main, 24));
    Command(ID_DEBUG_GO);
    Link().PollState();
    ASSERT_EQ(Link().GetState(), kStateRunning);
    EXPECT_FALSE(Enabled(ID_DEBUG_GO));
    ASSERT_TRUE(Enabled(ID_DEBUG_PAUSE));
    Command(ID_DEBUG_PAUSE);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Link().GetState(), kStatePaused);

    // Stopping leaves the program paused, and says so and how it goes on.
    Output()->Clear();
    Command(ID_DEBUG_START_STOP);
    EXPECT_FALSE(session.IsDebugging());
    EXPECT_FALSE(PaneShown(ID_PANE_TASK));
    EXPECT_FALSE(PaneShown(ID_PANE_WATCH));
    EXPECT_FALSE(Enabled(ID_DEBUG_STEP_OVER));
    EXPECT_TRUE(messages.shown.empty());
    Link().PollState();
    EXPECT_EQ(Link().GetState(), kStatePaused);
    const std::string told = "Debug mode ended: the program stays paused. Go (F5) continues it.";
    Frame()->FlushLog();
    EXPECT_NE(OutputText().find(told), std::string::npos) << OutputText();
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(kStatusMessage), told);
}

TEST_F(DebugCommandsTest, StoppingARunningProgramsDebugSaysNothingOfAPause) {
    int proposed = -2;
    AnswerEnterDebug(kEnterDownRam, &proposed);
    Command(ID_DEBUG_START_STOP);
    ASSERT_TRUE(wxGetApp().Session().IsDebugging());
    ASSERT_TRUE(WaitForStop());
    Command(ID_DEBUG_GO);
    Link().PollState();
    ASSERT_EQ(Link().GetState(), kStateRunning);
    Command(ID_DEBUG_START_STOP);
    Frame()->FlushLog();
    EXPECT_EQ(OutputText().find("stays paused"), std::string::npos) << OutputText();
}

TEST_F(DebugCommandsTest, CancellingTheDialogLeavesDebugModeOff) {
    wxTheApp->CallAfter([] {
        CEnterDebugDlg* dialog = Frame()->DebugCommands().EnterDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->EndModal(wxID_CANCEL);
    });
    Command(ID_DEBUG_GO);
    EXPECT_FALSE(wxGetApp().Session().IsDebugging());
    EXPECT_FALSE(PaneShown(ID_PANE_TASK));
    Link().PollState();
    EXPECT_NE(Link().GetState(), kStateRunning);
}

// Breakpoints set and edited while debugging reach the simulator: one on a
// SUB's header goes to its first statement (said in the Output pane), a
// condition its compiler refuses keeps the Edit Breakpoints dialog open, a
// good one with a hit count stops on that pass, and unchecking lets the
// program run to its end.
TEST_F(DebugCommandsTest, BreakpointsEditedWhileDebuggingReachTheSimulator) {
    CDebugSession& session = wxGetApp().Session();
    const std::string main = dir.File("main.bas");
    int proposed = -2;
    AnswerEnterDebug(kEnterDownRam, &proposed);
    Command(ID_DEBUG_START_STOP);
    ASSERT_TRUE(session.IsDebugging());
    ASSERT_TRUE(WaitForStop());

    ASSERT_TRUE(session.ToggleBreakpoint(main, 22)); // SUB MoveTo's header
    EXPECT_NE(OutputText().find("main.bas line 23 holds no code: the breakpoint moves to line 25."),
              std::string::npos)
        << OutputText();
    auto press = [](wxDialog* dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    };
    auto edit = [](std::function<void(CEditBreakpointsDlg&)> act) {
        bool ran = false;
        wxTheApp->CallAfter([&] {
            CEditBreakpointsDlg* dialog = Frame()->BreakpointCommands().EditDialog();
            ASSERT_NE(dialog, nullptr);
            ran = true;
            act(*dialog);
            if (dialog->IsShown())
                dialog->EndModal(wxID_CANCEL);
        });
        Command(ID_BREAK_EDIT);
        return ran;
    };
    MessageRecorder messages;
    EXPECT_TRUE(edit([&](CEditBreakpointsDlg& d) {
        ASSERT_EQ(d.List()->GetCount(), 1u);
        EXPECT_EQ(d.List()->GetString(0), "main.bas,line:25");
        d.Select(0);
        d.Condition()->SetValue("position = = 20");
        press(&d, wxID_OK);
        ASSERT_TRUE(d.IsShown()) << "refused: the dialog stays";
        d.Condition()->SetValue("position >= 20");
        d.HitCount()->SetValue(2);
        wxCommandEvent spun(wxEVT_SPINCTRL, d.HitCount()->GetId());
        d.HitCount()->GetEventHandler()->ProcessEvent(spun);
        press(&d, wxID_OK);
        EXPECT_FALSE(d.IsShown());
    }));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("ERROR"), std::string::npos) << messages.shown[0];

    // The condition holds from the second part on: the second such pass is the third part.
    Command(ID_DEBUG_GO);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Where(), "main.bas:25");
    const TaskSlot& task = session.Task(session.SelectedTask());
    const StackLevel& level = task.levels[session.SelectedLevel()];
    double position = -1;
    for (int k = 0; k < level.localCount; ++k)
        if (TextUtil::EqualNoCase(level.locals[k].name, "position"))
            position = level.locals[k].value;
    EXPECT_EQ(position, 30);

    EXPECT_TRUE(edit([&](CEditBreakpointsDlg& d) {
        d.List()->Check(0, false);
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX, d.List()->GetId());
        toggled.SetInt(0);
        d.List()->GetEventHandler()->ProcessEvent(toggled);
        press(&d, wxID_OK);
    }));
    Command(ID_DEBUG_GO);
    ASSERT_TRUE(WaitForStop());
    EXPECT_NE(Where(), "main.bas:25");
    EXPECT_EQ(messages.shown.size(), 1u);

    ASSERT_TRUE(Enabled(ID_BREAK_KILL_ALL));
    Command(ID_BREAK_KILL_ALL);
    EXPECT_TRUE(wxGetApp().Project().Breakpoints().empty());
    EXPECT_FALSE(Enabled(ID_BREAK_KILL_ALL));
}

} // namespace
