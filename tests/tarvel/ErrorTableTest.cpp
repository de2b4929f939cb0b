/*
 * Checks that error codes and controller states agree between the shared Codes table, the
 * library's fixed and detailed texts, and the language's own error text. The library side is read
 * through TVL_GetErrcodeDescription. Details recorded with tarvel::RecordDetail go into state that
 * lasts for the whole process, so the detail test depends on the order of its own RecordDetail
 * calls. The state tests compare the words and numeric values the VM, the library and the IDE use
 * for each controller and task state.
 */
#include "ErrorTable.h"
#include "common/Codes.h"
#include "tarvel.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Vm.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Defined in HeaderIsC.c, which is compiled as C. Declaring it extern "C" lets this C++ test link
// to it without name mangling, so the call only links if the C file was built.
extern "C" int tarvel_header_is_c(void);

TEST(ErrorTable, EveryCodeTheIdeShowsHasAText) {
    const int32_t codes[] = {TVL_ERR_TIMEOUT,          TVL_ERR_CONNECTION_LOST,
                             TVL_ERR_BREAK_TABLE_FULL, TVL_ERR_NO_IP_ADDRESS,
                             TVL_ERR_LOCKED,           TVL_ERR_NO_PROJECT,
                             TVL_ERR_IMAGE_MEMORY,     TVL_ERR_IMAGE_NAME_TOO_LONG,
                             TVL_ERR_EMPTY_REPLY,      TVL_ERR_PROGRAM};
    for (int32_t code : codes) {
        const char* text = TVL_GetErrcodeDescription(code);
        ASSERT_NE(text, nullptr) << code;
        EXPECT_GT(std::string(text).size(), 5u) << code;
    }
    // An unknown code gives null, not a generic text.
    EXPECT_EQ(TVL_GetErrcodeDescription(987654), nullptr);
    EXPECT_EQ(tarvel_header_is_c(), 1);
}

TEST(ErrorTable, DetailedTextReplacesTheFixedOneAndOutlivesLaterDetails) {
    // The detail replaces the fixed text for TVL_ERR_PROGRAM. The pointer kept here must stay
    // readable and unchanged while ten later details for another code are recorded, so the ring
    // holds at least eleven entries.
    tarvel::RecordDetail(TVL_ERR_PROGRAM, "bad thing, file:\"main.bas\" line:12");
    const char* kept = TVL_GetErrcodeDescription(TVL_ERR_PROGRAM);
    EXPECT_STREQ(kept, "bad thing, file:\"main.bas\" line:12");
    for (int i = 0; i < 10; ++i)
        tarvel::RecordDetail(TVL_ERR_BAD_PACK, "pack " + std::to_string(i));
    EXPECT_STREQ(kept, "bad thing, file:\"main.bas\" line:12");
    EXPECT_STREQ(TVL_GetErrcodeDescription(TVL_ERR_BAD_PACK), "pack 9");
    // Once pushed out of the ring the code falls back to its fixed text.
    for (int i = 0; i < 70; ++i)
        tarvel::RecordDetail(TVL_ERR_BAD_LIBRARY, "lib");
    // After seventy more records the TVL_ERR_PROGRAM detail has been pushed out, so the ring holds
    // fewer than 81 entries. The lookup then gives the same text as FixedDescription.
    EXPECT_STREQ(TVL_GetErrcodeDescription(TVL_ERR_PROGRAM),
                 tarvel::FixedDescription(TVL_ERR_PROGRAM));
}

TEST(ErrorTable, EveryCodeIsDeclaredOnceAndDescribedTheSameEverywhere) {
    std::set<int> numbers;
    size_t count = 0;
    // Each entry's number must be unique. Both the library text and the language text come from
    // the entry's description; a number 5 with description "x" must give "ERROR 5: x".
    for (const Codes::Entry* entry = Codes::begin(); entry != Codes::end(); ++entry, ++count) {
        SCOPED_TRACE(entry->name);
        EXPECT_TRUE(numbers.insert(entry->number).second) << "number " << entry->number;
        ASSERT_NE(entry->description, nullptr);
        EXPECT_GT(std::string(entry->description).size(), 3u);
        EXPECT_STREQ(tarvel::FixedDescription(entry->number), entry->description);
        EXPECT_EQ(tvbasic::ErrorText(entry->number),
                  "ERROR " + std::to_string(entry->number) + ": " + entry->description);
    }
    // A lower bound on the count catches a table that was cut short.
    EXPECT_GT(count, 90u);
    // The language's codes and the library's meet in the shared ones.
    EXPECT_EQ(int(tvbasic::kErrBreakpointsFull), int(TVL_ERR_BREAK_TABLE_FULL));
    EXPECT_EQ(Codes::Description(987654), nullptr);
}

TEST(ErrorTable, EveryControllerStateHasItsWord) {
    struct Case {
        int state;
        const char* word;
    };
    for (Case c : {Case{TVL_STATE_IDLE, "Idle"}, Case{TVL_STATE_RUNNING, "Running"},
                   Case{TVL_STATE_PAUSED, "Paused"}, Case{TVL_STATE_ERROR, "Error"}})
        EXPECT_STREQ(Codes::StateWord(c.state), c.word);
    // Unassigned values such as 2 and 50 give null rather than a default word.
    EXPECT_EQ(Codes::StateWord(2), nullptr);
    EXPECT_EQ(Codes::StateWord(50), nullptr);
    for (Case c : {Case{TVL_TASK_STOPPED, "Stopped"}, Case{TVL_TASK_RUNNING, "Running"},
                   Case{TVL_TASK_PAUSED, "Paused"}})
        EXPECT_STREQ(Codes::TaskStateWord(c.state), c.word);
    EXPECT_EQ(Codes::TaskStateWord(2), nullptr);
    EXPECT_EQ(Codes::TaskStateWord(100), nullptr);
}

// The simulator sends the VM's states; the library and the IDE read them as TVL_ states.
TEST(ErrorTable, TheVmReportsTheLibrarysStates) {
    struct Case {
        int vm;
        int library;
    };
    for (Case c : {Case{tvbasic::kStateIdle, TVL_STATE_IDLE},
                   Case{tvbasic::kStateRunning, TVL_STATE_RUNNING},
                   Case{tvbasic::kStatePaused, TVL_STATE_PAUSED},
                   Case{tvbasic::kStateError, TVL_STATE_ERROR},
                   Case{tvbasic::kTaskStopped, TVL_TASK_STOPPED},
                   Case{tvbasic::kTaskRunning, TVL_TASK_RUNNING},
                   Case{tvbasic::kTaskPaused, TVL_TASK_PAUSED}})
        EXPECT_EQ(c.vm, c.library);
}
