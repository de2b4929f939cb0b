#include "editor/CFindState.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A settings store of the shape CFindState uses.
struct MemoryStore {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string GetString(const std::string& s, const std::string& k, const std::string& d) const {
        auto sec = sections.find(s);
        if (sec == sections.end())
            return d;
        auto v = sec->second.find(k);
        return v == sec->second.end() ? d : v->second;
    }
    void WriteString(const std::string& s, const std::string& k, const std::string& v) {
        sections[s][k] = v;
    }
    void DeleteSection(const std::string& s) { sections.erase(s); }
};

std::vector<std::string> NonEmpty(const CFindState::History& h) {
    std::vector<std::string> out;
    for (const auto& s : h)
        if (!s.empty())
            out.push_back(s);
    return out;
}

TEST(FindHistory, MostRecentFirstAndRepeatsMoveToTheFront) {
    CFindState f;
    int changes = 0;
    f.onHistoryChanged = [&] { ++changes; };
    f.AddToHistory("a");
    f.AddToHistory("b");
    f.AddToHistory("");
    f.AddToHistory("c");
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), NonEmpty(f.GetHistory()));
    f.AddToHistory("a");
    EXPECT_EQ((std::vector<std::string>{"a", "c", "b"}), NonEmpty(f.GetHistory()));
    f.AddToHistory("a"); // already entry 0: nothing changes
    f.AddToHistory("A"); // exact comparison: a new entry
    EXPECT_EQ((std::vector<std::string>{"A", "a", "c", "b"}), NonEmpty(f.GetHistory()));
    EXPECT_EQ(5, changes);
}

TEST(FindHistory, EleventhTextDropsTheOldest) {
    CFindState f;
    for (int i = 1; i <= 11; ++i)
        f.AddToHistory("t" + std::to_string(i));
    auto h = NonEmpty(f.GetHistory());
    ASSERT_EQ(10u, h.size());
    EXPECT_EQ("t11", h.front());
    EXPECT_EQ("t2", h.back());
    f.AddToHistory("t2"); // entry 9: dropped and put at the front
    h = NonEmpty(f.GetHistory());
    EXPECT_EQ("t2", h.front());
    EXPECT_EQ("t3", h.back());
    EXPECT_EQ(10u, h.size());
}

TEST(FindHistory, SavedAndLoadedThroughTheProfile) {
    MemoryStore store;
    store.WriteString("Find", "Find10", "stale");
    CFindState f;
    f.AddToHistory("second");
    f.AddToHistory("first");
    f.SaveHistory(store);
    EXPECT_EQ((std::map<std::string, std::string>{{"Find1", "first"}, {"Find2", "second"}}),
              store.sections["Find"]);
    CFindState g;
    g.LoadHistory(store);
    EXPECT_EQ(f.GetHistory(), g.GetHistory());
}

TEST(FindHistory, ListGetsEntriesUnlessAnItemBeginsWithThem) {
    CFindState f;
    f.AddToHistory("old");
    f.AddToHistory("Motor");
    f.AddToHistory("mot"); // prefix of "Motor", ignoring case
    f.AddToHistory("new");
    std::vector<std::string> items;
    FillFindHistoryList(f.GetHistory(), items);
    // Entries go to the top in history order, so the newest ends at the bottom.
    // "mot" comes first and so is listed although "Motor" begins with it.
    EXPECT_EQ((std::vector<std::string>{"old", "Motor", "mot", "new"}), items);
    // An item that begins with an entry (ignoring case) keeps it out.
    std::vector<std::string> listed{"MOTOR"};
    FillFindHistoryList(f.GetHistory(), listed);
    EXPECT_EQ((std::vector<std::string>{"old", "new", "MOTOR"}), listed);
    // A text added while the dialog is open goes to the top.
    f.AddToHistory("added");
    FillFindHistoryList(f.GetHistory(), items);
    EXPECT_EQ("added", items.front());
    EXPECT_EQ(5u, items.size());
}

} // namespace
