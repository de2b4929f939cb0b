// A user debugging the demo project in the running IDE against a real
// simulated controller: a breakpoint in a SUB set with F9, Start Debug with a
// download to RAM, the stop shown in the Task pane with its stack and locals,
// Step Over, Into and Out, a watch that changes, a hover, Run to Cursor, a
// conditional breakpoint that stops on the fifth pass, and Stop Debug.
#include "DemoDebugFixture.h"

#include "debugger/CDebugCommands.h"
#include "debugger/CEditBreakpointsDlg.h"
#include "debugger/CEnterDebugDlg.h"
#include "debugger/CTaskPane.h"
#include "debugger/CWatchPane.h"
#include "editor/CScintillaCtrl.h"
#include "editor/CSourceView.h"
#include "ui/CGridListCtrl.h"

#include <filesystem>
#include <wx/filename.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/time.h>

namespace {

class DebuggerEndToEndTest : public DemoDebugFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenDemoAndConnect({"main.bas"})); }

    static CSourceView* Main() { return ViewOf("main.bas"); }
    // A command of the source window, with the caret at the start of line (zero-based).
    static void AtLine(int line, int id) {
        CSourceView* view = Main();
        int at = view->Editor().PositionFromLine(line);
        view->Editor().SetSelection(at, at);
        wxCommandEvent event(wxEVT_MENU, id);
        view->ProcessEvent(event);
    }
    // A debug command, then the stop it leads to; the arrow's line, one-based.
    static int Run(int id) {
        Command(id);
        if (!WaitForStop())
            return -1;
        return Main()->Editor().MarkerNext(0, Sci::kArrowMask) + 1;
    }
    static std::string Cell(CGridListCtrl* list, int row, int column) {
        return list->GetItemText(row, column).utf8_string();
    }
    static std::string Watch(const std::string& expression) {
        CWatchPane* pane = Frame()->WatchPane();
        pane->Poll();
        for (int row = 0; row < pane->List()->GetItemCount(); ++row)
            if (Cell(pane->List(), row, 0) == expression)
                return Cell(pane->List(), row, 1);
        return "(none)";
    }
};

TEST_F(DebuggerEndToEndTest, FromABreakpointInASubToTheEndOfTheProgram) {
    CDebugSession& session = wxGetApp().Session();
    CProject& project = wxGetApp().Project();
    ASSERT_NE(Main(), nullptr);
    AtLine(24, ID_DEBUG_TOGGLE_BREAKPOINT); // F9 on "started = DPOS(axisNo)" in SUB MoveTo
    ASSERT_EQ(project.Breakpoints().size(), 1u);
    EXPECT_EQ(project.Breakpoints()[0].line, 24);

    // Start Debug: the empty controller gets the project in RAM.
    wxTheApp->CallAfter([] {
        CEnterDebugDlg* dialog = Frame()->DebugCommands().EnterDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Mode(), kEnterDownRam);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->GetEventHandler()->ProcessEvent(ok);
    });
    MessageRecorder messages;
    Command(ID_DEBUG_START_STOP);
    ASSERT_TRUE(session.IsDebugging());
    EXPECT_TRUE(PaneShown(ID_PANE_TASK));
    EXPECT_TRUE(PaneShown(ID_PANE_WATCH));
    ASSERT_TRUE(WaitForStop()); // paused at the start

    // Go: the stop in the SUB, with its task, stack and locals.
    EXPECT_EQ(Run(ID_DEBUG_GO), 25);
    CTaskPane* tasks = Frame()->TaskPane();
    int row =
        static_cast<int>(tasks->Tasks()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(tasks->Tasks(), row, 1), "Paused");
    EXPECT_EQ(Cell(tasks->Tasks(), row, 2), "main.bas,line:25");
    ASSERT_EQ(tasks->Stack()->GetItemCount(), 2);
    EXPECT_TRUE(wxString(Cell(tasks->Stack(), 0, 1)).IsSameAs("MoveTo", false));
    EXPECT_EQ(Cell(tasks->Stack(), 1, 2), "main.bas,line:11");
    ASSERT_GE(tasks->Locals()->GetItemCount(), 2);
    EXPECT_EQ(Cell(tasks->Locals(), 1, 1), "10.0000");
    EXPECT_EQ(Main()->HoverText("position"), "10.0000");
    EXPECT_EQ(Watch("cycles"), "0.0000");

    // Over, into (a built-in: the next line), out to the caller, over the count.
    EXPECT_EQ(Run(ID_DEBUG_STEP_OVER), 26);
    EXPECT_EQ(Run(ID_DEBUG_STEP_INTO), 27);
    EXPECT_EQ(Run(ID_DEBUG_STEP_OUT), 12);
    EXPECT_EQ(Run(ID_DEBUG_STEP_OVER), 13);
    EXPECT_EQ(Watch("cycles"), "1.0000");

    // Without the breakpoint, Run to Cursor goes through the other parts to report:.
    AtLine(24, ID_DEBUG_TOGGLE_BREAKPOINT);
    EXPECT_TRUE(project.Breakpoints().empty());
    AtLine(19, ID_DEBUG_RUN_TO_CURSOR);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(Main()->Editor().MarkerNext(0, Sci::kArrowMask), 19);
    EXPECT_EQ(Watch("cycles"), "5.0000");

    // A breakpoint that holds from the third part on and stops on its third
    // hit: the fifth pass. Reset Program starts again from the top.
    AtLine(11, ID_DEBUG_TOGGLE_BREAKPOINT); // "cycles = cycles + 1"
    wxTheApp->CallAfter([] {
        CEditBreakpointsDlg* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CEditBreakpointsDlg*>(window); d && d->IsShown())
                dialog = d;
        ASSERT_NE(dialog, nullptr);
        dialog->Select(0);
        dialog->Condition()->SetValue("cycles >= 2");
        dialog->HitCount()->SetValue(3);
        wxCommandEvent spun(wxEVT_SPINCTRL, dialog->HitCount()->GetId());
        spun.SetEventObject(dialog->HitCount());
        dialog->HitCount()->GetEventHandler()->ProcessEvent(spun);
        EXPECT_TRUE(dialog->Ok());
    });
    Command(ID_BREAK_EDIT);
    ASSERT_EQ(project.Breakpoints().size(), 1u);
    EXPECT_EQ(project.Breakpoints()[0].condition, "cycles >= 2");
    EXPECT_EQ(project.Breakpoints()[0].hitCount, 3);
    ASSERT_TRUE(Enabled(ID_DEBUG_RESET_PROGRAM));
    Command(ID_DEBUG_RESET_PROGRAM);
    ASSERT_TRUE(WaitForStop()); // paused at the start again
    EXPECT_EQ(Run(ID_DEBUG_GO), 12);
    EXPECT_EQ(Watch("cycles"), "4.0000");
    EXPECT_EQ(Main()->HoverText("part"), "5.0000");

    // Go to the end, then Stop Debug: the debug panes and the arrow go.
    AtLine(11, ID_DEBUG_TOGGLE_BREAKPOINT);
    Command(ID_DEBUG_GO);
    wxLongLong until = wxGetLocalTimeMillis() + 20000;
    while (Link().GetState() != kStateIdle && wxGetLocalTimeMillis() < until) {
        Frame()->TaskPane()->Poll();
        wxMilliSleep(5);
        PumpEvents();
    }
    EXPECT_EQ(Link().GetState(), kStateIdle);
    Command(ID_DEBUG_START_STOP);
    EXPECT_FALSE(session.IsDebugging());
    EXPECT_FALSE(PaneShown(ID_PANE_TASK));
    EXPECT_FALSE(PaneShown(ID_PANE_WATCH));
    EXPECT_EQ(Main()->Editor().MarkerNext(0, Sci::kArrowMask), -1);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
