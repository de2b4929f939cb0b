/*
 * Tests CControllerLink, which reaches the controller library through FakeTvl::Api() and reports
 * what happens through IControllerHost and CLangTable. The fixture sends every CLangTable message
 * into shown, always answering OK, and keeps everything the link logs in RecordingHost. It also
 * sets the specification and type text that FakeTvl returns. Connect opens a loopback Ethernet
 * link and then calls ReportConnection, whose reads and log lines the first cases check. Several
 * cases connect more than once on the same link, and tvl.fail and tvl.calls are reset before each
 * step so each step's checks see only its own calls and failures.
 */
#include "controller/CControllerLink.h"

#include "FakeProjectHost.h"
#include "FakeTvl.h"
#include "TempDir.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class RecordingHost : public IControllerHost {
public:
    // Appends without a separator; each logged line carries its own "\r\n".
    void Log(const std::string& text) override { log += text; }
    std::string log;
};

class ControllerLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang.SetMessageHandler([this](const std::string& text, int, int) {
            shown.push_back(text);
            return kIdOk;
        });
        project.SetHost(&projectHost);
        ASSERT_TRUE(project.OpenProject(dir.File("demo.tvp")));
        tvl.specRecord.taskSlots = 5;
        tvl.specRecord.maxBreakpoints = 8;
        tvl.typeText = "TVL-RHX";
    }
    void Connect() {
        ASSERT_EQ(link.OpenEth("127.0.0.1:5503"), 0);
        link.ReportConnection();
    }
    // An image whose entries have the given types, named f0, f1, ...
    static std::vector<uint8_t> ImageOf(const std::vector<int>& types) {
        // The image is a 64-byte header followed by one 36-byte entry per file, and the zero fill
        // ends each name. For example, types {1, 4, 2, 1} give 64 + 4 × 36 = 208 bytes.
        std::vector<uint8_t> image(64 + 36 * types.size(), 0);
        image[0] = 'T', image[1] = 'V', image[2] = 'J';
        // Offset 12 of the header holds the entry count.
        ProjectImage::PutU16(image.data() + 12, static_cast<unsigned>(types.size()));
        for (size_t i = 0; i < types.size(); ++i) {
            uint8_t* entry = image.data() + 64 + 36 * i;
            std::string name = "f" + std::to_string(i) + (types[i] == 1 ? ".bas" : ".x");
            std::memcpy(entry, name.c_str(), name.size());
            // Byte 26 of an entry holds the type, and byte 27 reads back as autoRun: 0 for the
            // first entry and -1, stored as 0xFF, for the others.
            entry[26] = static_cast<uint8_t>(types[i]);
            entry[27] = static_cast<uint8_t>(i == 0 ? 0 : -1);
        }
        return image;
    }

    TempDir dir;
    FakeTvl tvl;
    FakeProjectHost projectHost;
    RecordingHost host;
    CLangTable lang;
    CProject project;
    CControllerLink link{project, lang, &host, FakeTvl::Api()};
    std::vector<std::string> shown;
};

TEST_F(ControllerLinkTest, AfterConnectReportsTheControllerAndChecksTheSeries) {
    struct Case {
        uint32_t hardId;
        bool kept;
    };
    for (Case c :
         {Case{3500, true}, Case{2500, false}, Case{4000, false}, Case{0x10000 | 3999, true}}) {
        SCOPED_TRACE(c.hardId);
        tvl.hardId = c.hardId;
        host.log.clear();
        Connect();
        std::string connected = "Connected to Controller:TVL-RHX Version:2.50-20160301.\r\n";
        if (c.kept) {
            EXPECT_EQ(host.log, connected);
            EXPECT_TRUE(link.IsConnected());
        } else {
            EXPECT_EQ(host.log,
                      connected + "Controller is not RHX, Only Connect to RHX series.\r\n");
            EXPECT_FALSE(link.IsConnected());
        }
    }
}

TEST_F(ControllerLinkTest, AfterConnectReportsLockAndPendingErrorAndStopsSilentlyOnFailedReads) {
    tvl.specRecord.locked = 1;
    tvl.pendingError = 3012;
    tvl.descriptions[3012] = "array index out of range";
    Connect();
    // The lock line and the pending error's description follow the connect line, and the
    // description is logged as it is.
    EXPECT_EQ(host.log, "Connected to Controller:TVL-RHX Version:2.50-20160301.\r\n"
                        "Controller is locked, can not be modified.\r\n"
                        "array index out of range\r\n");
    EXPECT_TRUE(link.IsLocked());

    tvl.pendingError = 77; // no description
    host.log.clear();
    link.ReportControllerError();
    // A code with no description is logged as "Error:" followed by the number alone.
    EXPECT_EQ(host.log, "Error:77\r\n");

    for (const char* failing : {"GetSysSpecification", "GetSoftVersion"}) {
        tvl.fail = {{failing, TVL_ERR_TIMEOUT}};
        host.log.clear();
        Connect();
        // When the specification or version read fails, not even the connect line is logged. The
        // link still stays connected, with version 1.0 and firmware date 0.
        EXPECT_EQ(host.log, "") << failing;
        EXPECT_TRUE(link.IsConnected()) << failing;
        EXPECT_FLOAT_EQ(link.SoftVersion(), 1.0f);
        EXPECT_EQ(link.FirmwareDate(), 0u);
    }
    tvl.fail = {{"GetHardId", TVL_ERR_TIMEOUT}}; // an unreadable id is accepted
    Connect();
    EXPECT_TRUE(link.IsConnected());
}

TEST_F(ControllerLinkTest, TheInfoTableRenamesTheControllerPrefix) {
    dir.Write("lang.dat", "[Info]\nTVL=ABC\n");
    ASSERT_TRUE(lang.Load(dir.File("lang.dat")));
    // Every occurrence of the TVL prefix is replaced, not just the first.
    tvl.typeText = "TVL-RHX/TVL";
    Connect();
    EXPECT_EQ(host.log, "Connected to Controller:ABC-RHX/ABC Version:2.50-20160301.\r\n");
}

TEST_F(ControllerLinkTest, OneFailedStateReadKeepsTheStateTwoCloseTheConnection) {
    EXPECT_EQ(link.GetStateText(), "UnConnected");
    EXPECT_EQ(link.PollState(), kStateNoController);
    ASSERT_EQ(link.OpenCom(3), 0);
    tvl.states = {1};
    EXPECT_EQ(link.PollState(), kStateRunning);
    EXPECT_EQ(link.GetStateText(), "COM3 - Running");

    tvl.fail = {{"GetState", TVL_ERR_TIMEOUT}};
    // The first failed read returns the last good state and keeps the connection.
    EXPECT_EQ(link.PollState(), kStateRunning);
    EXPECT_TRUE(link.IsConnected());
    tvl.fail.clear();
    EXPECT_EQ(link.PollState(), kStateRunning); // the count starts again after a good read
    tvl.fail = {{"GetState", TVL_ERR_TIMEOUT}};
    EXPECT_EQ(link.PollState(), kStateRunning);
    // The second failed read in a row closes the link and reports that no controller is present.
    EXPECT_EQ(link.PollState(), kStateNoController);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(link.GetStateText(), "UnConnected");
}

TEST_F(ControllerLinkTest, TheStateTextNamesTheConnectionInUseAfterAReconnect) {
    ASSERT_EQ(link.OpenEth("127.0.0.1:5503"), 0);
    tvl.states = {0};
    EXPECT_EQ(link.PollState(), kStateIdle);
    EXPECT_EQ(link.GetStateText(), "127.0.0.1:5503 - Idle");
    link.Close();
    EXPECT_EQ(link.GetState(), kStateNoController);
    EXPECT_EQ(link.GetStateText(), "UnConnected");
    ASSERT_EQ(link.OpenCom(7), 0);
    EXPECT_EQ(link.PollState(), kStateIdle);
    EXPECT_EQ(link.GetStateText(), "COM7 - Idle");
    // Opening a new connection without closing the old one replaces the name that the state text
    // shows.
    ASSERT_EQ(link.OpenEth("10.0.0.5"), 0); // a new connection without a close in between
    EXPECT_EQ(link.PollState(), kStateIdle);
    EXPECT_EQ(link.GetStateText(), "10.0.0.5 - Idle");
}

TEST_F(ControllerLinkTest, StateTextNamesEveryStateThroughTheControlTable) {
    dir.Write("lang.dat", "[Control]\nPaused=Angehalten\n");
    ASSERT_TRUE(lang.Load(dir.File("lang.dat")));
    ASSERT_EQ(link.OpenEth("10.0.0.5"), 0);
    struct Case {
        uint8_t state;
        const char* text;
    };
    // Only Paused is translated by the Control table; the other state names stay in English. State
    // 100 is shown as Error and state 7 as UnConnected.
    for (Case c : {Case{0, "10.0.0.5 - Idle"}, Case{3, "10.0.0.5 - Angehalten"},
                   Case{100, "10.0.0.5 - Error"}, Case{7, "10.0.0.5 - UnConnected"},
                   Case{1, "10.0.0.5 - Running"}}) {
        tvl.states = {c.state};
        link.PollState();
        EXPECT_EQ(link.GetStateText(), c.text);
    }
}

TEST_F(ControllerLinkTest, ErrorTextsUseTheDescriptionVerbatim) {
    tvl.descriptions[20002] = "no project 100% open";
    // Code 0 logs nothing. The percent sign checks that a description reaches the log unchanged.
    link.ReportError(0);
    link.ReportError(20002);
    link.ReportError(4242);
    // An unknown code gets the fallback " Operate Failed!", with a space after the comma.
    EXPECT_EQ(host.log, "Error:20002,no project 100% open\r\nError:4242, Operate Failed!\r\n");
}

TEST_F(ControllerLinkTest, FileTableNumbersBasicFilesAndLibrariesOnly) {
    Connect();
    tvl.image = ImageOf({1, 4, 2, 1});
    ASSERT_EQ(link.ReadControllerImage(), 0);
    std::vector<int> indices;
    for (const ControllerFile& file : link.Files())
        indices.push_back(file.programIndex);
    // Types 1 and 2 are numbered 0, 1, 2 in image order, and type 4 gets -1.
    EXPECT_EQ(indices, (std::vector<int>{0, -1, 1, 2}));
    EXPECT_EQ(link.Files()[0].autoRun, 0);
    EXPECT_EQ(link.Files()[1].autoRun, -1);
    // The lookup ignores letter case and returns the program index: f3.bas is the fourth entry but
    // has program index 2. FileNameOf goes the other way, so index 1 gives f2.x, and an unused
    // index gives an empty name.
    EXPECT_EQ(link.FileIndexOf("F3.BAS"), 2);
    EXPECT_EQ(link.FileIndexOf("missing.bas"), -1);
    EXPECT_EQ(link.FileNameOf(1), "f2.x");
    EXPECT_EQ(link.FileNameOf(5), "");
    ASSERT_NE(link.ControllerImage(), nullptr);
    EXPECT_EQ(link.ControllerImage()->FileCount(), 4u);

    // A header announcing more entries than were sent reads only those sent.
    tvl.image = ImageOf({1, 1});
    // The header claims 500 entries, but only 2 entries follow it.
    ProjectImage::PutU16(tvl.image.data() + 12, 500);
    ASSERT_EQ(link.ReadControllerImage(), 0);
    EXPECT_EQ(link.Files().size(), 2u);

    tvl.fail = {{"UpCurTvjToMem", TVL_ERR_TIMEOUT}};
    EXPECT_EQ(link.ReadControllerImage(), TVL_ERR_TIMEOUT);
    // A failed read leaves the previous file table in place.
    EXPECT_EQ(link.Files().size(), 2u);
}

TEST_F(ControllerLinkTest, ARefusedLineIsShownWithTheControllersReasonAndTheLine) {
    tvl.descriptions[3017] = "unknown word";
    struct Case {
        const char* what;
        int code;
        const char* refusal; // the reason the controller sent, if any
        const char* shown;
    };
    // The shown text is the line, ": ", and then either the controller's reason without its
    // trailing "\r\n" or text built from the code's description.
    const Case cases[] = {
        {"the controller's reason", 3017, "ERROR 3017: unknown word\r\n",
         "?foo: ERROR 3017: unknown word"},
        {"no reason, a described code", 3017, "", "?foo: Error:3017,unknown word"},
        {"no reason, an unknown code", 4242, "", "?foo: Error:4242,Operate Failed!"},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tvl.fail = {{"Execute", c.code}};
        tvl.refusals = {{"?foo", c.refusal}};
        CommandResult result = link.Execute("?foo", CommandUse::Terminal);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.refusal, c.shown);
    }
    tvl.fail.clear();
    tvl.replies = {{"?1", "1\r\n"}};
    CommandResult ok = link.Execute("?1", CommandUse::Watch);
    EXPECT_TRUE(ok.Ok());
    EXPECT_EQ(ok.reply, "1\r\n");
    EXPECT_EQ(ok.refusal, "");

    link.Close();
    tvl.descriptions[TVL_ERR_BAD_HANDLE] = "no connection";
    // On a closed link, Execute returns the bad-handle code and builds its text the same way as
    // for any other failed line.
    CommandResult closed = link.Execute("?1", CommandUse::Terminal);
    EXPECT_EQ(closed.code, TVL_ERR_BAD_HANDLE);
    EXPECT_EQ(closed.refusal, "?1: Error:" + std::to_string(TVL_ERR_BAD_HANDLE) + ",no connection");
}

TEST_F(ControllerLinkTest, EachUseHasItsTimeOutAndReplySize) {
    struct Case {
        CommandUse use;
        uint32_t timeoutMs, replySize;
    };
    for (Case c : {Case{CommandUse::Terminal, 1000, 40960}, Case{CommandUse::Watch, 700, 2048},
                   Case{CommandUse::Script, 5000, 40960}}) {
        CommandLimits limits = LimitsFor(c.use);
        EXPECT_EQ(limits.timeoutMs, c.timeoutMs);
        EXPECT_EQ(limits.replySize, c.replySize);
    }
    double value = 0;
    EXPECT_TRUE(ParseQueryReply("-0.5\r\n", value));
    EXPECT_DOUBLE_EQ(value, -0.5);
    EXPECT_FALSE(ParseQueryReply("unknown name", value));
    EXPECT_FALSE(ParseQueryReply("", value));
}

TEST_F(ControllerLinkTest, APackAndDownloadRunsUnderItsOwnTimeOutAndRestoresTheHandlesOne) {
    const uint8_t image[64] = {'T', 'V', 'J'};
    // Without a connection, Download returns the bad-handle code.
    EXPECT_EQ(link.Download(image, "dir", DownloadTarget::Ram), TVL_ERR_BAD_HANDLE);
    Connect();
    struct Case {
        DownloadTarget target;
        const char* pack;
        int result;
    };
    // Ram packs with MakeTpkAndRamRun2 and Rom with MakeTpkAndDown2; each target is tried once
    // succeeding and once timing out.
    for (Case c : {Case{DownloadTarget::Ram, "MakeTpkAndRamRun2", 0},
                   Case{DownloadTarget::Rom, "MakeTpkAndDown2", 0},
                   Case{DownloadTarget::Ram, "MakeTpkAndRamRun2", TVL_ERR_TIMEOUT},
                   Case{DownloadTarget::Rom, "MakeTpkAndDown2", TVL_ERR_TIMEOUT}}) {
        SCOPED_TRACE(std::string(c.pack) + " " + std::to_string(c.result));
        tvl.fail = {{c.pack, c.result}};
        tvl.timeoutMs = 700;
        tvl.calls.clear();
        EXPECT_EQ(link.Download(image, "dir", c.target), c.result);
        // Whatever the result, the handle gets its earlier time-out back.
        EXPECT_EQ(tvl.calls,
                  (std::vector<std::string>{"GetTimeOut", "SetTimeOut 15000",
                                            std::string(c.pack) + " 15000", "SetTimeOut 700"}));
        EXPECT_EQ(tvl.timeoutMs, 700u);
    }
}

TEST_F(ControllerLinkTest, MessagesOfTasksAndOfLinesSentWithoutWaitingAreReadTogether) {
    // While unconnected, no library call is made at all.
    EXPECT_EQ(link.ReadMessages(4096), ""); // not connected: nothing is called
    EXPECT_TRUE(tvl.calls.empty());
    Connect();
    tvl.messages = {"hello\r\n"};
    EXPECT_EQ(link.ReadMessages(4096), "hello\r\n");
    // The fake hands out each queued message once, so a second read finds nothing.
    EXPECT_EQ(link.ReadMessages(4096), "");
}

TEST_F(ControllerLinkTest, VerbsNeedAConnectionAndReachTheLibraryWithIt) {
    tvl.placesBreakpoints = true;
    struct Verb {
        const char* call;
        std::function<int()> run;
    };
    const Verb verbs[] = {
        {"Stop", [&] { return link.Stop(); }},
        {"Pause", [&] { return link.Pause(); }},
        {"Resume", [&] { return link.Resume(); }},
        {"ResetController", [&] { return link.ResetController(); }},
        {"RunTpkFile", [&] { return link.RunStoredProgram(); }},
        {"Lock", [&] { return link.Lock("pw"); }},
        {"UnLock", [&] { return link.Unlock("pw"); }},
        {"BreakClear", [&] { return link.BreakClear(); }},
        {"BreakAdd main 3", [&] { return link.BreakAdd("main", 3); }},
        {"BreakAdd main 4",
         [&] {
             int placed = 0;
             return link.BreakAddPlaced("main", 4, placed);
         }},
        {"BreakDel main 3", [&] { return link.BreakDel("main", 3); }},
        {"StepRun 2 4 1 9", [&] { return link.StepRun(2, 4, 1, 9); }},
        {"ExecuteNoAck file_port=1", [&] { return link.ExecuteNoAck("file_port=1", 500); }},
    };
    // Unconnected, every verb returns the bad-handle code without calling the library.
    for (const Verb& verb : verbs) {
        SCOPED_TRACE(verb.call);
        tvl.calls.clear();
        EXPECT_EQ(verb.run(), TVL_ERR_BAD_HANDLE);
        EXPECT_TRUE(tvl.calls.empty());
    }
    Connect();
    // Connected, each verb makes exactly one call, named and formatted as in its entry;
    // RunStoredProgram, for example, calls RunTpkFile.
    for (const Verb& verb : verbs) {
        SCOPED_TRACE(verb.call);
        tvl.calls.clear();
        EXPECT_EQ(verb.run(), 0);
        EXPECT_EQ(tvl.calls, std::vector<std::string>{verb.call});
    }
}

TEST_F(ControllerLinkTest, AProbedSerialPortBecomesTheConnection) {
    tvl.fail = {{"PeakCom", TVL_ERR_TIMEOUT}};
    // A failed probe returns the library's code and leaves the link disconnected.
    EXPECT_EQ(link.ProbeCom(2, 100), TVL_ERR_TIMEOUT);
    EXPECT_FALSE(link.IsConnected());
    tvl.fail.clear();
    EXPECT_EQ(link.ProbeCom(4, 100), 0);
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(link.ConnectionName(), "COM4");
    tvl.calls.clear();
    link.Close();
    // Closing a probed port makes a single Close call.
    EXPECT_EQ(tvl.calls, std::vector<std::string>{"Close"});
}

} // namespace
