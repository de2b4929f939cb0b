// The IDE against a real simulated controller on a free loopback port:
// connecting (also by starting the simulator), the terminal, capture, the
// state report, lock and unlock, and the connect dialog.
#include "ShellFixture.h"

#include "SimulatorProcess.h"
#include "TempDir.h"
#include "controller/CConnectDlg.h"
#include "controller/CControllerStateDlg.h"
#include "debugger/CTaskPane.h"

#include <wx/statusbr.h>

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/combobox.h>

namespace {

// A loopback port that nothing listens on right now.
int FreePort() {
    // FreePort binds a TCP socket to loopback and asks the kernel which port it got, then closes
    // it. The port is free only at the moment of the call.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port is left zero by the value-initialised address, so bind lets the kernel choose an
    // unused port, which getsockname then reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // getsockname fills the port in network byte order, so ntohs turns it back into the host
    // number that Loopback formats.
    return ntohs(address.sin_port);
}

std::string Loopback(int port) {
    return "127.0.0.1:" + std::to_string(port);
}

class ShellSimulatorTest : public ShellFixture {
protected:
    // The address is written to the setting that the fixture's TearDown deletes. A failed ASSERT
    // here returns only from this helper, so the calling test keeps running after the failure is
    // recorded.
    void ConnectToTheRunningSimulator() {
        ASSERT_TRUE(simulator.Running());
        UseSimulatorAddress(simulator.Address());
        ASSERT_TRUE(Frame()->ConnectSimulator());
    }
    // Types a command into the terminal and sends it.
    void Type(const char* command) {
        // ChangeValue fills the command line without a text-changed event; Send then takes the
        // line as if the user had pressed Enter.
        Output()->CommandLine()->ChangeValue(command);
        Output()->Send();
    }
    // gtest builds a new fixture object for each test, so every test gets its own
    // SimulatorProcess, constructed with two empty arguments.
    SimulatorProcess simulator{{}, {}};
};

TEST_F(ShellSimulatorTest, ARunningSimulatorIsConnectedAtOnce) {
    ConnectToTheRunningSimulator();
    // Pid stays 0 because the address already answered, so the application's own simulator handle
    // started nothing.
    EXPECT_EQ(wxGetApp().Simulator().Pid(), 0); // none was started
    EXPECT_NE(OutputText().find("Connected to Controller:"), std::string::npos);
    // Poll refreshes the controller state before UpdateStatusBar reads it, so the connection field
    // can show "<address> - Idle".
    Frame()->TaskPane()->Poll();
    Frame()->UpdateStatusBar();
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(kStatusConnection),
              simulator.Address() + " - Idle");
    EXPECT_FALSE(Enabled(ID_CONNECT_SIMULATOR));
}

TEST_F(ShellSimulatorTest, WithoutTheSimulatorProgramItSaysItCannotStartIt) {
    TempDir empty;
    Frame()->ControllerCommands().SetSimulatorDir(empty.Dir());
    // A fresh free port means nothing answers there, so the IDE must try to start the program from
    // the empty directory and fail.
    UseSimulatorAddress(Loopback(FreePort()));
    MessageRecorder messages;
    EXPECT_FALSE(Frame()->ConnectSimulator());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can not start rhx simulator!"});
    EXPECT_FALSE(Link().IsConnected());
}

TEST_F(ShellSimulatorTest, ASimulatorThatNeverAnswersIsReportedAndStopped) {
    TempDir dir;
    dir.Write("rhxsimu", "#!/bin/sh\nexec sleep 60\n");
    // Without the execute bit the start itself would fail, and the test would see the "Can not
    // start" message instead.
    std::filesystem::permissions(dir.Path() / "rhxsimu", std::filesystem::perms::owner_all);
    Frame()->ControllerCommands().SetSimulatorDir(dir.Dir());
    UseSimulatorAddress(Loopback(FreePort()));
    MessageRecorder messages;
    EXPECT_FALSE(Frame()->ConnectSimulator());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can not connect to rhx simulator!"});
    EXPECT_FALSE(Link().IsConnected());
    // Pid back to 0 shows that the process which never answered was stopped, not left running.
    EXPECT_EQ(wxGetApp().Simulator().Pid(), 0);
}

TEST_F(ShellSimulatorTest, TheIdeStartsTheSimulatorAndItDiesWithTheIde) {
    // The directory is given with a trailing slash, taken from the build's RHXSIMU_PATH.
    Frame()->ControllerCommands().SetSimulatorDir(
        std::filesystem::path(RHXSIMU_PATH).parent_path().string() + "/");
    UseSimulatorAddress(Loopback(FreePort()));
    MessageRecorder messages;
    ASSERT_TRUE(Frame()->ConnectSimulator());
    EXPECT_TRUE(messages.shown.empty());
    int pid = wxGetApp().Simulator().Pid();
    ASSERT_GT(pid, 0);
    // kill with signal 0 sends nothing; it returns 0 only while a process with this pid exists.
    EXPECT_EQ(::kill(pid, 0), 0);
    Link().Close();
    wxGetApp().Simulator().Stop(); // what the IDE does at exit
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(ShellSimulatorTest, TheTerminalRunsCommandsKeepsHistoryAndCapturesReplies) {
    ConnectToTheRunningSimulator();
    // The connection messages are flushed and cleared first, so the pane holds exactly what the
    // terminal wrote in the comparison below.
    Frame()->FlushLog();
    Output()->Clear();
    Type("?1+2");
    // Each sent command is echoed with a ">>" prefix, and the controller's reply follows on its
    // own line.
    EXPECT_EQ(Output()->Output()->GetValue(), ">>?1+2\n3\n");
    Type("?1+2");
    Type("?2*4");
    // Entry(0) is the newest command. "?1+2" was sent twice, and the check on Entry(2) shows the
    // repeat did not add a second entry.
    EXPECT_EQ(Output()->History().Entry(0), "?2*4");
    EXPECT_EQ(Output()->History().Entry(1), "?1+2");
    EXPECT_NE(Output()->History().Entry(2), "?1+2"); // sent twice, kept once

    TempDir dir;
    std::string capture = dir.File("capture");
    // This handler stands in for the save-file dialog: it checks the suggested name and returns
    // the chosen path, as a user picking a file would.
    UserMessages::SetFileHandler([&](const UserMessages::FileRequest& request) {
        EXPECT_EQ(request.defaultFile, "TvCaptureOut");
        wxArrayString paths;
        paths.Add(capture);
        return paths;
    });
    Output()->ToggleCapture();
    // The handler is cleared right after capture starts, so no later file request in this test or
    // others goes through it.
    UserMessages::SetFileHandler(nullptr);
    ASSERT_TRUE(Output()->IsCapturing());
    Type("?10/4");
    Output()->ToggleCapture();
    Type("?7");
    EXPECT_FALSE(Output()->IsCapturing());
    // The capture is read from "capture.txt", so ".txt" has been added to the chosen name
    // "capture".
    std::string captured = dir.Read("capture.txt");
    EXPECT_NE(captured.find("2.5000"), std::string::npos) << captured;
    EXPECT_EQ(captured.find(">>"), std::string::npos); // echoed commands are not captured
    // "?7" was sent after capture stopped, so its reply must be missing. "2.5000" contains no 7,
    // so this check cannot match the earlier reply.
    EXPECT_EQ(captured.find("7"), std::string::npos);

    Output()->Clear();
    EXPECT_EQ(Output()->Output()->GetValue(), "");
}

TEST_F(ShellSimulatorTest, TheStateReportDescribesTheController) {
    ConnectToTheRunningSimulator();
    // The dialog is built but never shown; its report field is read directly.
    CControllerStateDlg dialog(Frame(), Link());
    wxString report = dialog.ReportField()->GetValue();
    // Shown in a monospaced font with its columns laid out: the values line up.
    EXPECT_TRUE(dialog.ReportField()->GetFont().IsFixedWidth());
    EXPECT_FALSE(report.Contains("\t")) << report;
    EXPECT_TRUE(report.Contains("Io list:\n"));
    wxArrayString lines = wxSplit(report, '\n');
    ASSERT_GT(lines.size(), 2u);
    EXPECT_TRUE(lines[0].StartsWith("VirtualAxises:")) << report;
    // valueColumn gives the index of the first non-space after the colon. For example, in
    // "SoftType:  3" the colon is at 8 and the value at 11. Equal indices on two lines mean the
    // values are padded into one column.
    auto valueColumn = [](const wxString& line) {
        return line.find_first_not_of(' ', line.find(':') + 1);
    };
    EXPECT_EQ(valueColumn(lines[0]), valueColumn(lines[1])) << lines[0] << "|" << lines[1];
    EXPECT_TRUE(report.Contains("SoftType:"));
}

TEST_F(ShellSimulatorTest, LockAndUnlockReportWhatHappenedAndNeverLogThePassword) {
    ConnectToTheRunningSimulator();
    CControllerCommands& commands = Frame()->ControllerCommands();
    wxStatusBar* status = Frame()->GetStatusBar();
    MessageRecorder messages;
    ASSERT_TRUE(Enabled(ID_LOCK));
    commands.Lock("Open Sesame 7");
    EXPECT_TRUE(Link().IsLocked());
    EXPECT_TRUE(Enabled(ID_UNLOCK));
    EXPECT_FALSE(Enabled(ID_LOCK));
    EXPECT_NE(OutputText().find("Controller locked."), std::string::npos);
    EXPECT_EQ(status->GetStatusText(kStatusMessage), "Controller locked.");
    EXPECT_TRUE(messages.shown.empty());

    commands.Unlock("wrong");
    EXPECT_TRUE(Link().IsLocked()); // the controller decides, and the user is told
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Wrong password: the controller stays locked."});
    EXPECT_EQ(status->GetStatusText(kStatusMessage),
              "Wrong password: the controller stays locked.");

    commands.Unlock("Open Sesame 7");
    EXPECT_FALSE(Link().IsLocked());
    EXPECT_NE(OutputText().find("Controller unlocked."), std::string::npos);
    EXPECT_EQ(status->GetStatusText(kStatusMessage), "Controller unlocked.");
    // Only the wrong-password dialog was shown; a successful lock or unlock reports itself in the
    // Output pane and status bar, not in a message box.
    EXPECT_EQ(messages.shown.size(), 1u);
    // The password text must appear nowhere in what was logged.
    EXPECT_EQ(OutputText().find("Sesame"), std::string::npos);
}

TEST_F(ShellSimulatorTest, TheConnectDialogConnectsByAddressAndRemembersIt) {
    MessageRecorder messages;
    {
        CConnectDlg dialog(Frame(), Link());
        // A free port has no listener, so this attempt must fail and log an error before the real
        // address is tried.
        dialog.AddressField()->SetValue(Loopback(FreePort()));
        EXPECT_FALSE(dialog.ConnectByEthernet());
        EXPECT_EQ(messages.shown, std::vector<std::string>{"Connect Failed"});
        EXPECT_NE(OutputText().find("Error:"), std::string::npos);
        dialog.AddressField()->SetValue(simulator.Address());
        EXPECT_TRUE(dialog.ConnectByEthernet());
        EXPECT_TRUE(Link().IsConnected());
        EXPECT_EQ(Link().GetConnectType(), TVL_CONNECT_ETHERNET);
    }
    CConnectDlg again(Frame(), Link());
    EXPECT_EQ(again.AddressField()->GetValue(), simulator.Address());
    EXPECT_EQ(again.ParityField()->GetSelection(), 0);
}

} // namespace

#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <wx/choice.h>

// This is the process environment, passed to posix_spawnp so that socat inherits it.
extern char** environ;

namespace {

// The simulator on one end of a socat pseudo-terminal pair; the library's port 7 is the other.
class ShellSerialTest : public ShellFixture {
protected:
    void SetUp() override {
        std::string a = dir.File("ptyA"), b = dir.File("ptyB");
        // The link= options give the two pseudo-terminals fixed names inside the temporary
        // directory.
        std::string left = "pty,raw,echo=0,link=" + a, right = "pty,raw,echo=0,link=" + b;
        const char* argv[] = {"socat", left.c_str(), right.c_str(), nullptr};
        // If the spawn returns an error, GTEST_SKIP in SetUp skips the test body, and TearDown
        // still runs.
        if (posix_spawnp(&socat, "socat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            GTEST_SKIP() << "socat is not installed";
        // socat creates its links asynchronously, so this waits up to 200 × 10 ms = 2 s for the
        // second one to appear.
        for (int i = 0; i < 200 && !std::filesystem::exists(b); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists(b));
        simulator = std::make_unique<SimulatorProcess>(std::vector<std::string>{"--serial", a});
        ASSERT_TRUE(simulator->Running());
        // TVL_COM7 points the library's port 7 at the other end of the pair.
        setenv("TVL_COM7", b.c_str(), 1);
    }
    // The base TearDown runs first and closes the link while the simulator and socat are still
    // alive; only then are they stopped.
    void TearDown() override {
        ShellFixture::TearDown();
        simulator.reset();
        // socat is killed and reaped only if a pid was recorded; the -1 initial value means
        // nothing was spawned.
        if (socat > 0) {
            ::kill(socat, SIGTERM);
            ::waitpid(socat, nullptr, 0);
        }
        unsetenv("TVL_COM7");
    }
    TempDir dir;
    pid_t socat = -1;
    std::unique_ptr<SimulatorProcess> simulator;
};

TEST_F(ShellSerialTest, TheConnectDialogConnectsOverASerialPort) {
    MessageRecorder messages;
    CConnectDlg dialog(Frame(), Link());
    dialog.PortField()->SetValue("7");
    dialog.BaudField()->SetValue("115200");
    dialog.ParityField()->SetSelection(0);
    ASSERT_TRUE(dialog.ConnectByPort());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Link().ConnectionName(), "COM7");
    EXPECT_EQ(Link().GetConnectType(), TVL_CONNECT_SERIAL);
    EXPECT_NE(OutputText().find("Connected to Controller:"), std::string::npos);
    Frame()->TaskPane()->Poll();
    EXPECT_EQ(Link().GetStateText(), "COM7 - Idle");

    // Our own port is listed although it cannot be opened a second time.
    CConnectDlg again(Frame(), Link());
    again.PortField()->SetValue("7");
    // FillPortList runs while port 7 is held by this link, and the check shows the port is still
    // offered.
    again.FillPortList();
    EXPECT_NE(again.PortField()->FindString("7"), wxNOT_FOUND);
}

TEST_F(ShellSerialTest, APortThatCannotBeOpenedSaysSoClearly) {
    MessageRecorder messages;
    CConnectDlg dialog(Frame(), Link());
    dialog.PortField()->SetValue("98"); // /dev/ttyS97: not on this machine
    EXPECT_FALSE(dialog.ConnectByPort());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Connect Failed"});
    EXPECT_NE(OutputText().find("Error:"), std::string::npos);
    EXPECT_FALSE(Link().IsConnected());
}

} // namespace
