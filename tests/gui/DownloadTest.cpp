// Downloads, compare and the progress dialog against a real simulated
// controller on a free loopback port.
#include "ShellFixture.h"

#include "SimulatorProcess.h"
#include "TempDir.h"
#include "controller/CWaitDlg.h"
#include "editor/CSourceView.h"
#include "project/CBuildCommands.h"
#include "project/CCompareDlg.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <wx/listctrl.h>
#include <wx/time.h>

namespace {

// Each test gets its own temporary folder and simulator process, and SetUp connects to that
// simulator before any test runs. Later steps assume this: Link(), the Enabled checks and the
// OutputText checks all need a live connection.
class DownloadTest : public ShellFixture {
protected:
    void SetUp() override {
        // main.bas prints once and then loops forever with a DELAY, so a finished download leaves
        // the controller running; the first test checks this state through kStateRunning.
        dir.Write("main.bas", "PRINT \"hello from main\"\nWHILE 1\n  DELAY 10\nWEND\n");
        // same.bas is never rewritten, so in the compare test it is the file that matches on both
        // sides.
        dir.Write("same.bas", "x = 1\n");
        OpenProject({{"main.bas", 0}, {"same.bas", -1}});
        UseSimulatorAddress(simulator.Address());
        ASSERT_TRUE(Frame()->ConnectSimulator());
        // The connection's log is flushed first and the pane cleared after, so the Output pane
        // holds only what the test itself causes, and text searches cannot match connection
        // messages.
        Frame()->FlushLog();
        Output()->Clear();
    }
    void TearDown() override {
        ::kill(simulator.Pid(), SIGCONT);
        WaitUntilIdle();
        MessageRecorder dontSave(wxNO);
        ShellFixture::TearDown();
    }
    // Writes and opens a project of the files with their autorun numbers.
    void OpenProject(const std::vector<std::pair<std::string, int>>& files) {
        // The project file is written as text: a [Controller] section with the file count, then a
        // [FileList] with a numbered File, FileType and AutoRun entry per file, counting from 1.
        // For example, {"main.bas", 0} becomes File1=main.bas, its type from CProject::FileTypeOf,
        // and AutoRun1=0.
        std::string text = "[Controller]\nTypeName=RHX100\nUserVersion=1.0\nFiles=" +
                           std::to_string(files.size()) + "\n[FileList]\n";
        for (size_t i = 0; i < files.size(); ++i) {
            std::string n = std::to_string(i + 1);
            text += "File" + n + "=" + files[i].first + "\nFileType" + n + "=" +
                    std::to_string(CProject::FileTypeOf(files[i].first)) + "\nAutoRun" + n + "=" +
                    std::to_string(files[i].second) + "\n";
        }
        dir.Write("p.tvp", text);
        {
            // The recorder answers No to any question the open raises while a project is already
            // open, so replacing it saves nothing.
            MessageRecorder dontSave(wxNO);
            ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("p.tvp")));
        }
    }
    static CBuildCommands& Build() { return Frame()->BuildCommands(); }
    // The boxes shown, each with what the Output pane held while it was up.
    struct BoxRecorder {
        BoxRecorder() {
            // Unlike MessageRecorder, this handler also keeps the Output pane's text at the moment
            // each box is shown. It answers every box with wxOK, so the failure paths run to their
            // end.
            UserMessages::SetMessageHandler([this](const wxString& text, long) {
                shown.push_back(text.utf8_string());
                outputThen.push_back(OutputText());
                return wxOK;
            });
        }
        // Clearing the handler when the recorder goes out of scope keeps a test's recorder from
        // answering boxes in later code.
        ~BoxRecorder() { UserMessages::SetMessageHandler(nullptr); }
        std::vector<std::string> shown, outputThen;
    };
    // Lets the worker finish and its outcome be reported (bounded).
    static void WaitUntilIdle() {
        // The wait is bounded at 60 s. If a download is still running after that, the test goes on
        // and fails on its expectations rather than hanging.
        wxLongLong until = wxGetLocalTimeMillis() + 60000;
        while (Build().IsDownloading() && wxGetLocalTimeMillis() < until) {
            wxMilliSleep(10);
            PumpEvents();
        }
    }

    TempDir dir;
    SimulatorProcess simulator{{}, {}};
};

TEST_F(DownloadTest, RamAndRomDownloadsRunTheProgramAndRefuseASecondDownload) {
    struct Case {
        int command;
        const char* success;
    };
    // Both cases run on the one connection, one after the other, so the ROM download also shows
    // that a finished RAM download leaves commands enabled.
    for (Case c : {Case{ID_DOWNLOAD_RAM, "Down to Controller Ram Success."},
                   Case{ID_DOWNLOAD_ROM, "Down to Controller Rom Success."}}) {
        SCOPED_TRACE(c.success);
        Output()->Clear();
        bool checkedWhileRunning = false;
        // The first events the dialog's loop handles come before the worker's report.
        wxTheApp->CallAfter([&] {
            // The flag proves that the posted checks ran at all; if they had not, the EXPECTs
            // inside would not fail on their own.
            checkedWhileRunning = true;
            EXPECT_NE(Build().WaitDialog(), nullptr);
            EXPECT_TRUE(Build().IsDownloading());
            EXPECT_FALSE(Enabled(ID_DOWNLOAD_RAM));
            EXPECT_FALSE(Enabled(ID_DOWNLOAD_ROM));
            // A second request while the first is in progress must return false and start nothing.
            EXPECT_FALSE(Build().Download(kDownloadToRam));
        });
        MessageRecorder messages;
        ASSERT_TRUE(Enabled(c.command));
        Command(c.command);
        WaitUntilIdle();
        EXPECT_TRUE(checkedWhileRunning);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_NE(OutputText().find(c.success), std::string::npos) << OutputText();
        // The state is polled again before it is read, so the check sees the controller after the
        // download has ended.
        Link().PollState();
        EXPECT_EQ(Link().GetState(), kStateRunning); // resumed after the download
        EXPECT_TRUE(Enabled(c.command));
    }
}

TEST_F(DownloadTest, ACompileErrorNamesItsFileAndLineAndOpensThere) {
    dir.Write("bad.bas", "PRINT 1\nPRINT 2\nx = = 3\n");
    OpenProject({{"main.bas", 0}, {"bad.bas", -1}});
    BoxRecorder messages;
    Command(ID_DOWNLOAD_RAM);
    WaitUntilIdle();
    // The box says where, and the Output pane has the line while the box is up.
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Download failed!\nbad.bas, line 3: syntax error"});
    ASSERT_EQ(messages.outputThen.size(), 1u);
    EXPECT_NE(messages.outputThen[0].find("file:\"bad.bas\" line:3"), std::string::npos)
        << messages.outputThen[0];
    std::string text = OutputText();
    size_t at = text.find("file:\"bad.bas\" line:3");
    ASSERT_NE(at, std::string::npos) << text;
    // A failed compile must not go on to report a download.
    EXPECT_EQ(text.find("Down to Controller"), std::string::npos);

    // A double-click on the message opens the file at that line.
    wxTextCtrl* output = Output()->Output();
    // The loop keeps the last output line that names the place. If no line matches, line stays 0,
    // but the ASSERT above has already shown that the text contains it.
    long line = 0;
    for (long i = 0; i < output->GetNumberOfLines(); ++i)
        if (output->GetLineText(i).Contains("file:\"bad.bas\" line:3"))
            line = i;
    // The caret is put at column 0 of that line, as a double-click would leave it, before
    // OpenPlaceAtCaret reads the place from the line.
    output->SetInsertionPoint(output->XYToPosition(0, line));
    ASSERT_TRUE(Output()->OpenPlaceAtCaret());
    auto* view = wxDynamicCast(wxGetApp().DocManager()->GetCurrentView(), CSourceView);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->DocumentPath().ends_with("bad.bas"));
    EXPECT_EQ(view->CaretLine(), 2);
}

TEST_F(DownloadTest, AMissingFileStopsTheDownloadByName) {
    // gone.bas is listed in the project but never written.
    OpenProject({{"main.bas", 0}, {"gone.bas", -1}});
    BoxRecorder messages;
    Command(ID_DOWNLOAD_RAM);
    // The missing file stops the download before any worker runs, so no wait is needed before this
    // check.
    EXPECT_FALSE(Build().IsDownloading());
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Download failed!\nFile not found: gone.bas"});
    ASSERT_EQ(messages.outputThen.size(), 1u);
    EXPECT_NE(messages.outputThen[0].find("File not found: gone.bas"), std::string::npos)
        << messages.outputThen[0];
}

TEST_F(DownloadTest, AControllerKilledMidDownloadEndsItWithAClearMessage) {
    // 3 << 20 is 3,145,728 bytes of 'p'. This gives the project a large file for the pack to
    // carry.
    dir.Write("picture.bmp", std::string(3 << 20, 'p'));
    OpenProject({{"main.bas", 0}, {"picture.bmp", -1}});
    // Stopped, the controller reads nothing: the pack is held on its way. It
    // is killed from another thread, as the window's own polls of the
    // stopped controller wait for their answers.
    ASSERT_EQ(::kill(simulator.Pid(), SIGSTOP), 0);
    CBuildCommands* build = &Build();
    // The thread waits up to 20000 one-millisecond sleeps for sending to begin, then 50 ms more,
    // so the kill comes while the pack is on its way rather than before it.
    std::thread killer([&] {
        for (int i = 0; i < 20000 && !build->IsSending(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        simulator.Kill();
    });
    BoxRecorder messages;
    wxLongLong started = wxGetLocalTimeMillis();
    Command(ID_DOWNLOAD_RAM);
    WaitUntilIdle();
    killer.join();
    // Ending faster than kDownloadTimeoutMs shows that the failure came from the lost connection,
    // not from the download timeout running out.
    EXPECT_LT(wxGetLocalTimeMillis() - started, CControllerLink::kDownloadTimeoutMs);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Only the prefix is compared, because the rest of the message follows from the way the
    // connection broke.
    EXPECT_TRUE(messages.shown[0].starts_with("Download failed!\nError 10")) << messages.shown[0];
    EXPECT_NE(messages.outputThen[0].find("Error:10"), std::string::npos) << messages.outputThen[0];
    EXPECT_EQ(OutputText().find("Down to Controller"), std::string::npos);
    // The IDE goes on.
    EXPECT_FALSE(Build().IsDownloading());
    // After the failure, build commands are offered again.
    EXPECT_TRUE(Enabled(ID_COMPILE_ALL));
}

TEST_F(DownloadTest, EscapeClosesTheDialogWhileTheDownloadCompletes) {
    dir.Write("picture.bmp", std::string(3 << 20, 'p'));
    OpenProject({{"main.bas", 0}, {"picture.bmp", -1}});
    bool escaped = false;
    // The first events the dialog's loop handles come before the worker's report.
    wxTheApp->CallAfter([&] {
        CWaitDlg* dialog = Build().WaitDialog();
        ASSERT_NE(dialog, nullptr);
        // Escape is sent as a char-hook event to the dialog's own handler, the way a key press
        // would reach it.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(escape);
        escaped = true;
        // The dialog is closing, the download is not: no second one meanwhile.
        EXPECT_TRUE(Build().IsDownloading());
        EXPECT_FALSE(Enabled(ID_DOWNLOAD_RAM));
    });
    MessageRecorder messages;
    Command(ID_DOWNLOAD_RAM);
    // Command returns only after the dialog has closed, so by this point the posted handler has
    // run.
    EXPECT_TRUE(escaped);
    // The dialog is gone, but the download goes on, and WaitUntilIdle then waits for its report.
    EXPECT_EQ(Build().WaitDialog(), nullptr);
    WaitUntilIdle();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(OutputText().find("Down to Controller Ram Success."), std::string::npos)
        << OutputText();
}

TEST_F(DownloadTest, CompareListsBothSidesOfADifferentProgram) {
    dir.Write("old.bas", "y = 2\n");
    // old.bas gets autorun 1 and goes to the controller with the first download; the project
    // written next drops it.
    OpenProject({{"main.bas", 0}, {"same.bas", -1}, {"old.bas", 1}});
    Command(ID_DOWNLOAD_RAM);
    WaitUntilIdle();
    ASSERT_NE(OutputText().find("Down to Controller Ram Success."), std::string::npos)
        << OutputText();

    // The project moves on: main.bas edited, old.bas gone, new.bas added.
    dir.Write("main.bas", "PRINT \"changed\"\n");
    dir.Write("new.bas", "z = 3\n");
    OpenProject({{"main.bas", 0}, {"same.bas", -1}, {"new.bas", 2}});
    // The dialog is built without being shown. Its list is filled from the project on the PC and
    // from what the controller reports.
    CCompareDlg dialog(Frame(), wxGetApp().Project(), Link(), Frame()->ProjectCommands());
    wxListCtrl* list = dialog.List();
    std::vector<std::string> rows;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        std::string row;
        for (int c = 0; c < CCompareDlg::kColumnCount; ++c)
            row += list->GetItemText(r, c).utf8_string() +
                   (c + 1 < CCompareDlg::kColumnCount ? "|" : "");
        rows.push_back(row);
    }
    // From the rows, the columns are the PC's file and autorun, then the controller's file and
    // autorun, then whether the two are the same. same.bas's autorun of -1 shows empty, and a file
    // on only one side leaves the other side's cells empty.
    EXPECT_EQ(rows, (std::vector<std::string>{"main.bas|0|main.bas|0|No", "same.bas||same.bas||Yes",
                                              "new.bas|2|||No", "||old.bas|1|No"}));
    EXPECT_EQ(dialog.PcVersion(), "1.0");
    // The version read back from the controller keeps trailing spaces that the project's version
    // does not have.
    EXPECT_EQ(dialog.ControllerVersion(), "1.0     ");

    // With the link closed, the dialog is built with an empty list.
    Link().Close();
    CCompareDlg unconnected(Frame(), wxGetApp().Project(), Link(), Frame()->ProjectCommands());
    EXPECT_EQ(unconnected.List()->GetItemCount(), 0);
}

TEST(WaitDialogTest, ShowsTheTruncatedFractionAndTheFileBeingSent) {
    float fraction = 0.0f;
    bool sending = false;
    // header 32 + image 64 + 4 + 900 + 4 + 96: 1100 bytes.
    CWaitDlg dialog(
        nullptr, PackProgress({"main.bas", "logo.bmp"}, {900, 96}, 64), [&] { return fraction; },
        [&] { return sending; });
    struct Step {
        bool sending;
        float fraction;
        int position;
        const char* file;
    };
    // With 1100 bytes, 0.05 is byte 55, still inside the 96 bytes of header and image, so no file
    // is named. 0.5 is byte 550, within main.bas's bytes 100 to 1000. 0.996 is byte 1095.6, within
    // logo.bmp's bytes 1004 to 1100, and its 99.6 percent truncates to 99. When nothing is being
    // sent, the dialog shows "Compiling..." at 0.
    const Step steps[] = {
        {false, 0.0f, 0, "Compiling..."}, {true, 0.05f, 5, "..."},
        {true, 0.5f, 50, "main.bas"},     {true, 0.996f, 99, "logo.bmp"},
        {true, 1.0f, 100, "logo.bmp"},
    };
    for (const Step& s : steps) {
        sending = s.sending;
        fraction = s.fraction;
        dialog.Poll();
        EXPECT_EQ(dialog.Position(), s.position) << s.fraction;
        EXPECT_EQ(dialog.FileText(), s.file) << s.fraction;
    }
}

} // namespace
