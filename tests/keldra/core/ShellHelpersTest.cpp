// The small pieces behind the IDE shell: terminal history, message places,
// network search answers, remembered pane sizes and the output log.
#include "controller/AddressList.h"
#include "panes/CommandHistory.h"
#include "panes/MessageLocation.h"
#include "ui/PaneSizes.h"
#include "util/OutputLog.h"

#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

TEST(CommandHistoryTest, KeepsTwentyDistinctCommandsNewestFirst) {
    CommandHistory history;
    history.Add("print 1");
    history.Add("PRINT 1"); // same command, other case: one entry
    // Entry(1) is empty, so the two adds that differ only in case left a single entry.
    EXPECT_EQ(history.Entry(1), "");
    // Twenty more commands push the oldest one out: cmd21 is the newest at index 0 and cmd2 the
    // oldest at index 19.
    for (int i = 2; i <= 21; ++i)
        history.Add("cmd" + std::to_string(i));
    EXPECT_EQ(history.Entry(0), "cmd21");
    EXPECT_EQ(history.Entry(19), "cmd2"); // "print 1" dropped out
}

TEST(CommandHistoryTest, UpAndDownWalkTheEntries) {
    CommandHistory history;
    std::string shown;
    // Older fails while the history is empty.
    EXPECT_FALSE(history.Older(shown));
    history.Add("a");
    history.Add("b");
    history.Add("c");
    // After sending "c" the edit still shows it: the first Up shows "b".
    EXPECT_TRUE(history.Older(shown));
    EXPECT_EQ(shown, "b");
    EXPECT_TRUE(history.Older(shown));
    EXPECT_EQ(shown, "a");
    // Older stops at the oldest entry and Newer at the newest, each returning false there.
    EXPECT_FALSE(history.Older(shown));
    EXPECT_TRUE(history.Newer(shown));
    EXPECT_EQ(shown, "b");
    EXPECT_TRUE(history.Newer(shown));
    EXPECT_EQ(shown, "c");
    EXPECT_FALSE(history.Newer(shown));
    // Adding a command resets the walk position to 0.
    history.Add("d");
    EXPECT_EQ(history.Position(), 0);
}

TEST(MessageLocationTest, FindsTheFileAndLineOfAMessage) {
    struct Case {
        const char* text;
        bool found;
        const char* file;
        int line;
    };
    // A location needs file: with a quoted name, which may hold blanks, and line: followed
    // directly by digits. A trailing carriage return is accepted. An unquoted or unclosed name, or
    // a non-digit after line:, finds nothing.
    const Case cases[] = {
        {"ERROR 3012: array index out of range, task:0, file:\"main.bas\" line:12", true,
         "main.bas", 12},
        {"Error:3300,syntax error, file:\"sub dir.bas\" line:7\r", true, "sub dir.bas", 7},
        {"file:\"main.bas\" line:x12", false, "", 0},
        {"file:main.bas line:12", false, "", 0},
        {"file:\"main.bas line:12", false, "", 0},
        {"nothing here", false, "", 0},
    };
    for (const Case& c : cases) {
        MessageLocation location;
        EXPECT_EQ(FindMessageLocation(c.text, location), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(location.file, c.file);
            EXPECT_EQ(location.line, c.line);
        }
    }
}

TEST(AddressListTest, SplitsAtBlanksAndTabsAndStopsAtTwenty) {
    // Blanks and tabs both separate addresses, and leading or trailing ones produce no empty
    // entries.
    EXPECT_EQ(SplitSearchAnswer("  127.0.0.1 10.0.0.2\t10.0.0.3  "),
              (std::vector<std::string>{"127.0.0.1", "10.0.0.2", "10.0.0.3"}));
    EXPECT_TRUE(SplitSearchAnswer("   ").empty());
    std::string many;
    // Of 25 addresses only 20 are kept, and a single 300-character word is cut to 255 characters.
    for (int i = 0; i < 25; ++i)
        many += "10.0.0." + std::to_string(i) + " ";
    EXPECT_EQ(SplitSearchAnswer(many).size(), 20u);
    EXPECT_EQ(SplitSearchAnswer(std::string(300, 'a'))[0].size(), 255u);
}

TEST(PaneSizesTest, StoredValuesBelowTheMinimumAreIgnored) {
    // The section name is the pane name, -SCBar-, and the number.
    EXPECT_EQ(PaneSizes::Section("Pos", 124), "Pos-SCBar-124");
    std::map<std::string, int> stored = {{"sizeHorzCX", 500}, {"sizeHorzCY", 31},
                                         {"sizeVertCX", 20},  {"sizeVertCY", 32},
                                         {"sizeFloatCX", 36}, {"sizeFloatCY", 90}};
    // A stored value is used only if it reaches a minimum. Horizontal width 500 is kept, but
    // height 31 falls back to the default 300. Vertical width 20 falls back to 220, while height
    // 32 is kept. Floating width 36 falls back, while height 90 is kept.
    PaneSizes sizes = PaneSizes::FromDefault({220, 300});
    sizes.Load([&](const char* key, int& value) {
        auto at = stored.find(key);
        if (at == stored.end())
            return false;
        value = at->second;
        return true;
    });
    EXPECT_EQ(sizes.horz, (Size2{500, 300}));
    EXPECT_EQ(sizes.vert, (Size2{220, 32}));
    EXPECT_EQ(sizes.floating, (Size2{220, 90}));

    std::map<std::string, int> written;
    // Save writes all six keys, not only those whose stored values were used.
    sizes.Save([&](const char* key, int value) { written[key] = value; });
    EXPECT_EQ(written.size(), 6u);
    EXPECT_EQ(written["sizeVertCY"], 32);
}

// Four threads append 500 lines each at the same time. One Take returns all 2000 lines, each whole
// and each thread's in the order it appended them, and a second Take finds the log empty.
TEST(OutputLogTest, MessagesFromManyThreadsArriveWholeAndInOrderPerThread) {
    COutputLog log;
    std::string text;
    EXPECT_FALSE(log.Take(text));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i)
                log.Append("t" + std::to_string(t) + ":" + std::to_string(i) + "\r\n");
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(log.Take(text));
    EXPECT_FALSE(log.Take(text += ""));
    std::vector<int> next(4, 0);
    size_t at = 0, lines = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(at, end - at);
        // The thread number is the single digit after t, which holds because only threads 0 to 3
        // exist.
        int t = line[1] - '0';
        EXPECT_EQ(line, "t" + std::to_string(t) + ":" + std::to_string(next[t]));
        ++next[t];
        at = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 2000u);
}

TEST(OutputLogTest, LogMessageFormatsIntoTheProgramsLogAndCutsAt2048Bytes) {
    std::string text;
    // This Take empties the program-wide log, so earlier output does not reach the comparison.
    TheOutputLog().Take(text);
    LogMessage("Error:%d,%s\r\n", 5, "x");
    // The formatted first message arrives whole, and the two messages are joined with nothing
    // between them. Of the 5000 characters, only the first 2047 are kept.
    LogMessage("%s", std::string(5000, 'a').c_str());
    ASSERT_TRUE(TheOutputLog().Take(text));
    EXPECT_EQ(text, "Error:5,x\r\n" + std::string(2047, 'a'));
}

} // namespace
