// tvsyntax serves the words the compiler knows.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tvsyntax.h"

namespace {

// Splits on any whitespace into a set, so a repeated word counts once and order is lost.
std::set<std::string> Split(const char* text) {
    std::set<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        out.insert(w);
    }
    return out;
}

TEST(SyntaxWords, ListsAreLowerCaseSingleSpaced) {
    for (const char* text : {TvSyntax_GetLangWords(), TvSyntax_GetSysCmdWords()}) {
        std::string s(text);
        ASSERT_FALSE(s.empty());
        // No doubled space and no space at either end: words are separated by exactly one space.
        EXPECT_EQ(std::string::npos, s.find("  "));
        EXPECT_NE(' ', s.front());
        EXPECT_NE(' ', s.back());
        for (char c : s) {
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << s;
        }
    }
}

TEST(SyntaxWords, HoldTheLanguageAndControllerWords) {
    auto lang = Split(TvSyntax_GetLangWords());
    auto sys = Split(TvSyntax_GetSysCmdWords());
    for (const char* w : {"if", "endif", "gsub", "constant", "local", "mod", "atan2", "pi"}) {
        EXPECT_TRUE(lang.count(w)) << w;
    }
    // These controller words may sit in either list, but move_curmark must be in the
    // system-command list. speed must not be a language word.
    for (const char* w :
         {"move", "wait", "runtask", "vr", "modbus_ieee", "atype", "move_curmark"}) {
        EXPECT_TRUE(sys.count(w) || lang.count(w)) << w;
    }
    EXPECT_TRUE(sys.count("move_curmark"));
    EXPECT_FALSE(lang.count("speed"));
}

} // namespace
