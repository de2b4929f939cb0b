/*
 * Tests the code page helpers (conversion between code pages, charset names and the process-wide
 * system code page) and CLangTable, which loads a language file of "[Table]" sections and
 * "key=value" lines. CLangTable looks up exact English texts per table, appends texts it does not
 * find, and converts translations from the page named by the file's "Lang" entry to the system
 * page. A translation that does not convert whole falls back to the English text. Tests that need
 * another system page set it through a guard, and messages go through an optional handler. Each
 * LangTableFile test writes its own file into a fresh temporary directory.
 */
#include "lang/CLangTable.h"
#include "lang/CodePage.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// "简体中文" in code page 936 and "簡體中文" in 950, and both in UTF-8.
const std::string kGbk = "\xbc\xf2\xcc\xe5\xd6\xd0\xce\xc4";
const std::string kBig5 = "\xc2\xb2\xc5\xe9\xa4\xa4\xa4\xe5";
const std::string kSimplifiedUtf8 = "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87";
const std::string kTraditionalUtf8 = "\xe7\xb0\xa1\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87";

// Restores the locale's code page after a test that names another one.
struct SystemCodePageGuard {
    // The system code page is global state; the destructor restores 0, which means the locale's
    // page, so later tests are unaffected.
    explicit SystemCodePageGuard(int cp) { SetSystemCodePage(cp); }
    ~SystemCodePageGuard() { SetSystemCodePage(0); }
};

TEST(CodePage, ConvertsBothWaysAndMapsBetweenSimplifiedAndTraditional) {
    // Between 936 and 950 the conversion maps characters between Simplified and Traditional forms
    // in both directions, as the expectations show.
    EXPECT_EQ(kSimplifiedUtf8, ConvertCodePage(kGbk, 936, kCodePageUtf8));
    EXPECT_EQ(kGbk, ConvertCodePage(kSimplifiedUtf8, kCodePageUtf8, 936));
    EXPECT_EQ(kBig5, ConvertCodePage(kGbk, 936, 950));
    EXPECT_EQ(kGbk, ConvertCodePage(kBig5, 950, 936));
    EXPECT_EQ(kTraditionalUtf8, ConvertCodePage(kBig5, 950, kCodePageUtf8));
    // Other pairs convert without mapping: Simplified stays Simplified.
    EXPECT_EQ(kSimplifiedUtf8, ConvertCodePage(ConvertCodePage(kGbk, 936, 54936), 54936, 65001));
    // Converting to the same page returns the text unchanged.
    EXPECT_EQ("abc", ConvertCodePage("abc", 936, 936));
}

// Each character that cannot be converted, and each incomplete sequence, becomes one '?'; the rest
// of the text converts normally.
TEST(CodePage, UnconvertibleAndInvalidTextBecomesQuestionMarks) {
    // A Chinese character has no place in code page 1252.
    EXPECT_EQ("a?b", ConvertCodePage("a\xe4\xb8\xad"
                                     "b",
                                     kCodePageUtf8, 1252));
    // A lone lead byte at the end of 936 text.
    EXPECT_EQ("x?", ConvertCodePage("x\xd6", 936, kCodePageUtf8));
}

// Names are matched without regard to case ("big5"). "CP" and "WINDOWS-" followed by digits give
// that number, and a non-numeric rest gives 0. CodePageCharset writes the "CP" form.
TEST(CodePage, NamesAndNumbers) {
    EXPECT_EQ(936, CodePageFromCharset("GBK"));
    EXPECT_EQ(950, CodePageFromCharset("big5"));
    EXPECT_EQ(65001, CodePageFromCharset("UTF-8"));
    EXPECT_EQ(1252, CodePageFromCharset("CP1252"));
    EXPECT_EQ(1251, CodePageFromCharset("WINDOWS-1251"));
    EXPECT_EQ(0, CodePageFromCharset("CPabc"));
    EXPECT_EQ("CP936", CodePageCharset(936));
    {
        SystemCodePageGuard guard(950);
        EXPECT_EQ(950, SystemCodePage());
    }
    EXPECT_NE(0, SystemCodePage());
}

class LangTableFile : public ::testing::Test {
protected:
    // Load must succeed for every content passed here; a failure is recorded, but the table is
    // still returned.
    CLangTable Loaded(const std::string& content) {
        dir.Write("lang.dat", content);
        CLangTable t;
        EXPECT_TRUE(t.Load(dir.File("lang.dat")));
        return t;
    }
    TempDir dir;
};

// Blanks and tabs around a key are trimmed, and matching is exact and per table. On a miss the
// lookup returns false and out holds the input text.
TEST_F(LangTableFile, LooksUpExactEnglishTextsPerTable) {
    CLangTable t = Loaded("[Menu]\r\n&File=&Datei\r\n  &Edit \t= &Bearbeiten\r\n"
                          "[Dialog]\r\nCancel=Abbrechen\r\n[Control]\r\nValue=Wert\r\n");
    std::string out;
    EXPECT_TRUE(t.LookupMenu("&File", out));
    EXPECT_EQ("&Datei", out);
    EXPECT_EQ("&Bearbeiten", t.MenuText("&Edit")); // blanks around the key are not part of it
    EXPECT_EQ("Abbrechen", t.DialogText("Cancel"));
    EXPECT_EQ("Wert", t.ControlText("Value"));
    EXPECT_EQ("Cancel", t.ControlText("Cancel")); // tables are separate
    // A text differing only in case stays in English.
    EXPECT_FALSE(t.LookupMenu("&file", out));
    EXPECT_EQ("&file", out);
}

// The missed "Save" is added as a Save=Save entry, so the second lookup succeeds and the table
// grows from 1 to 2 entries.
TEST_F(LangTableFile, UnmatchedTextIsAppendedSoTheNextLookupFindsIt) {
    CLangTable t = Loaded("[TooltipPrompt]\r\nOpen=Offnen\r\n");
    std::string out;
    EXPECT_FALSE(t.LookupTooltip("Save", out));
    EXPECT_EQ("Save", out);
    EXPECT_TRUE(t.LookupTooltip("Save", out));
    EXPECT_EQ("Save", out);
    EXPECT_EQ(2u, t.Entries(CLangTable::TooltipPrompt).size());
}

// A line is split at its first '=', so "A=B=C" maps A to "B=C". Lines without '=' or with an empty
// key are skipped, and an empty value falls back to the key. "=" itself therefore finds no entry
// and comes back unchanged.
TEST_F(LangTableFile, KeysComeFromLinesWithEqualsSigns) {
    CLangTable t = Loaded("[Dialog]\r\nno equals here\r\n=orphan\r\nBare=\r\nA=B=C\r\n; note=x\r\n"
                          "Same=first\r\n");
    const auto& d = t.Entries(CLangTable::Dialog);
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ("Bare", d[0].key);
    EXPECT_EQ("Bare", d[0].value); // a key without a value translates to itself
    EXPECT_EQ("A", d[1].key);      // a text with "=" in it cannot be a key
    EXPECT_EQ("B=C", d[1].value);
    EXPECT_EQ("=", t.DialogText("="));
}

// A translation is shown only if it converts whole from the page in "Lang" to the system page;
// otherwise the English key is shown. A "Lang" value that is not a page number means no
// conversion, and then the text is kept only where it is valid UTF-8. A '?' already present in the
// translation does not count as a conversion failure.
TEST_F(LangTableFile, ATranslationThatDoesNotConvertWholeShowsTheEnglishText) {
    struct Case {
        const char* what;
        int system;
        std::string lang; // the file's "Lang" value
        std::string translation;
        std::string shown;
    };
    const Case cases[] = {
        {"good 936 text", kCodePageUtf8, "936", kGbk, kSimplifiedUtf8},
        {"a cut 936 character", kCodePageUtf8, "936", kGbk + "\xd6", "&File"},
        {"a code page iconv does not know", kCodePageUtf8, "99999", kGbk, "&File"},
        {"characters the system lacks", 1252, "936", kGbk, "&File"},
        {"no conversion, not UTF-8", kCodePageUtf8, "Lang", kGbk, "&File"},
        {"no conversion, UTF-8", kCodePageUtf8, "Lang", kSimplifiedUtf8, kSimplifiedUtf8},
        {"a question mark of its own", kCodePageUtf8, "936", "?" + kGbk, "?" + kSimplifiedUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemCodePageGuard guard(c.system);
        CLangTable t = Loaded("[Info]\r\nLang=" + c.lang + "\r\nKeldra=" + c.translation +
                              "\r\n[Menu]\r\n&File=" + c.translation + "\r\n");
        EXPECT_EQ(c.shown, t.MenuText("&File"));
        std::string product;
        t.LookupInfo("Keldra", product);
        // When the translation is rejected, LookupInfo gives back the key "Keldra" itself.
        EXPECT_EQ(c.shown == "&File" ? "Keldra" : c.shown, product);
    }
}

TEST_F(LangTableFile, ChineseFileIsConvertedToTheSystemCodePage) {
    std::string file =
        "[Info]\r\nLang=936\r\nKeldra=" + kGbk + "\r\n[Menu]\r\n&File=" + kGbk + "\r\n";
    {
        SystemCodePageGuard guard(kCodePageUtf8);
        CLangTable t = Loaded(file);
        EXPECT_EQ(936, t.GetFileCodePage());
        EXPECT_TRUE(t.Converts());
        EXPECT_EQ(kSimplifiedUtf8, t.MenuText("&File"));
        std::string product;
        EXPECT_TRUE(t.LookupInfo("Keldra", product));
        EXPECT_EQ(kSimplifiedUtf8, product);
    }
    {
        // The file's 936 text is mapped to the Traditional form when the system page is 950.
        SystemCodePageGuard guard(950); // a Traditional system shows Traditional characters
        EXPECT_EQ(kBig5, Loaded(file).MenuText("&File"));
    }
    {
        // When the file's page equals the system page, nothing is converted and the bytes pass
        // through unchanged.
        SystemCodePageGuard guard(936);
        CLangTable t = Loaded(file);
        EXPECT_FALSE(t.Converts());
        EXPECT_EQ(kGbk, t.MenuText("&File"));
    }
    {
        SystemCodePageGuard guard(936); // a 950 file on a 936 system: Simplified
        std::string big5File = "[Info]\r\nLang=950\r\n[Menu]\r\n&File=" + kBig5 + "\r\n";
        EXPECT_EQ(kGbk, Loaded(big5File).MenuText("&File"));
    }
    {
        // Without a usable "Lang" entry the file code page is 0. Each value is kept only if it is
        // valid on the system page; the invalid "&Edit" value falls back to its key.
        SystemCodePageGuard guard(kCodePageUtf8); // no "Lang": used as it is, where it is valid
        CLangTable t = Loaded("[Menu]\r\n&File=" + kSimplifiedUtf8 + "\r\n&Edit=" + kGbk + "\r\n");
        EXPECT_EQ(0, t.GetFileCodePage());
        EXPECT_EQ(kSimplifiedUtf8, t.MenuText("&File"));
        EXPECT_EQ("&Edit", t.MenuText("&Edit"));
    }
    {
        // A bare "Lang" line without '=' leaves the file code page at 0.
        SystemCodePageGuard guard(kCodePageUtf8); // "Lang" naming itself means none
        EXPECT_EQ(0, Loaded("[Info]\r\nLang\r\n").GetFileCodePage());
    }
}

// Load fails for a missing file, and the table still answers every lookup with the English text
// and reports code page 0.
TEST(LangTable, MissingFileLeavesEnglish) {
    TempDir dir;
    CLangTable t;
    EXPECT_FALSE(t.Load(dir.File("absent.dat")));
    EXPECT_EQ("&File", t.MenuText("&File"));
    EXPECT_EQ(0, t.GetFileCodePage());
}

// Without a handler, ShowMessage answers kIdNo for yes/no, kIdCancel for yes/no/cancel and kIdOk
// for a plain message. With a handler, the handler receives the translated text and the unchanged
// style, and its answer is returned; the handler's third argument is not used here.
TEST_F(LangTableFile, MessagesAreTranslatedAndAnsweredThroughTheHandler) {
    CLangTable t = Loaded("[Dialog]\r\nDelete it?=Loschen?\r\n");
    // Without a handler the answer is the one that changes nothing.
    EXPECT_EQ(kIdNo, t.ShowMessage("Delete it?", kMbYesNo | kMbIconQuestion));
    EXPECT_EQ(kIdCancel, t.ShowMessage("Delete it?", kMbYesNoCancel));
    EXPECT_EQ(kIdOk, t.ShowMessage("Done."));
    std::string shown;
    int shownStyle = -1;
    t.SetMessageHandler([&](const std::string& text, int style, int) {
        shown = text;
        shownStyle = style;
        return kIdYes;
    });
    EXPECT_EQ(kIdYes, t.ShowMessage("Delete it?", kMbYesNo));
    EXPECT_EQ("Loschen?", shown);
    EXPECT_EQ(kMbYesNo, shownStyle);
}

} // namespace
