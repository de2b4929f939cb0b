// The monitoring panes' logic against the real simulator: parameters polled and written,
// jogs while a button is held, moves, outputs switched and inputs inverted.
#include "SimulatorProcess.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "panes/AxisParamTable.h"
#include "panes/IoTables.h"
#include "panes/ManualControl.h"
#include "panes/NumberText.h"
#include "project/CProject.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test gets its own simulator running on virtual time, and a link connected to it over
// Ethernet in SetUp. Members are built in declaration order, so m_project and m_lang exist before
// m_link, which takes both by reference.
class MachinePanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp ends the test before any pane talks to a simulator that is not
        // there.
        ASSERT_TRUE(m_sim.Running());
        ASSERT_EQ(m_link.OpenEth(m_sim.Address()), 0);
        m_link.ReportConnection();
    }
    void TearDown() override { m_link.Close(); }

    // Runs a query as a script command and expects code 0. The reply becomes a number through
    // atof, which gives 0 for a reply with no leading number.
    double Ask(const std::string& query) {
        CommandResult result = m_link.Execute(query, CommandUse::Script);
        EXPECT_EQ(result.code, 0) << query;
        return std::atof(result.reply.c_str());
    }
    // Polls until the axis has stopped (bounded by a number of polls).
    void WaitIdle(int axis) {
        // An MTYPE of 0 ends the wait. The 20000-poll cap keeps a move that never ends from
        // hanging the test.
        for (int i = 0; i < 20000 && Ask("?MTYPE(" + std::to_string(axis) + ")") != 0; ++i) {
        }
    }

    SimulatorProcess m_sim{{"--virtual-time"}};
    CProject m_project;
    CLangTable m_lang;
    CControllerLink m_link{m_project, m_lang};
};

} // namespace

TEST_F(MachinePanesTest, ParametersArePolledAndOnlyNumbersAreWritten) {
    AxisParamTable table;
    // Axes 0 and 2 are selected, so column 1 shows axis 0 and column 2 shows axis 2. Row 4 is
    // SPEED, row 1 is UNITS and row 17 is IDLE.
    table.SetSelection("0 2 ");
    const int speed = 4, units = 1, idle = 17;
    bool changed = false;
    // One tick per row polls each row once. A row's first reading counts as a change, so the SPEED
    // row must report one.
    for (int tick = 0; tick < AxisParamTable::kRows; ++tick)
        if (table.PollNext(m_link) && table.LastPolledRow() == speed)
            changed = true;
    EXPECT_TRUE(changed);
    EXPECT_EQ(table.CellText(speed, 2), "100");
    EXPECT_EQ(table.CellText(idle, 1), "-1");

    std::string message;
    // A word is refused before anything is sent, and the message quotes the typed text. The next
    // check shows that axis 2's speed is still 100.
    EXPECT_NE(table.CommitEdit(m_link, speed, 2, "fast", message), 0);
    EXPECT_NE(message.find("fast"), std::string::npos);
    EXPECT_EQ(Ask("?SPEED(2)"), 100) << "a word is never sent as 0";
    // A valid number is written, read back from the controller and shown formatted in the cell.
    EXPECT_EQ(table.CommitEdit(m_link, speed, 2, "250", message), 0) << message;
    EXPECT_EQ(Ask("?SPEED(2)"), 250);
    EXPECT_EQ(table.CellText(speed, 2), "250");
    EXPECT_NE(table.CommitEdit(m_link, idle, 2, "1", message), 0) << "read-only row";
    // The controller refuses UNITS=0: its code and text come back, the value stays.
    EXPECT_NE(table.CommitEdit(m_link, units, 1, "0", message), 0);
    EXPECT_EQ(Ask("?UNITS(0)"), 1);
}

// Fill reads the axes, so row 5 holds axis 5. A press starts a forward jog on axis 0, and DPOS is
// polled up to 2000 times until it has moved more than one unit.
TEST_F(MachinePanesTest, AJogRunsWhileHeldAndStopsOnRelease) {
    ManualControl manual;
    ASSERT_TRUE(manual.Fill(m_link));
    EXPECT_EQ(manual.RowAt(5).axis, 5);
    ASSERT_TRUE(manual.JogPress(m_link, 0, +1));
    double start = Ask("?DPOS(0)"), later = start;
    for (int i = 0; i < 2000 && later <= start + 1; ++i)
        later = Ask("?DPOS(0)");
    EXPECT_GT(later, start + 1) << "the axis moves while held";
    EXPECT_EQ(Ask("?MTYPE(0)"), ManualControl::kForward);
    ASSERT_TRUE(manual.JogRelease(m_link, 0));
    WaitIdle(0);
    double rest = Ask("?DPOS(0)");
    // Two reads after the idle wait must match, which shows that the release stopped the jog
    // rather than the loop timing out.
    EXPECT_EQ(Ask("?DPOS(0)"), rest) << "stopped after the release";
    EXPECT_FALSE(manual.JogRelease(m_link, 0)) << "nothing to cancel when it stands";

    // Reverse the other way.
    ASSERT_TRUE(manual.JogPress(m_link, 0, -1));
    EXPECT_EQ(Ask("?MTYPE(0)"), ManualControl::kReverse);
    ASSERT_TRUE(manual.JogRelease(m_link, 0));
    WaitIdle(0);

    // An axis busy with a move is not jogged, and its move is not cancelled by a release.
    ASSERT_EQ(m_link.Execute("MOVE(100000) AXIS(1)", CommandUse::Script).code, 0);
    EXPECT_FALSE(manual.JogPress(m_link, 1, +1));
    EXPECT_FALSE(manual.JogRelease(m_link, 1));
    EXPECT_EQ(Ask("?MTYPE(1)"), 1);
}

TEST_F(MachinePanesTest, MovesReachTheirPositionsAndTheDposShows) {
    ManualControl manual;
    ASSERT_TRUE(manual.Fill(m_link));
    // The move is absolute, to 100. After the switch to relative, the text "10*2" reaches the
    // controller unevaluated, and the position ends at 100 + 20 = 120.
    manual.SetAbsolute(0, true);
    ASSERT_TRUE(manual.Move(m_link, 0, "100"));
    WaitIdle(0);
    manual.PollDpos(m_link);
    EXPECT_EQ(FormatPosition(manual.RowAt(0).shownDpos), "100.000");
    manual.SetAbsolute(0, false);
    ASSERT_TRUE(manual.Move(m_link, 0, "10*2")); // sent as typed
    WaitIdle(0);
    // PollDpos returns a bit per row that changed, and bit 0 is row 0.
    EXPECT_NE(manual.PollDpos(m_link) & 1u, 0u);
    EXPECT_EQ(FormatPosition(manual.RowAt(0).shownDpos), "120.000");
    // Axis 99 is not on the controller, so the row gets axis -1 and a move on it is refused.
    manual.ChooseAxis(1, 99);
    EXPECT_EQ(manual.RowAt(1).axis, -1) << "an axis the controller lacks";
    EXPECT_FALSE(manual.Move(m_link, 1, "5"));
}

TEST_F(MachinePanesTest, OutputsToggleAndInvertedInputsShowOn) {
    OutputTable outputs;
    // Group 0 covers outputs 0 to 15. Toggle flips output 5 on the controller, and Poll brings the
    // new state into the table.
    outputs.Groups().SetSelection("0 ");
    ASSERT_EQ(outputs.Toggle(m_link, 5), 0);
    EXPECT_EQ(Ask("?OP(5)"), 1);
    ASSERT_TRUE(outputs.Poll(m_link));
    EXPECT_TRUE(outputs.State(5));
    ASSERT_EQ(outputs.Toggle(m_link, 5), 0);
    EXPECT_EQ(Ask("?OP(5)"), 0);

    // Input 3 is inverted, and input 5 becomes axis 3's forward limit and axis 0's datum input.
    // Column 3 of row 5 lists those uses, each followed by a space.
    ASSERT_EQ(m_link.Execute("INVERT_IN(3,1)", CommandUse::Script).code, 0);
    ASSERT_EQ(m_link.Execute("FWD_IN(3)=5", CommandUse::Script).code, 0);
    ASSERT_EQ(m_link.Execute("DATUM_IN(0)=5", CommandUse::Script).code, 0);
    InputTable inputs;
    inputs.Groups().SetSelection("0 ");
    EXPECT_TRUE(inputs.Poll(m_link));
    EXPECT_EQ(inputs.CellText(3, 1), "On") << "inverted, raw bit 0";
    EXPECT_EQ(inputs.CellText(3, 2), "On");
    EXPECT_EQ(inputs.CellText(4, 1), "Off");
    EXPECT_EQ(inputs.CellText(5, 3), "fwd(3) datum(0) ");
    // The raw input set from outside turns the inverted state off.
    std::vector<uint8_t> on{1};
    // Sets the raw bit of input 3 directly. With the inversion, the table must now show that input
    // as Off.
    ASSERT_EQ(m_link.WriteBits(InputTable::kInputBits + 3, 1, on), 0);
    EXPECT_TRUE(inputs.Poll(m_link));
    EXPECT_EQ(inputs.CellText(3, 1), "Off");
}

// Killing the simulator makes the next call fail. From then on, every poller reads as
// disconnected: no DPOS changes, and the manual pane is no longer filled.
TEST_F(MachinePanesTest, ALostConnectionStopsEveryPoller) {
    ManualControl manual;
    ASSERT_TRUE(manual.Fill(m_link));
    ASSERT_TRUE(manual.JogPress(m_link, 2, +1));
    m_sim.Kill();
    EXPECT_FALSE(manual.JogRelease(m_link, 2));
    // The first failed call closed the link: the pane timers see no connection at once.
    EXPECT_FALSE(m_link.IsConnected());
    EXPECT_EQ(manual.PollDpos(m_link), 0u);
    EXPECT_FALSE(manual.Filled());
}

TEST_F(MachinePanesTest, PanesShowNothingBeforeAReadAndKeepTheLastValuesStaleAfterTheLinkIsLost) {
    // Output 2 is on, input 4 is inverted with its raw bit at 0, and axis 1 is moved to 12, giving
    // the known values that are checked below.
    ASSERT_EQ(m_link.Execute("OP(2,1)", CommandUse::Script).code, 0);
    ASSERT_EQ(m_link.Execute("INVERT_IN(4,1)", CommandUse::Script).code, 0);
    ASSERT_EQ(m_link.Execute("MOVEABS(12) AXIS(1)", CommandUse::Script).code, 0);
    WaitIdle(1);
    InputTable inputs;
    inputs.Groups().SetSelection("0 ");
    OutputTable outputs;
    outputs.Groups().SetSelection("0 ");
    ManualControl manual;
    ASSERT_TRUE(manual.Fill(m_link));
    // Nothing read yet: empty, never "Off" or 0.000.
    EXPECT_EQ(inputs.Age(), ReadingAge::Unread);
    EXPECT_EQ(inputs.CellText(4, 1), "");
    EXPECT_EQ(inputs.CellText(4, 0), "4") << "the numbers are no readings";
    EXPECT_EQ(outputs.Age(), ReadingAge::Unread);
    EXPECT_EQ(manual.RowAt(1).age, ReadingAge::Unread);
    EXPECT_EQ(manual.DposText(1), "");

    EXPECT_TRUE(inputs.Poll(m_link));
    EXPECT_TRUE(outputs.Poll(m_link));
    // Row 1 holds axis 1, so its change is bit 1, which has the value 2.
    EXPECT_NE(manual.PollDpos(m_link) & 2u, 0u) << "a first reading counts as a change";
    const auto readings = [&] {
        return std::vector<std::string>{inputs.CellText(4, 1), inputs.CellText(4, 2),
                                        outputs.State(2) ? "on" : "off", manual.DposText(1)};
    };
    const std::vector<std::string> read = {"On", "On", "on", "12.000"};
    EXPECT_EQ(readings(), read);
    for (ReadingAge age : {inputs.Age(), outputs.Age(), manual.RowAt(1).age})
        EXPECT_EQ(age, ReadingAge::Live);

    // Once the simulator is gone, each pane must go stale on its next poll. Inputs report that as
    // one change and then report no more changes.
    m_sim.Kill();
    EXPECT_FALSE(outputs.Poll(m_link)); // the failed read closes the link
    ASSERT_FALSE(m_link.IsConnected());
    EXPECT_TRUE(inputs.Poll(m_link)) << "turning stale is a change to show";
    EXPECT_FALSE(inputs.Poll(m_link));
    EXPECT_FALSE(outputs.Poll(m_link));
    EXPECT_FALSE(manual.Fill(m_link));
    EXPECT_EQ(readings(), read) << "the last values stay";
    for (ReadingAge age : {inputs.Age(), outputs.Age(), manual.RowAt(1).age})
        EXPECT_EQ(age, ReadingAge::Stale);
    // Row 1 switches to axis 0, which was never read, so no stale value is carried over to it.
    manual.ChooseAxis(1, 0);
    EXPECT_EQ(manual.DposText(1), "") << "the position of another axis is not known";
}
