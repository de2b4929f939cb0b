// The shipped language files must translate every text the program looks up:
// the texts of the interface catalogue, and every text passed as a literal to
// a lookup anywhere in the IDE's sources.
#include "lang/CLangTable.h"
#include "lang/CodePage.h"
#include "lang/InterfaceTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

struct LookedUp {
    CLangTable::Table table;
    std::string english;
    std::string where;
};

std::string Unescape(const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        char c = literal[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Every match of call in the IDE's sources, with the name of the file it is in.
template <typename OnMatch> void ForEachMatchInSources(const std::regex& call, OnMatch onMatch) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(KELDRA_SOURCE_DIR "/src/keldra")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            onMatch(*it, entry.path().filename().string());
    }
}

// Literal texts handed to the language table's lookups in the IDE's sources.
std::vector<LookedUp> LookupsInSources() {
    // Tr and TrText name their table after the text (Dialog when they do not).
    static const std::regex call(
        R"re(\b(Tr|TrText|TrMessage|MenuText|DialogText|ControlText|ShowMessage|LookupMenu|LookupStatus|LookupTooltip|LookupDialog|LookupControl|LookupInfo)\s*\(\s*"((?:[^"\\]|\\.)*)"(?:\s*,\s*CLangTable::(\w+))?)re");
    auto tableOf = [](const std::string& fn, const std::string& named) {
        if (fn == "Tr" || fn == "TrText") {
            for (int i = 0; i < CLangTable::kTableCount; ++i)
                if (named == CLangTable::SectionName(static_cast<CLangTable::Table>(i)))
                    return static_cast<CLangTable::Table>(i);
            return CLangTable::Dialog;
        }
        if (fn == "MenuText" || fn == "LookupMenu")
            return CLangTable::Menu;
        if (fn == "LookupStatus")
            return CLangTable::StatusPrompt;
        if (fn == "LookupTooltip")
            return CLangTable::TooltipPrompt;
        if (fn == "ControlText" || fn == "LookupControl")
            return CLangTable::Control;
        if (fn == "LookupInfo")
            return CLangTable::Info;
        return CLangTable::Dialog;
    };
    std::vector<LookedUp> found;
    ForEachMatchInSources(call, [&](const std::smatch& m, const std::string& file) {
        found.push_back({tableOf(m[1], m[3]), Unescape(m[2]), file});
    });
    return found;
}

// Literal texts shown in message boxes straight, past the language table.
std::vector<LookedUp> MessagesShownStraight() {
    static const std::regex call(R"re(UserMessages::Show\s*\(\s*"((?:[^"\\]|\\.)*)")re");
    std::vector<LookedUp> found;
    ForEachMatchInSources(call, [&](const std::smatch& m, const std::string& file) {
        found.push_back({CLangTable::Dialog, Unescape(m[1]), file});
    });
    return found;
}

class LangFiles : public ::testing::Test {
protected:
    void SetUp() override { SetSystemCodePage(kCodePageUtf8); }
    void TearDown() override { SetSystemCodePage(0); }

    static std::set<std::string> Keys(const CLangTable& t, CLangTable::Table table) {
        std::set<std::string> keys;
        for (const LangPair& p : t.Entries(table))
            keys.insert(p.key);
        return keys;
    }
    static CLangTable Loaded(const char* name) {
        CLangTable t;
        EXPECT_TRUE(t.Load(std::string(KELDRA_SOURCE_DIR "/data/") + name)) << name;
        return t;
    }
};

TEST_F(LangFiles, BothFilesTranslateEveryCataloguedText) {
    for (const char* file : {"tvlang.dat", "tvlang2.dat"}) {
        CLangTable t = Loaded(file);
        for (const InterfaceText& text : InterfaceTexts())
            EXPECT_TRUE(Keys(t, text.table).count(text.english))
                << file << " lacks [" << CLangTable::SectionName(text.table) << "] "
                << text.english;
    }
}

TEST_F(LangFiles, BothFilesTranslateEveryTextLookedUpInTheSources) {
    std::vector<LookedUp> lookups = LookupsInSources();
    for (const char* file : {"tvlang.dat", "tvlang2.dat"}) {
        CLangTable t = Loaded(file);
        for (const LookedUp& l : lookups)
            EXPECT_TRUE(Keys(t, l.table).count(l.english))
                << file << " lacks [" << CLangTable::SectionName(l.table) << "] " << l.english
                << " (looked up in " << l.where << ")";
    }
}

TEST_F(LangFiles, OnlyStartUpFailuresAndForeignFilesAreShownUntranslated) {
    // These are shown before the language table can help or name a file the
    // program does not handle; every other message goes through the table.
    const std::set<std::string> straight = {"The editing component cannot be created.",
                                            "not supported file type."};
    for (const LookedUp& message : MessagesShownStraight())
        EXPECT_TRUE(straight.count(message.english))
            << "\"" << message.english << "\" in " << message.where
            << " bypasses the language table (use TrMessage)";
}

TEST_F(LangFiles, FilesListTheSameKeys) {
    CLangTable english = Loaded("tvlang.dat");
    CLangTable chinese = Loaded("tvlang2.dat");
    for (int i = 0; i < CLangTable::kTableCount; ++i) {
        auto table = static_cast<CLangTable::Table>(i);
        std::set<std::string> a = Keys(english, table), b = Keys(chinese, table);
        a.erase("Lang");
        b.erase("Lang");
        EXPECT_EQ(a, b) << CLangTable::SectionName(table);
    }
}

TEST_F(LangFiles, ChineseFileIsInCodePage936AndReallyTranslated) {
    CLangTable chinese = Loaded("tvlang2.dat");
    EXPECT_EQ(936, chinese.GetFileCodePage());
    EXPECT_TRUE(chinese.Converts());
    // Names that stay as they are in Chinese too.
    const std::set<std::string> kept = {"Keldra", "TVL", "*****", "DPOS"};
    for (int i = 0; i < CLangTable::kTableCount; ++i) {
        for (const LangPair& p : chinese.Entries(static_cast<CLangTable::Table>(i))) {
            if (p.key == "Lang")
                continue;
            if (!kept.count(p.key))
                EXPECT_NE(p.key, p.value) << "untranslated: " << p.key;
            // A byte sequence that is not valid 936 text would show as "?".
            if (p.key.find('?') == std::string::npos)
                EXPECT_EQ(std::string::npos, p.value.find('?')) << p.key << " = " << p.value;
            // Shortcuts after a tab must survive translation.
            auto tab = p.key.find('\t');
            if (tab != std::string::npos)
                EXPECT_NE(std::string::npos, p.value.find('\t')) << p.key;
        }
    }
    EXPECT_EQ("\xe4\xb8\xad\xe6\x96\x87(&C)", chinese.MenuText("&Chinese")); // 中文(&C)
}

} // namespace
