#include "ImageBuilder.h"
#include "LibraryFixture.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

// Adds download and polling helpers on top of LibraryFixture's handle, directory and simulator;
// m_image keeps the last built image so a test can compare it with what the controller stores, or
// pack it again.
class ProgramTest : public LibraryFixture {
protected:
    // Downloads files (name, text, autorun) to RAM or ROM; the program waits, paused before
    // its first statement, until resumed (as the IDE does after a download).
    int32_t Download(const std::vector<std::tuple<std::string, std::string, int>>& files,
                     bool rom = false, bool resume = true) {
        // Sources are written to disk before the image is built, because the make-and-download
        // calls read them from m_dir.Dir().
        std::vector<ImageFile> entries;
        for (auto& [name, text, autorun] : files) {
            m_dir.Write(name, text);
            // Files ending in ".tvb" get type 2 and all others type 1; autorun is narrowed to
            // int8_t, so the -1 that other tests pass for non-main files survives the cast.
            entries.push_back({name, uint8_t(name.ends_with(".tvb") ? 2 : 1), int8_t(autorun)});
        }
        m_image = BuildImage(entries);
        // The same image and directory go to either call; rom only selects whether the program is
        // written to ROM or run from RAM.
        int32_t code =
            rom ? TVL_MakeTpkAndDown2(m_handle, m_image.data(), m_dir.Dir().c_str(), 0, 0)
                : TVL_MakeTpkAndRamRun2(m_handle, m_image.data(), m_dir.Dir().c_str(), 0, 0);
        // A refused download returns before the state checks, so tests that expect a compile error
        // or a forbidden RAM download never see a spurious failure about the paused state.
        if (code != 0)
            return code;
        uint8_t state = 0;
        EXPECT_EQ(TVL_GetState(m_handle, &state), 0);
        EXPECT_EQ(state, TVL_STATE_PAUSED);
        // Draining the queue here also means later Messages calls return only what the run printed
        // after the resume.
        EXPECT_EQ(Messages(), "");
        // With resume false the program stays paused, which lets a test place breakpoints or
        // conditions before anything executes.
        return resume ? TVL_Resume(m_handle) : 0;
    }
    // Polls every 10 ms for up to 400 tries, about 4 s, and returns as soon as one of the wanted
    // states is read; a failed TVL_GetState call skips the comparison for that try.
    uint8_t WaitForState(std::initializer_list<uint8_t> wanted) {
        uint8_t state = 50;
        for (int i = 0; i < 400; ++i) {
            if (TVL_GetState(m_handle, &state) == 0)
                for (uint8_t w : wanted)
                    if (state == w)
                        return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // On timeout the last state read is returned, so the caller's EXPECT reports what the
        // controller was actually doing.
        return state;
    }
    // Reads until the call fails or yields zero bytes; output longer than the 4096-byte buffer
    // arrives in several chunks, which are appended in order.
    std::string Messages() {
        char buffer[4096];
        uint32_t length = 0;
        std::string all;
        while (TVL_ReadMessage(m_handle, buffer, sizeof buffer, &length) == 0 && length > 0)
            all.append(buffer, length);
        return all;
    }
    std::string Query(const std::string& command) {
        char reply[2048] = {};
        int32_t code = TVL_Execute(m_handle, command.c_str(), 2000, reply, sizeof reply);
        // A failure keeps the code and whatever reply text arrived, so tests can check for the
        // "code " prefix instead of an empty string.
        return code == 0 ? std::string(reply) : "code " + std::to_string(code) + ": " + reply;
    }
    std::vector<uint8_t> m_image;
};

} // namespace

TEST_F(ProgramTest, RunsPrintsAndAnswersQueries) {
    StartSimulator();
    ASSERT_EQ(Download({{"main.bas",
                         "GLOBAL total\ntotal = 0\nFOR i = 1 TO 4\n  total = total + i\nNEXT i\n"
                         "VR(3) = total\nPRINT \"sum \"; total\n",
                         0}}),
              0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    // The loop adds 1+2+3+4, so total and VR(3) both hold 10.
    EXPECT_EQ(Messages(), "sum 10\n");
    EXPECT_EQ(Query("?total"), "10\n");
    // 10 / 4 is printed as 2.5000, the controller's four-decimal format for a non-integer result.
    EXPECT_EQ(Query("?VR(3) / 4"), "2.5000\n");
    EXPECT_EQ(Query("SPEED(2)=100.000000"), "");
    char reply[2048] = {};
    ASSERT_EQ(TVL_DirectCommand(m_handle, "?*SPEED", reply, sizeof reply), 0);
    // Only the first ten characters are compared: the first two values and the start of the third.
    EXPECT_EQ(std::string(reply).substr(0, 10), "100 100 10");
    EXPECT_EQ(Query("?nosuchname").substr(0, 5), "code ");

    // Sent without waiting: the reply is collected later.
    ASSERT_EQ(TVL_ExecuteNoAck(m_handle, "?7*6", 500), 0);
    // TVL_ExecuteNoAck only sends; the reply is polled up to 100 times at 5 ms intervals until a
    // non-empty one arrives.
    uint32_t length = 0;
    for (int i = 0; i < 100 && length == 0; ++i) {
        ASSERT_EQ(TVL_ExecuteGetReceive(m_handle, reply, sizeof reply, &length, 0), 0);
        if (length == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(std::string(reply, length), "42\n");

    // The stored image names the file with its real size and CRC.
    uint8_t stored[TVL_IMAGE_MAX];
    // The vectors compare equal only when they have the same length, so this also requires the
    // built image to be 100 bytes long; the first 64 bytes are not compared.
    ASSERT_EQ(TVL_UpCurTvjToMem(m_handle, stored, sizeof stored, &length), 0);
    std::vector<uint8_t> real = m_image;
    TVL_MakeRealTvjMem(m_dir.Dir().c_str(), real.data());
    EXPECT_EQ(std::vector<uint8_t>(stored + 64, stored + 100),
              std::vector<uint8_t>(real.begin() + 64, real.end()));
}

TEST_F(ProgramTest, CompileErrorIsRefusedWithFileAndLine) {
    StartSimulator();
    // The third source line, "FOR i = 1 TO", is missing its end value; Download returns the
    // compiler's code before any state check.
    int32_t code = Download({{"main.bas", "x = 1\nPRINT x\nFOR i = 1 TO\n", 0}});
    ASSERT_NE(code, 0);
    const char* text = TVL_GetErrcodeDescription(code);
    ASSERT_NE(text, nullptr);
    // The description names the file and the 1-based line of the faulty statement.
    EXPECT_NE(std::string(text).find("file:\"main.bas\" line:3"), std::string::npos) << text;
    // Packing refuses it the same way and writes nothing.
    EXPECT_EQ(
        TVL_MakeTpk2(m_image.data(), m_dir.Dir().c_str(), m_dir.File("out.tpk").c_str(), "", 0),
        code);
    EXPECT_EQ(m_dir.Read("out.tpk"), "");
}

TEST_F(ProgramTest, RuntimeErrorSetsTheErrorStateAndNamesThePlace) {
    StartSimulator();
    // a(5) writes outside the three-element array on the third line; "before" is still printed
    // first.
    ASSERT_EQ(Download({{"main.bas", "DIM a(3)\nPRINT \"before\"\na(5) = 1\n", 0}}), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_ERROR}), TVL_STATE_ERROR);
    std::string messages = Messages();
    EXPECT_NE(messages.find("before"), std::string::npos);
    EXPECT_NE(messages.find("ERROR 3012"), std::string::npos) << messages;
    EXPECT_NE(messages.find("file:\"main.bas\" line:3"), std::string::npos) << messages;
    int32_t error = 0;
    ASSERT_EQ(TVL_GetError(m_handle, &error), 0);
    EXPECT_EQ(error, 3012);
    // The second read returns 0, so reading the error clears it.
    ASSERT_EQ(TVL_GetError(m_handle, &error), 0);
    EXPECT_EQ(error, 0);
    // Running again clears the error state: paused at the start, then running into the error.
    ASSERT_EQ(TVL_RunTpkFile(m_handle, 0), 0);
    uint8_t state = 0;
    ASSERT_EQ(TVL_GetState(m_handle, &state), 0);
    EXPECT_EQ(state, TVL_STATE_PAUSED);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_ERROR}), TVL_STATE_ERROR);
    // Stopping from the error state brings the controller back to idle.
    ASSERT_EQ(TVL_Stop(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
}

TEST_F(ProgramTest, BreakpointPausesThenTasksStackLocalsAndSteps) {
    // The model allows only two breakpoints, so the third add below hits the full table.
    StartSimulator("max_breakpoints = 2\n");
    const char* source = "GLOBAL result\n"        // 0
                         "SUB Twice(v)\n"         // 1
                         "  LOCAL d\n"            // 2
                         "  d = v * 2\n"          // 3
                         "  RETURN d\n"           // 4
                         "END SUB\n"              // 5
                         "WAIT UNTIL IN(0) = 1\n" // 6
                         "result = Twice(21)\n"   // 7
                         "PRINT result\n";        // 8
    ASSERT_EQ(Download({{"main.bas", source, 0}}), 0);
    ASSERT_EQ(TVL_BreakAdd(m_handle, "main", 3, 1), 0);
    ASSERT_EQ(TVL_BreakAdd(m_handle, "main", 8, 1), 0);
    EXPECT_EQ(TVL_BreakAdd(m_handle, "main", 7, 1), TVL_ERR_BREAK_TABLE_FULL);
    // Deleting the line-8 breakpoint frees a slot and leaves only the one inside the SUB.
    ASSERT_EQ(TVL_BreakDel(m_handle, "main", 8), 0);
    uint8_t on = 1;
    // The program blocks on WAIT UNTIL IN(0) = 1; the test relies on writing 1 at Modbus address
    // 10000 to end that wait and reach the call to Twice.
    ASSERT_EQ(TVL_Modbus_Set0x(m_handle, 10000, 1, &on), 0);
    ASSERT_EQ(WaitForState({TVL_STATE_PAUSED}), TVL_STATE_PAUSED);

    uint8_t task = 99;
    ASSERT_EQ(TVL_GetStopPauseTaskid(m_handle, &task), 0);
    EXPECT_EQ(task, 0);
    uint8_t state = 0, fileIndex = 9;
    uint16_t depth = 0;
    int32_t line = -5;
    char name[TVL_NAME_SIZE] = {};
    ASSERT_EQ(TVL_GetTaskState(m_handle, 0, &state, &fileIndex, &depth, &line, name), 0);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(fileIndex, 0);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(line, 3);
    EXPECT_STREQ(name, "main.bas");
    int32_t levelLine = 0;
    ASSERT_EQ(TVL_GetTaskStackState(m_handle, 0, 1, &fileIndex, &levelLine, name), 0);
    EXPECT_STRCASEEQ(name, "Twice");
    ASSERT_EQ(TVL_GetTaskStackState(m_handle, 0, 0, &fileIndex, &levelLine, name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(levelLine, 7);
    EXPECT_EQ(TVL_GetTaskStackState(m_handle, 0, 2, &fileIndex, &levelLine, name),
              TVL_ERR_NO_SUCH_LEVEL);

    std::vector<std::pair<std::string, double>> locals;
    uint32_t index = TVL_ENUM_FIRST;
    double value = 0;
    // index works as a cursor: it starts at TVL_ENUM_FIRST and each call overwrites it with the
    // next position; the loop ends on a nonzero return or once index passes 30.
    while (TVL_EnumLocal(m_handle, index, 0, 1, &index, &value, name) == 0 && index <= 30)
        locals.emplace_back(name, value);
    ASSERT_EQ(locals.size(), 2u);
    EXPECT_STRCASEEQ(locals[0].first.c_str(), "v");
    EXPECT_EQ(locals[0].second, 21);
    EXPECT_STRCASEEQ(locals[1].first.c_str(), "d");

    uint16_t type = 0;
    uint32_t intValue = 0;
    // Names are classified: the global result is a value, SPEED is a parameter, and an unknown
    // name returns an error.
    ASSERT_EQ(TVL_GetStringType(m_handle, "result", 0, &type, &intValue, &value), 0);
    EXPECT_EQ(type, TVL_STRTYPE_VALUE);
    ASSERT_EQ(TVL_GetStringType(m_handle, "SPEED", 0, &type, &intValue, &value), 0);
    EXPECT_EQ(type, TVL_STRTYPE_PARAMETER);
    EXPECT_NE(TVL_GetStringType(m_handle, "nothing_here", 0, &type, &intValue, &value), 0);

    // Step over the line: d is set, still paused in the SUB.
    ASSERT_EQ(TVL_StepRun(m_handle, 0, TVL_STEP_OVER, 1, 0, 0), 0);
    // The step completes asynchronously, so the task line is polled every 10 ms, up to 200 times,
    // until it leaves 3.
    for (int i = 0; i < 200 && line == 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(TVL_GetTaskState(m_handle, 0, &state, &fileIndex, &depth, &line, name), 0);
    }
    EXPECT_EQ(line, 4);
    EXPECT_EQ(WaitForState({TVL_STATE_PAUSED}), TVL_STATE_PAUSED);
    // The value 9 is rejected as a step mode, and the task stays paused where it is.
    EXPECT_EQ(TVL_StepRun(m_handle, 0, 9, 1, 0, 0), TVL_ERR_BAD_STEP_MODE);

    ASSERT_EQ(TVL_BreakClear(m_handle), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    // With no breakpoints left, Twice(21) returns 42 and the program prints it.
    EXPECT_EQ(Messages(), "42\n");
}

// Conditions and hit counts are read by the controller: the loop never waits on the client.
TEST_F(ProgramTest, ConditionalBreakpointsAndHitCountsStopOnTheFifthPass) {
    StartSimulator();
    // total gains i - 1 on each of the eight passes, so the program prints 0+1+...+7 = 28.
    const char* source = "DIM total\n"           // 0
                         "FOR i = 1 TO 8\n"      // 1
                         "  total = total + i\n" // 2
                         "  total = total - 1\n" // 3
                         "NEXT\n"                // 4
                         "PRINT total\n";        // 5
    struct Case {
        const char* condition;
        uint32_t hitCount;
    };
    // Every case must stop first at i = 5: "i = 5" becomes true there, an empty condition with
    // count 5 stops on the fifth hit, and "i >= 3" with count 3 is true at i = 3, 4 and 5, so its
    // third true hit is i = 5.
    for (Case c : {Case{"i = 5", 0}, Case{"", 5}, Case{"i >= 3", 3}}) {
        SCOPED_TRACE(std::string("condition \"") + c.condition + "\" hit count " +
                     std::to_string(c.hitCount));
        // Each case downloads the program afresh and leaves it paused, so the condition is set
        // before the loop runs.
        ASSERT_EQ(Download({{"main.bas", source, 0}}, false, false), 0);
        // The buffer starts non-empty so the check below proves the call cleared it on success.
        char message[256] = "x";
        ASSERT_EQ(TVL_BreakSetCondition(m_handle, "main", 2, c.condition, c.hitCount, message,
                                        sizeof message),
                  0);
        EXPECT_STREQ(message, "");
        ASSERT_EQ(TVL_Resume(m_handle), 0);
        ASSERT_EQ(WaitForState({TVL_STATE_PAUSED}), TVL_STATE_PAUSED);
        char reply[64] = {};
        ASSERT_EQ(TVL_Execute(m_handle, "?i", 1000, reply, sizeof reply), 0);
        EXPECT_EQ(std::string(reply), "5\n");
        // Passes stop no more: the count was reached, or the condition stays false after i = 5
        // for the first two; the third holds again, so it goes.
        ASSERT_EQ(TVL_BreakClear(m_handle), 0);
        ASSERT_EQ(TVL_Resume(m_handle), 0);
        ASSERT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
        EXPECT_EQ(Messages(), "28\n");
    }
}

TEST_F(ProgramTest, AnInvalidConditionIsRefusedWithTheCompilersMessage) {
    StartSimulator();
    ASSERT_EQ(
        Download({{"main.bas", "DIM total\nFOR i = 1 TO 3\n  total = i\nNEXT\n", 0}}, false, false),
        0);
    struct Case {
        const char* condition;
        int32_t code;
        const char* messageHas;
    };
    // Each bad condition returns the compiler's error code; the message names the offending text
    // (the unknown name in upper case) and the 1-based line of the breakpoint.
    for (Case c : {Case{"i = = 1", 2000, "ERROR 2000"}, Case{"nosuch > 1", 3017, "NOSUCH"}}) {
        char message[256] = {};
        EXPECT_EQ(
            TVL_BreakSetCondition(m_handle, "main", 2, c.condition, 0, message, sizeof message),
            c.code);
        EXPECT_NE(std::string(message).find(c.messageHas), std::string::npos) << message;
        EXPECT_NE(std::string(message).find("line:3"), std::string::npos) << message;
    }
    // A 1001-character condition is refused as a bad argument before any message is written, so a
    // null buffer with size 0 is accepted.
    std::string tooLong(1001, '1');
    EXPECT_EQ(TVL_BreakSetCondition(m_handle, "main", 2, tooLong.c_str(), 0, nullptr, 0),
              TVL_ERR_BAD_ARGUMENT);
    // Nothing was set: the program runs through.
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
}

// The controller says where a breakpoint goes: a line without code sends it to the next line
// of the file where a statement starts, and that is where the program stops.
TEST_F(ProgramTest, BreakAddPlacedSaysWhereTheBreakpointWentAndItStopsThere) {
    StartSimulator();
    const char* source = "' doubles\n"            // 0
                         "\n"                     // 1
                         "WAIT UNTIL IN(0) = 1\n" // 2
                         "PRINT Twice(21)\n"      // 3
                         "END\n"                  // 4
                         "SUB Twice(v)\n"         // 5
                         "  LOCAL d\n"            // 6
                         "  d = v * 2\n"          // 7
                         "  RETURN d\n"           // 8
                         "END SUB\n"              // 9
                         "' the end\n";           // 10
    ASSERT_EQ(Download({{"main.bas", source, 0}}, false, false), 0);
    struct Case {
        const char* file;
        uint32_t line;
        int32_t placed;
    };
    for (Case c : {Case{"main", 0, 2}, Case{"MAIN.BAS", 3, 3}, Case{"main", 5, 7},
                   Case{"main", 6, 7}, Case{"main", 10, -1}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.line));
        int32_t placed = 99;
        ASSERT_EQ(TVL_BreakAddPlaced(m_handle, c.file, c.line, &placed), 0);
        EXPECT_EQ(placed, c.placed);
    }
    // Removing the breakpoint on the WAIT lets the program block there until the input is set,
    // instead of pausing at once.
    ASSERT_EQ(TVL_BreakDel(m_handle, "main", 2), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    uint8_t on = 1;
    ASSERT_EQ(TVL_Modbus_Set0x(m_handle, 10000, 1, &on), 0);
    ASSERT_EQ(WaitForState({TVL_STATE_PAUSED}), TVL_STATE_PAUSED);
    // Every output of the call is required.
    uint8_t state = 0, fileIndex = 0;
    uint16_t stackLevel = 0;
    int32_t line = -1;
    char fileName[TVL_NAME_SIZE] = {};
    auto taskLine = [&] {
        return TVL_GetTaskState(m_handle, 0, &state, &fileIndex, &stackLevel, &line, fileName);
    };
    ASSERT_EQ(taskLine(), 0);
    EXPECT_EQ(line, 3);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    ASSERT_EQ(WaitForState({TVL_STATE_PAUSED}), TVL_STATE_PAUSED);
    ASSERT_EQ(taskLine(), 0);
    EXPECT_EQ(line, 7) << "the breakpoint asked for on the SUB header";
    ASSERT_EQ(TVL_BreakClear(m_handle), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "42\n");
}

// The breakpoint table is shared by every client: names that are no file of the program never
// get in, by either call.
TEST_F(ProgramTest, BreakAddRefusesNamesThatAreNoFileOfTheProgram) {
    StartSimulator("max_breakpoints = 2\n");
    int32_t placed = 0;
    // Before any download there are no program files, so even "main" is refused.
    EXPECT_EQ(TVL_BreakAddPlaced(m_handle, "main", 0, &placed), TVL_ERR_BREAK_NO_FILE)
        << "no program yet";
    ASSERT_EQ(Download({{"main.bas", "PRINT 1\nPRINT 2\n", 0}}, false, false), 0);
    struct Case {
        const char* file;
        int32_t code;
    };
    // Only the empty name counts as a bad argument; path-like names, unknown names and a wrong
    // extension are all refused as no file of the program.
    for (Case c : {Case{"", TVL_ERR_BAD_ARGUMENT}, Case{"../main", TVL_ERR_BREAK_NO_FILE},
                   Case{"main/../main", TVL_ERR_BREAK_NO_FILE},
                   Case{"other", TVL_ERR_BREAK_NO_FILE}, Case{"main.tvb", TVL_ERR_BREAK_NO_FILE}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(TVL_BreakAdd(m_handle, c.file, 0, 1), c.code);
        EXPECT_EQ(TVL_BreakAddPlaced(m_handle, c.file, 0, &placed), c.code);
    }
    EXPECT_EQ(TVL_BreakAddPlaced(m_handle, "main", 0, nullptr), TVL_ERR_BAD_ARGUMENT);
    // None of them took a place in the table.
    ASSERT_EQ(TVL_BreakAdd(m_handle, "main", 0, 1), 0);
    EXPECT_EQ(TVL_BreakAdd(m_handle, "main", 1, 1), 0);
}

// A condition that cannot be read stops at its breakpoint and names the file as compile
// messages do.
TEST_F(ProgramTest, AFailingConditionNamesTheFileAsCompileMessagesDo) {
    StartSimulator();
    ASSERT_EQ(
        Download({{"Main.bas", "DIM arr(3)\nFOR i = 1 TO 5\n  x = i\nNEXT\n", 0}}, false, false),
        0);
    // The breakpoint is given as "main" while the file is "Main.bas"; the failure message below
    // uses the file's stored spelling.
    ASSERT_EQ(TVL_BreakSetCondition(m_handle, "main", 2, "arr(i) > 0", 0, nullptr, 0), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    // An evaluation error in the condition pauses the program at the breakpoint instead of ending
    // the run with an error.
    ASSERT_EQ(WaitForState({TVL_STATE_PAUSED}), TVL_STATE_PAUSED);
    std::string messages = Messages();
    EXPECT_NE(messages.find("breakpoint condition failed: ERROR 3012"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find(", file:\"Main.bas\" line:3\n"), std::string::npos) << messages;
}

TEST_F(ProgramTest, RomSurvivesARestartAndRunsAtPowerUpWhileRamDoesNot) {
    // The second argument gives the simulator a state folder, which keeps ROM and VR across
    // restarts.
    StartSimulator({}, true);
    // VR(1) counts the boots of the ROM program: 1 after the download, 2 after the reset and 3
    // after the restart.
    ASSERT_EQ(Download({{"main.bas", "VR(1) = VR(1) + 1\nPRINT \"boot \"; VR(1)\n", 0}}, true), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "boot 1\n");
    // A RAM program runs in place of the ROM one and does not touch VR(1).
    ASSERT_EQ(Download({{"ram.bas", "PRINT \"ram\"\n", 0}}), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "ram\n");
    // Reset drops RAM and starts ROM again.
    ASSERT_EQ(TVL_ResetController(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "boot 2\n");
    // A restart of the simulator: VR and ROM are back, the program runs at power-up.
    TVL_Close(m_handle);
    m_handle = nullptr;
    m_sim.reset();
    m_sim = std::make_unique<SimulatorProcess>(std::vector<std::string>{"--virtual-time"},
                                               m_dir.File("state"));
    ASSERT_TRUE(m_sim->Running());
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "boot 3\n");
}

TEST_F(ProgramTest, RamDownloadRefusedWhenTheModelForbidsIt) {
    StartSimulator("ram_download = 0\n");
    // The RAM path returns the refusal code before any state check, while the same program can
    // still go to ROM.
    EXPECT_EQ(Download({{"main.bas", "PRINT 1\n", 0}}), TVL_ERR_RAM_DOWNLOAD_NOT_ALLOWED);
    EXPECT_EQ(Download({{"main.bas", "PRINT 1\n", 0}}, true), 0);
}

TEST_F(ProgramTest, LibrariesCarryTheirGlobalDefinitions) {
    m_dir.Write("lib.bas",
                "GLOBAL SUB Double(x)\n  RETURN x * 2\nEND SUB\nGLOBAL CONST LIMIT = 9\n");
    // Compiling and reading libraries works on files alone; the simulator is started only further
    // down.
    ASSERT_EQ(TVL_MakeTvb(m_dir.File("lib.bas").c_str(), m_dir.File("lib.tvb").c_str()), 0);
    char text[4096] = {};
    ASSERT_EQ(TVL_GetTvbGlobalDefine(m_dir.File("lib.tvb").c_str(), text, sizeof text), 0);
    std::string upper = text;
    // The library may return its declarations in a different case, so the text is upper-cased
    // before the search.
    for (char& c : upper)
        c = char(toupper(c));
    EXPECT_NE(upper.find("GLOBAL SUB DOUBLE(X)"), std::string::npos) << text;
    char tiny[4];
    // Four bytes cannot hold the declaration text, so the call reports the buffer as too small.
    EXPECT_EQ(TVL_GetTvbGlobalDefine(m_dir.File("lib.tvb").c_str(), tiny, sizeof tiny),
              TVL_ERR_BUFFER_TOO_SMALL);
    // A plain source file is not accepted as a library.
    EXPECT_EQ(TVL_GetTvbGlobalDefine(m_dir.File("lib.bas").c_str(), text, sizeof text),
              TVL_ERR_BAD_LIBRARY);
    m_dir.Write("bad.bas", "GLOBAL SUB Broken(\n");
    int32_t code = TVL_MakeTvb(m_dir.File("bad.bas").c_str(), m_dir.File("bad.tvb").c_str());
    ASSERT_NE(code, 0);
    // The compiler's error description names the source file that failed.
    EXPECT_NE(std::string(TVL_GetErrcodeDescription(code)).find("bad.bas"), std::string::npos);

    // A program that uses the library runs on the controller.
    StartSimulator();
    std::string library = m_dir.Read("lib.tvb");
    m_dir.Write("main.bas", "PRINT Double(LIMIT)\n");
    // The image has the library as type 2 beside the main source; Double(LIMIT) gives 9 * 2 = 18.
    m_image = BuildImage({{"main.bas", 1, 0}, {"lib.tvb", 2, -1}});
    ASSERT_EQ(TVL_MakeTpkAndRamRun2(m_handle, m_image.data(), m_dir.Dir().c_str(), 0, 0), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "18\n");
}

TEST_F(ProgramTest, ABreakpointOnTheFirstLineHoldsAfterADownload) {
    // The IDE's debug flow: download, send the breakpoints, then Go.
    StartSimulator();
    ASSERT_EQ(Download({{"main.bas", "PRINT \"first\"\nPRINT \"second\"\n", 0}}, false, false), 0);
    // Clearing first matches the IDE's flow of replacing the breakpoint set after each download.
    ASSERT_EQ(TVL_BreakClear(m_handle), 0);
    ASSERT_EQ(TVL_BreakAdd(m_handle, "main", 0, 1), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_PAUSED}), TVL_STATE_PAUSED);
    uint8_t task = 99;
    ASSERT_EQ(TVL_GetStopPauseTaskid(m_handle, &task), 0);
    EXPECT_EQ(task, 0);
    // Nothing was printed, so the pause happened before the first PRINT ran.
    EXPECT_EQ(Messages(), "");
    ASSERT_EQ(TVL_BreakClear(m_handle), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "first\nsecond\n");
}

TEST_F(ProgramTest, OthersAreAnsweredWhileABigProgramCompiles) {
    // The enlarged ROM size lets the five-file program fit.
    StartSimulator("rom_kb = 65536\n", true); // a state folder keeps the ROM
    // 20,000 SUBs in five files: the controller compiles them after the last chunk of a
    // download, and again when a reset runs them from ROM.
    std::string main = "total = 0\n";
    std::vector<std::string> subFiles(4);
    // Each F<k>(1) returns 1 + k; the k % 4 split gives four files of 5,000 SUBs each.
    for (int k = 0; k < 20000; ++k) {
        std::string name = "F" + std::to_string(k);
        main += "total = total + " + name + "(1)\n";
        subFiles[k % 4] +=
            "GLOBAL SUB " + name + "(a)\n  RETURN a + " + std::to_string(k) + "\nEND SUB\n";
    }
    main += "PRINT total\n";
    m_dir.Write("main.bas", main);
    std::vector<ImageFile> entries{{"main.bas", 1, 0}};
    for (size_t f = 0; f < subFiles.size(); ++f) {
        std::string name = "subs" + std::to_string(f + 1) + ".bas";
        m_dir.Write(name, subFiles[f]);
        entries.push_back({name, 1, -1});
    }
    m_image = BuildImage(entries);
    // The long timeout covers the transfer and the compile on the first connection.
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 120000), 0);
    TVL_HANDLE other = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &other), 0);

    // Runs request on this client while the other asks for the state; counts the answers that
    // came within 100 ms while the request was still going.
    auto answeredDuring = [&](const std::function<int32_t()>& request, bool waitForChunks,
                              int32_t& result) {
        // answer starts at -1, so a request that never stored a result cannot pass as success.
        std::atomic<int32_t> answer{-1};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            answer = request();
            done = true;
        });
        // A download's compile starts once every chunk is acknowledged.
        while (waitForChunks && !done && TVL_GetProgress(m_handle) < 1.0f)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int answered = 0;
        while (!done) {
            auto asked = std::chrono::steady_clock::now();
            uint8_t state = 0;
            EXPECT_EQ(TVL_GetState(other, &state), 0);
            // An answer counts only if the request is still running after it and the state query
            // took under 100 ms.
            if (!done && std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(100))
                ++answered;
        }
        worker.join();
        result = answer;
        return answered;
    };
    int32_t downloaded = -1;
    EXPECT_GT(answeredDuring(
                  [&] {
                      return TVL_MakeTpkAndDown2(m_handle, m_image.data(), m_dir.Dir().c_str(), 0,
                                                 0);
                  },
                  true, downloaded),
              0);
    ASSERT_EQ(downloaded, 0);
    // The new program replaced the old one whole.
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "200010000\n"); // 20,000 + 0 + 1 + ... + 19,999

    int32_t reset = -1;
    // No chunks are sent by a reset, so counting starts at once, while the reset recompiles the
    // program from ROM.
    EXPECT_GT(answeredDuring([&] { return TVL_ResetController(m_handle); }, false, reset), 0);
    ASSERT_EQ(reset, 0);
    EXPECT_EQ(WaitForState({TVL_STATE_IDLE}), TVL_STATE_IDLE);
    EXPECT_EQ(Messages(), "200010000\n");
    TVL_Close(other);
}

TEST_F(ProgramTest, QueriesAreAnsweredWhileATypedMoveWaitsForAMoveSlot) {
    StartSimulator();
    char reply[256] = {};
    // With a speed of 1, the queued moves stay in progress for the rest of the test.
    for (const char* setting : {"SPEED(0)=1", "ACCEL(0)=1000", "DECEL(0)=1000"})
        ASSERT_EQ(TVL_Execute(m_handle, setting, 2000, reply, sizeof reply), 0) << setting;
    // Two moves fill the axis's move slots; the third waits for one in the command task, and
    // Execute returns at once with what it printed so far: nothing.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(TVL_Execute(m_handle, "MOVE(1000) AXIS(0)", 2000, reply, sizeof reply), 0);
        EXPECT_STREQ(reply, "");
    }
    TVL_HANDLE other = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &other), 0);
    for (TVL_HANDLE h : {m_handle, other}) {
        ASSERT_EQ(TVL_Execute(h, "?6*7", 2000, reply, sizeof reply), 0) << reply;
        EXPECT_STREQ(reply, "42\n");
        ASSERT_EQ(TVL_Execute(h, "?MTYPE(0)", 2000, reply, sizeof reply), 0) << reply;
        // A nonzero move type shows that a move is still active on axis 0.
        EXPECT_NE(std::atof(reply), 0.0) << reply;
        ASSERT_EQ(TVL_DirectCommand(h, "?1+1", reply, sizeof reply), 0) << reply;
        EXPECT_STREQ(reply, "2\n");
        // A query that fails still says why, and leaves the waiting move alone.
        EXPECT_NE(TVL_Execute(h, "?NOSUCHNAME", 2000, reply, sizeof reply), 0);
        // Anything else waits its turn behind the move.
        EXPECT_EQ(TVL_Execute(h, "VR(0)=5", 2000, reply, sizeof reply), 3018) << reply;
    }
    // The move still waits for its slot; the refused assignment changed nothing.
    ASSERT_EQ(TVL_Execute(m_handle, "?VR(0)", 2000, reply, sizeof reply), 0);
    // VR(0) is still 0, confirming the refused assignment had no effect.
    EXPECT_STREQ(reply, "0\n");
    TVL_Close(other);
}
