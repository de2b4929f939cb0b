// The main window's commands, panes and output log, with the controller
// library replaced where a state cannot be provoked otherwise (locked,
// running, a controller that stops answering).
#include "ShellFixture.h"

#include "FakeTvl.h"
#include "TempDir.h"
#include "controller/CLockDlg.h"
#include "controller/CUnlockDlg.h"
#include "debugger/CTaskPane.h"
#include "lang/CodePage.h"
#include "ui/UserMessages.h"
#include "util/OutputLog.h"

#include <thread>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

namespace {

// Every test runs against `FakeTvl` instead of the controller library. Tests set its states,
// failures and answers and read back its log of calls.
class ShellCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        // Four task slots mean four task-state reads per debug poll, as a later test counts.
        tvl.specRecord.taskSlots = 4;
        // The fake is installed before anything connects, so every call of the link reaches it.
        Link().SetApi(FakeTvl::Api());
    }
    // Opens an Ethernet link to a loopback address that the fake answers, then reports the
    // connection to the frame.
    void Connect() {
        ASSERT_EQ(Link().OpenEth("127.0.0.1:5503"), 0);
        Link().ReportConnection();
    }
    FakeTvl tvl;
};

TEST_F(ShellCommandsTest, EnableRulesFollowTheConnectionLockDebugModeAndState) {
    struct State {
        const char* name;
        bool connected, locked, debugging;
        uint8_t state;
    };
    const int ids[] = {ID_CONNECT,
                       ID_CONNECT_SIMULATOR,
                       ID_DISCONNECT,
                       ID_CONTROLLER_STATE,
                       ID_CONTROLLER_RESET,
                       ID_EMERGENCY_STOP,
                       ID_LOCK,
                       ID_UNLOCK,
                       ID_DEBUG_PAUSE,
                       ID_PANE_TASK,
                       ID_PANE_WATCH,
                       ID_PANE_PROJECT,
                       ID_COMPILE_ALL,
                       ID_DOWNLOAD_RAM,
                       ID_DEBUG_START_STOP,
                       ID_DEBUG_GO,
                       ID_DEBUG_RESET_PROGRAM};
    struct Case {
        State state;
        // One flag for each entry of `ids`, in that order; seventeen in all.
        std::vector<bool> enabled; // in the order of ids
    };
    // Worked from the table: Lock and Unlock swap when locked, Go is enabled at state 0 or 3 but
    // not 1, and Pause is enabled only while debugging at state 1.
    const Case cases[] = {
        {{"not connected", false, false, false, 0},
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {{"connected, idle", true, false, false, 0},
         {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0}},
        {{"connected, locked", true, true, false, 0},
         {0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0}},
        {{"running, not debugging", true, false, false, 1},
         {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}},
        {{"debugging, running", true, false, true, 1},
         {0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1}},
        {{"debugging, paused", true, false, true, 3},
         {0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.name);
        // Each case starts from a closed link. The lock flag and state are set on the fake before
        // connecting, so the connect and `PollState` read them.
        Link().Close();
        tvl.specRecord.locked = c.state.locked;
        tvl.states = {c.state.state};
        if (c.state.connected) {
            Connect();
            Link().PollState();
        }
        if (c.state.debugging) {
            ASSERT_TRUE(wxGetApp().Session().Enter());
        }
        for (size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(Enabled(ids[i]), c.enabled[i]) << "command " << ids[i];
    }
    // Closing the project is the one rule here that a project changes.
    EXPECT_FALSE(Enabled(ID_PROJECT_CLOSE));
    TempDir dir;
    // The new project file does not exist yet; opening it is still enough to enable Close.
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("new.tvp")));
    EXPECT_TRUE(Enabled(ID_PROJECT_CLOSE));
}

TEST_F(ShellCommandsTest, CommandsOfAreasStillToComeAreShownButNeverEnabled) {
    Connect();
    // These commands stay disabled even when connected, yet they are still present in the menu.
    for (int id :
         std::initializer_list<int>{ID_DOWNLOAD_ROM, wxID_FIND, ID_DEBUG_TOGGLE_BREAKPOINT})
        EXPECT_FALSE(Enabled(id)) << id;
    wxMenuBar* bar = Frame()->GetMenuBar();
    for (int id : {ID_COMPILE_ALL, ID_DOWNLOAD_RAM, ID_CONNECT_SIMULATOR, ID_HELP_TVBASIC})
        EXPECT_NE(bar->FindItem(id), nullptr) << id;
}

TEST_F(ShellCommandsTest, PaneTogglesShowHideAndCheck) {
    EXPECT_TRUE(PaneShown(ID_PANE_PROJECT));
    EXPECT_TRUE(PaneShown(ID_PANE_OUTPUT));
    for (int id : {ID_PANE_TASK, ID_PANE_WATCH, ID_PANE_AXIS_PARAMETERS, ID_PANE_MANUAL, ID_PANE_IN,
                   ID_PANE_OP})
        EXPECT_FALSE(PaneShown(id)) << id;
    wxWindow* output = Frame()->Panes().Window(Pane(ID_PANE_OUTPUT));
    // The toggle hides the Output pane and the second toggle shows it again with its check.
    Command(ID_PANE_OUTPUT);
    EXPECT_FALSE(PaneShown(ID_PANE_OUTPUT));
    EXPECT_FALSE(Checked(ID_PANE_OUTPUT));
    Command(ID_PANE_OUTPUT);
    EXPECT_TRUE(Checked(ID_PANE_OUTPUT));
    EXPECT_EQ(Frame()->Panes().Window(Pane(ID_PANE_OUTPUT)), output); // the same pane, kept

    Command(ID_PANE_MANUAL);
    EXPECT_TRUE(PaneShown(ID_PANE_MANUAL));
    // The Manual pane opens floating by default.
    EXPECT_TRUE(Frame()->Panes().Manager().GetPane("Manual").IsFloating());
    Command(ID_PANE_MANUAL);
    EXPECT_FALSE(PaneShown(ID_PANE_MANUAL));
}

TEST_F(ShellCommandsTest, TaskAndWatchGoAsSoonAsDebugModeEnds) {
    Connect();
    ASSERT_TRUE(wxGetApp().Session().Enter());
    Command(ID_PANE_TASK);
    Command(ID_PANE_WATCH);
    EXPECT_TRUE(Checked(ID_PANE_TASK));
    EXPECT_TRUE(Checked(ID_PANE_WATCH));
    // Leaving debug mode hides both panes at once, with no update pass needed.
    wxGetApp().Session().Leave();
    EXPECT_FALSE(PaneShown(ID_PANE_TASK));
    EXPECT_FALSE(PaneShown(ID_PANE_WATCH));

    // Shown another way while not debugging, the next update hides it again.
    Frame()->Panes().Show(Pane(ID_PANE_TASK), true);
    // Querying the enable state runs the update pass, which also hides the pane shown by hand.
    EXPECT_FALSE(Enabled(ID_PANE_TASK));
    EXPECT_FALSE(PaneShown(ID_PANE_TASK));
}

TEST_F(ShellCommandsTest, DisconnectWhileDebuggingAsksAndCancelKeepsEverything) {
    Connect();
    ASSERT_TRUE(wxGetApp().Session().Enter());
    {
        // Cancel keeps both the connection and the debug session.
        MessageRecorder cancel(wxCANCEL);
        Command(ID_DISCONNECT);
        EXPECT_EQ(cancel.shown, std::vector<std::string>{"Disconnect will exit debug!"});
    }
    EXPECT_TRUE(Link().IsConnected());
    EXPECT_TRUE(wxGetApp().Session().IsDebugging());
    MessageRecorder ok(wxOK);
    Command(ID_DISCONNECT);
    EXPECT_FALSE(Link().IsConnected());
    EXPECT_FALSE(wxGetApp().Session().IsDebugging());
}

TEST_F(ShellCommandsTest, ResetAsksFirstThenResetsAndDisconnects) {
    Connect();
    {
        MessageRecorder cancel(wxCANCEL);
        // Cancelling the reset question keeps the link open and sends no reset.
        Command(ID_CONTROLLER_RESET);
    }
    EXPECT_TRUE(Link().IsConnected());
    MessageRecorder ok(wxOK);
    Command(ID_CONTROLLER_RESET);
    EXPECT_EQ(ok.shown, std::vector<std::string>{"Do you really want to reset the controller?"});
    EXPECT_FALSE(Link().IsConnected());
    // The fake's call log proves that the reset reached the library.
    EXPECT_NE(std::find(tvl.calls.begin(), tvl.calls.end(), "ResetController"), tvl.calls.end());
}

TEST_F(ShellCommandsTest, AVanishingControllerIsDroppedAfterTwoFailedReads) {
    Connect();
    CTaskPane* poller = Frame()->TaskPane();
    poller->Poll();
    Frame()->UpdateStatusBar();
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(kStatusConnection), "127.0.0.1:5503 - Idle");
    // The failure stays set, so both following polls fail. The first failure keeps the link; the
    // second drops it.
    tvl.fail = {{"GetState", TVL_ERR_CONNECTION_LOST}};
    poller->Poll();
    EXPECT_TRUE(Link().IsConnected());
    poller->Poll();
    EXPECT_FALSE(Link().IsConnected());
    Frame()->UpdateStatusBar();
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(kStatusConnection), "UnConnected");
}

TEST_F(ShellCommandsTest, InDebugModeAFailedStateReadSkipsTheTaskReadsOfThatTick) {
    Connect();
    ASSERT_TRUE(wxGetApp().Session().Enter());
    CTaskPane* poller = Frame()->TaskPane();
    auto taskReads = [&] {
        return std::count_if(tvl.calls.begin(), tvl.calls.end(), [](const std::string& call) {
            return call.rfind("GetTaskState", 0) == 0;
        });
    };
    tvl.calls.clear();
    poller->Poll();
    // One read per task slot, four in all.
    EXPECT_EQ(taskReads(), 4);
    EXPECT_EQ(poller->PollPeriod(), CTaskPane::kEthernetPollMs);
    tvl.calls.clear();
    // A state read that times out skips that tick's task reads but does not count as a lost link.
    tvl.fail = {{"GetState", TVL_ERR_TIMEOUT}};
    poller->Poll();
    EXPECT_EQ(taskReads(), 0);
    EXPECT_TRUE(Link().IsConnected());
    tvl.fail.clear();
    poller->Poll();
    EXPECT_EQ(taskReads(), 4);
    wxGetApp().Session().Leave();
}

TEST_F(ShellCommandsTest, LogMessagesFromAnyThreadArriveTogetherInOneInsertionInOrder) {
    // Flushing and clearing first keeps earlier pending log lines out of the insertion being
    // counted.
    Frame()->FlushLog();
    Output()->Clear();
    int insertions = 0;
    auto count = [&](wxCommandEvent& event) {
        ++insertions;
        // `Skip` lets the text control's own handling go on after counting.
        event.Skip();
    };
    Output()->Output()->Bind(wxEVT_TEXT, count);
    std::thread worker([] {
        for (int i = 0; i < 300; ++i)
            LogMessage("worker %d\r\n", i);
    });
    // Joining before the UI thread logs fixes the order: all worker lines, then all UI lines.
    worker.join();
    for (int i = 0; i < 300; ++i)
        LogMessage("ui %d\r\n", i);
    // Log calls only queue text; the control changes only on `FlushLog`.
    EXPECT_EQ(Output()->Output()->GetValue(), ""); // nothing before the flush
    Frame()->FlushLog();
    Output()->Output()->Unbind(wxEVT_TEXT, count);
    EXPECT_EQ(insertions, 1);
    std::string text = Output()->Output()->GetValue().utf8_string();
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "worker " + std::to_string(i) + "\n";
    for (int i = 0; i < 300; ++i)
        expected += "ui " + std::to_string(i) + "\n";
    EXPECT_EQ(text, expected);
    // The newest text is at the end and in view.
    EXPECT_EQ(Output()->Output()->GetInsertionPoint(), Output()->Output()->GetLastPosition());
}

TEST_F(ShellCommandsTest, AnOutputAboveAMillionCharactersLosesItsFirstThousandLines) {
    Output()->Clear();
    std::string line(999, 'x');
    wxString text;
    // Each line is 4 digits, 995 x's and a newline: 1000 characters.
    for (int i = 0; i < 1050; ++i)
        text += wxString::Format("%04d", i) + line.substr(4) + "\n";
    Output()->AppendText(text); // 1,050,000 characters
    Output()->AppendText("newest\n");
    wxString kept = Output()->Output()->GetValue();
    EXPECT_TRUE(kept.StartsWith("1000")) << kept.Left(10);
    EXPECT_TRUE(kept.EndsWith("newest\n"));
    EXPECT_EQ(kept.length(), 50u * 1000 + 7);
    Output()->Clear();
}

// Puts back the settings a test of the pane layout changes.
struct KeptSettings {
    explicit KeptSettings(std::vector<wxString> keys) : keys(std::move(keys)) {
        for (const wxString& key : this->keys)
            values.push_back(wxConfigBase::Get()->Read(key, wxString()));
    }
    ~KeptSettings() {
        for (size_t i = 0; i < keys.size(); ++i)
            if (values[i].empty())
                wxConfigBase::Get()->DeleteEntry(keys[i]);
            else
                wxConfigBase::Get()->Write(keys[i], values[i]);
    }
    std::vector<wxString> keys;
    std::vector<wxString> values;
};

TEST_F(ShellCommandsTest, PaneSizesAreKeptAndSmallStoredSizesIgnored) {
    KeptSettings kept(
        {"/View/PaneLayout", "/Pos-SCBar-124/sizeVertCX", "/Pos-SCBar-124/sizeVertCY"});
    CDockPanes& panes = Frame()->Panes();
    const wxString before = panes.Manager().SavePerspective();
    const PaneSpec& project = Pane(ID_PANE_PROJECT);
    wxConfigBase* config = wxConfigBase::Get();
    // The Project pane's stored width of 20 is below the docked minimum, while its height of 500
    // is acceptable.
    config->Write("/Pos-SCBar-124/sizeVertCX", 20); // below the docked minimum
    config->Write("/Pos-SCBar-124/sizeVertCY", 500);
    // The Manual pane's floating width of 36 is too small; its height of 300 is kept.
    config->Write("/Pos-SCBar-130/sizeFloatCX", 36); // below the floating minimum
    config->Write("/Pos-SCBar-130/sizeFloatCY", 300);
    // The width it has now: the default, or wider once shown (a pane opens at its content's size).
    const int manualWidth = panes.Sizes(Pane(ID_PANE_MANUAL)).floating.cx;
    panes.LoadSizes();
    // Each dimension is judged alone: the width falls back to 220 while the stored height of 500
    // is taken.
    EXPECT_EQ(panes.Sizes(project).vert, (Size2{220, 500}));
    EXPECT_EQ(panes.Sizes(Pane(ID_PANE_MANUAL)).floating, (Size2{manualWidth, 300}));

    // What the pane shows when the window goes is what the next run starts with.
    panes.Manager().GetPane("Project").BestSize(260, 300);
    panes.Manager().Update();
    PumpEvents();
    int width = panes.Window(project)->GetSize().x;
    panes.SaveSizes();
    EXPECT_EQ(config->ReadLong("/Pos-SCBar-124/sizeVertCX", 0), width);
    // Saving writes every key in `PaneSizes::kKeys` for a pane group as well.
    for (const char* key : PaneSizes::kKeys)
        EXPECT_TRUE(config->HasEntry(wxString("/Pos-SCBar-133/") + key)) << key;
    // This group is not among the `KeptSettings` keys, so it is removed by hand.
    config->DeleteGroup("/Pos-SCBar-130");
    // The next test finds the panes as they were: a 500-pixel Project pane, loaded again by a
    // later test of stored sizes, squeezed the source windows of a shrunk main window.
    panes.Manager().LoadPerspective(before);
}

TEST_F(ShellCommandsTest, StoredPaneSizesAndLayoutComeBack) {
    KeptSettings kept(
        {"/View/PaneLayout", "/Pos-SCBar-125/sizeHorzCY", "/Pos-SCBar-126/sizeVertCX"});
    CDockPanes& panes = Frame()->Panes();
    const PaneSpec& output = Pane(ID_PANE_OUTPUT);
    const PaneSpec& task = Pane(ID_PANE_TASK);
    const wxString before = panes.Manager().SavePerspective();
    const Size2 outputBefore = panes.Sizes(output).horz;
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/Pos-SCBar-125/sizeHorzCY", 455);
    // Without a stored layout, the height read from the size key alone decides the Output pane's
    // height.
    config->DeleteEntry("/View/PaneLayout");
    panes.LoadSizes();
    PumpEvents();
    EXPECT_EQ(panes.Window(output)->GetSize().y, 455);

    // Which panes were shown comes back with the layout.
    // Which panes were shown comes back with the layout; the captions are
    // those of the language in use, not those stored.
    panes.Show(task, true);
    const wxString caption = panes.Manager().GetPane("Task").caption;
    panes.SaveSizes();
    wxString layout = config->Read("/View/PaneLayout", wxString());
    // `Replace` returns the number of replacements, so a count above zero proves the caption
    // really was in the saved layout.
    ASSERT_GT(layout.Replace("caption=" + caption + ";", "caption=Stale;"), 0u) << layout;
    config->Write("/View/PaneLayout", layout);
    panes.Show(task, false);
    // Reloading shows Task again because it was saved as shown, but with the caption of the
    // language in use.
    panes.LoadSizes();
    EXPECT_TRUE(panes.IsShown(task));
    EXPECT_EQ(panes.Manager().GetPane("Task").caption, caption);
    panes.Show(task, false);
    // The next test finds the panes as they were, the Output pane at its height too.
    config->Write("/Pos-SCBar-125/sizeHorzCY", outputBefore.cy);
    panes.LoadSizes();
    panes.Manager().LoadPerspective(before);
}

TEST_F(ShellCommandsTest, TheOutputPaneStartsAt250PixelsHigh) {
    KeptSettings kept(
        {"/View/PaneLayout", "/Pos-SCBar-125/sizeHorzCY", "/Pos-SCBar-125/sizeHorzCX"});
    wxConfigBase::Get()->DeleteEntry("/View/PaneLayout");
    wxConfigBase::Get()->DeleteGroup("/Pos-SCBar-125");
    // A bare frame with its own `CDockPanes` and no stored layout or sizes shows the default
    // height.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(1024, 768));
    {
        CDockPanes panes(frame);
        panes.SetCentre(new wxPanel(frame));
        panes.Add(Pane(ID_PANE_OUTPUT), new wxPanel(frame));
        panes.LoadSizes();
        frame->Show();
        PumpEvents();
        EXPECT_EQ(panes.Window(Pane(ID_PANE_OUTPUT))->GetSize().y, 250);
        // `UnInit` runs and the panes object goes out of scope before the frame is destroyed.
        panes.UnInit();
    }
    frame->Destroy();
    PumpEvents();
}

TEST_F(ShellCommandsTest, EmergencyStopAndPauseReachTheController) {
    Connect();
    Command(ID_EMERGENCY_STOP);
    // State 1 is needed for Pause, which the enable table allows only while debugging at state 1.
    tvl.states = {1};
    Link().PollState();
    ASSERT_TRUE(wxGetApp().Session().Enter());
    Command(ID_DEBUG_PAUSE);
    EXPECT_NE(std::find(tvl.calls.begin(), tvl.calls.end(), "Stop"), tvl.calls.end());
    EXPECT_NE(std::find(tvl.calls.begin(), tvl.calls.end(), "Pause"), tvl.calls.end());
}

TEST_F(ShellCommandsTest, PasswordDialogsRefuseEmptyAndMismatchedPasswords) {
    CLockDlg lock(Frame());
    EXPECT_TRUE(lock.IsMasked());
    // Enter in the password field presses the dialog's own button.
    auto* lockButton = wxDynamicCast(lock.GetDefaultItem(), wxButton);
    ASSERT_NE(lockButton, nullptr);
    EXPECT_EQ(lockButton->GetId(), wxID_OK);
    MessageRecorder messages;
    EXPECT_FALSE(lock.Accept());
    lock.PasswordField()->ChangeValue("Secret");
    lock.ConfirmField()->ChangeValue("secret");
    // The comparison is case-sensitive: "Secret" and "secret" do not match.
    EXPECT_FALSE(lock.Accept());
    lock.SetMasked(false); // the typed characters show, nothing is lost
    EXPECT_EQ(lock.PasswordField()->GetValue(), "Secret");
    EXPECT_EQ(lock.ConfirmField()->GetValue(), "secret");
    lock.ConfirmField()->ChangeValue("Secret");
    lock.SetMasked(true);
    EXPECT_TRUE(lock.Accept());
    EXPECT_EQ(lock.Password(), "Secret");

    CUnlockDlg unlock(Frame());
    EXPECT_EQ(unlock.ConfirmField(), nullptr);
    auto* unlockButton = wxDynamicCast(unlock.GetDefaultItem(), wxButton);
    ASSERT_NE(unlockButton, nullptr);
    EXPECT_EQ(unlockButton->GetId(), wxID_OK);
    EXPECT_FALSE(unlock.Accept());
    // Three errors: the empty lock, the mismatch and the empty unlock.
    EXPECT_EQ(messages.shown,
              (std::vector<std::string>{"Password error!", "Password error!", "Password error!"}));
}

TEST_F(ShellCommandsTest, TheTerminalRefusesCommandsWithoutAConnectionAndReportsErrors) {
    Output()->Clear();
    Output()->CommandLine()->ChangeValue("?1");
    Output()->Send();
    // Without a connection, nothing reaches the fake; the line is refused in the output pane.
    EXPECT_EQ(Output()->Output()->GetValue(), "Connect First!\n");

    Connect();
    tvl.descriptions[3210] = "command failed";
    tvl.fail = {{"Execute", 3210}};
    // The command line still holds "?1", so `Send` sends it again, now to a connected controller.
    Output()->Send();
    // The failing line is echoed, then refused with the library's words when the controller
    // gave no reason, and with the controller's own reason when it did.
    EXPECT_NE(OutputText().find(">>?1\n?1: Error:3210,command failed\n"), std::string::npos)
        << OutputText();
    // The `Execute` failure stays set; only the controller's refusal text is added, and that text
    // replaces the library's description.
    tvl.refusals = {{"?1", "ERROR 3017: unknown word\r\n"}};
    Output()->Send();
    EXPECT_NE(OutputText().find(">>?1\n?1: ERROR 3017: unknown word\n"), std::string::npos)
        << OutputText();
}

TEST_F(ShellCommandsTest, TheCaptureFileHoldsTheBytesTheControllerSent) {
    // Bytes that are not UTF-8 do not survive a trip through wxString and back.
    SetSystemCodePage(kCodePageUtf8);
    // The destructor puts the default code page back even when an assertion ends the test early.
    struct CodePageBack {
        ~CodePageBack() { SetSystemCodePage(0); }
    } back;
    Connect();
    TempDir dir;
    // The handler answers the capture file dialog with a file in the temp directory.
    UserMessages::SetFileHandler([&](const UserMessages::FileRequest&) {
        wxArrayString paths;
        paths.Add(dir.File("capture.txt"));
        return paths;
    });
    Output()->ToggleCapture();
    UserMessages::SetFileHandler(nullptr);
    ASSERT_TRUE(Output()->IsCapturing());
    tvl.replies = {{"?name$", "caf\xE9\r\n"}};
    Output()->CommandLine()->ChangeValue("?name$");
    Output()->Send();
    tvl.messages = {"\xE9t\xE9\r\n"};
    Output()->ReadControllerMessages();
    tvl.fail = {{"Execute", 3017}};
    tvl.refusals = {{"?x", "ERROR 3017: unknown word \xE9\r\n"}};
    Output()->CommandLine()->ChangeValue("?x");
    Output()->Send();
    Output()->ToggleCapture();
    EXPECT_EQ(dir.Read("capture.txt"),
              "caf\xE9\r\n\xE9t\xE9\r\n?x: ERROR 3017: unknown word \xE9\r\n");
}

TEST_F(ShellCommandsTest, ADoubleClickedMessageOpensItsFileAtItsLine) {
    TempDir dir;
    for (const char* name : {"demo.tvp", "main.bas", "motion.bas", "blink.bas"})
        std::filesystem::copy_file(std::string(KELDRA_DEMO_DIR) + "/" + name, dir.Path() / name);
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("demo.tvp")));
    Output()->Clear();
    Output()->AppendText("ERROR 3012: array index out of range, task:0, file:\"main.bas\" "
                         "line:12\nnext line\n");
    Output()->Output()->SetInsertionPoint(5);
    EXPECT_TRUE(Output()->OpenPlaceAtCaret());
    IProjectView* view = wxGetApp().Project().FindFileView(
        wxGetApp().Project().Files()[wxGetApp().Project().FindFile("main.bas")]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CaretLine(), 11);

    // Column 2 of the second line is inside "next line", which names no file.
    Output()->Output()->SetInsertionPoint(Output()->Output()->XYToPosition(2, 1));
    EXPECT_FALSE(Output()->OpenPlaceAtCaret());
}

} // namespace

#include "app/CHelpCommands.h"

#include <wx/html/helpctrl.h>

namespace {

TEST_F(ShellCommandsTest, BothHelpBooksAreShippedAndOpen) {
    for (auto book : {CHelpCommands::Book::TvBasic, CHelpCommands::Book::Keldra}) {
        wxString path = CHelpCommands::BookPath(book);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(Frame()->HelpCommands().Open(book)) << path;
    }
    EXPECT_TRUE(CHelpCommands::BookPath(CHelpCommands::Book::TvBasic).EndsWith("RHXBasic.hhp"));
    // F1 reaches the user guide.
    size_t before = wxTopLevelWindows.size();
    Command(wxID_HELP);
    // Both books were opened above, so the window already exists and F1 creates no new top-level
    // window.
    EXPECT_EQ(wxTopLevelWindows.size(), before); // the guide's window is reused
}

} // namespace

#include "controller/CConnectDlg.h"

#include <wx/combobox.h>
#include <wx/toolbar.h>

namespace {

TEST_F(ShellCommandsTest, AutoConnectProbesFortyPortsThenGivesUp) {
    // Every probe times out, so all forty ports are tried before giving up.
    tvl.fail = {{"PeakCom", TVL_ERR_TIMEOUT}};
    MessageRecorder messages;
    CConnectDlg dialog(Frame(), Link());
    dialog.BaudField()->SetValue("19200");
    EXPECT_FALSE(dialog.AutoConnect());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Connect Failed"});
    std::vector<std::string> probes;
    for (const std::string& call : tvl.calls)
        if (call.rfind("PeakCom", 0) == 0)
            probes.push_back(call);
    ASSERT_EQ(probes.size(), 40u);
    EXPECT_EQ(probes.front(), "PeakCom 0");
    EXPECT_EQ(probes.back(), "PeakCom 39");
    // The default baud typed in the dialog is set before any port is probed.
    EXPECT_EQ(tvl.calls.front(), "SetComDefaultBaud 19200 8 0");
    EXPECT_FALSE(Link().IsConnected());
}

TEST_F(ShellCommandsTest, AutoConnectOpensTheFirstPortThatAnswers) {
    CConnectDlg dialog(Frame(), Link());
    // The fake answers every port, so port 0 is taken and the link is named "COM0".
    EXPECT_TRUE(dialog.AutoConnect()); // every port answers: the first is taken
    EXPECT_EQ(dialog.PortField()->GetValue(), "0");
    EXPECT_TRUE(Link().IsConnected());
    EXPECT_EQ(Link().ConnectionName(), "COM0");
}

TEST_F(ShellCommandsTest, TheAddressListAddsSearchResultsOnce) {
    // The answer is split on spaces and tabs. The loopback address found there is not added a
    // second time.
    tvl.searchAnswer = " 10.0.0.7 127.0.0.1\t10.0.0.8";
    CConnectDlg dialog(Frame(), Link());
    dialog.FillAddressList();
    dialog.FillAddressList();
    wxArrayString items = dialog.AddressField()->GetStrings();
    EXPECT_EQ(items.size(), 3u);
    // The loopback address comes first and the search results follow in their order. Filling twice
    // adds nothing.
    EXPECT_EQ(items[0], "127.0.0.1");
    EXPECT_EQ(items[1], "10.0.0.7");
    EXPECT_EQ(items[2], "10.0.0.8");
}

TEST_F(ShellCommandsTest, ToolTipsAndPromptsComeFromTheLanguageTable) {
    wxToolBar* bar = Frame()->GetToolBar();
    // The texts are compared exactly as the language table holds them.
    EXPECT_EQ(bar->GetToolShortHelp(ID_DISCONNECT), "Disonnect");
    EXPECT_EQ(bar->GetToolLongHelp(ID_CONNECT), "Connect to the controller");
    wxMenuItem* item = Frame()->GetMenuBar()->FindItem(ID_CONNECT_SIMULATOR);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetHelp(), "Connect to the tvsimulator");
}

} // namespace

namespace {

TEST_F(ShellCommandsTest, KeysInAFloatingPaneReachTheMainWindowsCommands) {
    const PaneSpec& manual = Pane(ID_PANE_MANUAL);
    Frame()->Panes().Show(manual, true);
    wxWindow* pane = Frame()->Panes().Window(manual);
    ASSERT_NE(wxGetTopLevelParent(pane), Frame());
    size_t before = wxGetApp().DocManager()->GetDocumentsVector().size();
    // Sends a `wxEVT_CHAR_HOOK` event to the floating pane itself, not to the main frame, with the
    // given modifiers.
    auto press = [&](int key, int modifiers) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.m_controlDown = modifiers & wxMOD_CONTROL;
        event.m_shiftDown = modifiers & wxMOD_SHIFT;
        event.SetEventObject(pane);
        pane->GetEventHandler()->ProcessEvent(event);
    };
    press('N', wxMOD_CONTROL); // New
    EXPECT_EQ(wxGetApp().DocManager()->GetDocumentsVector().size(), before + 1);
    // F9 maps to a disabled command, and the Ctrl+X that follows adds no document either.
    press(WXK_F9, 0); // a disabled command swallows its key
    press('X', wxMOD_CONTROL);
    EXPECT_EQ(wxGetApp().DocManager()->GetDocumentsVector().size(), before + 1);
    PumpEvents(); // the new source window is laid out before the panes change, as for a user
    Frame()->Panes().Show(manual, false);
}

} // namespace
