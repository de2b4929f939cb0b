// Find and replace, Go to Definition and Back/Forward through real source
// views, with commands sent the way the menus and keys send them.
#include "EditorFixture.h"

#include "editor/CFindCommands.h"
#include "editor/CSourceFindDlg.h"

#include "lang/CodePage.h"

#include <filesystem>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {

// Fixture for the find and definition tests; the find state it resets lives on the application
// object, so without the reset in SetUp a test would inherit the options and history of the one
// before.
class EditorSearchTest : public EditorFixture {
protected:
    // The base fixture is set up first, and only then is the application's find state replaced by
    // a default-constructed one.
    void SetUp() override {
        EditorFixture::SetUp();
        state() = CFindState(); // no history or options of other tests
    }
    // The system code page goes back to 0 and any open find dialog is closed before the base
    // fixture tears down, so neither the ReplaceAll and Replace tests' code page nor a leftover
    // dialog reaches the next test.
    void TearDown() override {
        SetSystemCodePage(0);
        CSourceFindDlg::CloseCurrent();
        EditorFixture::TearDown();
    }
    static CFindState& state() { return wxGetApp().FindState(); }
    // Each call writes a new file named s0.bas, s1.bas and so on from m_files, so the ReplaceAll
    // loop gets a fresh view per case; callers must check the result for null.
    CSourceView* OpenText(const std::string& text) {
        const std::string name = "s" + std::to_string(m_files++) + ".bas";
        dir.Write(name, text);
        return Open(name);
    }
    int m_files = 0;
    // Sends a command through the main window, as a key or menu does.
    static void FrameCommand(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(wxGetApp().MainFrame());
        wxGetApp().MainFrame()->GetEventHandler()->ProcessEvent(event);
    }
};

// In "ab ab\nab\n" the matches start at 0, 3 and 6; going down from the selected first one gives 3
// and 6, and the loop only ends because FindAgain returns false after 6 instead of wrapping.
TEST_F(EditorSearchTest, F4AndF3WalkTheMatchesAndStopAtTheLastOne) {
    CSourceView* view = OpenText("ab ab\nab\n");
    ASSERT_NE(view, nullptr);
    CScintillaCtrl& e = view->Editor();
    e.SetSelection(0, 2); // "ab" selected: it becomes the find text
    std::vector<int> starts;
    // FindAgain with no find text set takes it from the selection and records the direction in the
    // state, which the next expectations check.
    while (CFindCommands::FindAgain(*view, state(), true))
        starts.push_back(e.GetSelectionStart());
    EXPECT_EQ(starts, (std::vector<int>{3, 6}));
    EXPECT_EQ(state().findText, "ab");
    EXPECT_TRUE(state().searchDown);
    starts.clear();
    // Going up from the match at 6 gives 3 and then 0, and the direction flips to up in the state.
    while (CFindCommands::FindAgain(*view, state(), false))
        starts.push_back(e.GetSelectionStart());
    EXPECT_EQ(starts, (std::vector<int>{3, 0}));
    EXPECT_FALSE(state().searchDown);
}

// Each case opens its own file and sets all five search fields, because the state carries over
// from one case to the next within the loop.
TEST_F(EditorSearchTest, ReplaceAllCases) {
    struct Case {
        const char* name;
        const char* text;
        const char* find;
        const char* replace;
        bool regex, wholeWord, matchCase;
        const char* expected;
        int count;
    };
    const Case cases[] = {
        {"plain", "a1 a2 A3\n", "a", "b", false, false, false, "b1 b2 b3\n", 3},
        {"match case", "a1 A2\n", "a", "b", false, false, true, "b1 A2\n", 1},
        {"whole word", "ax a x\n", "a", "b", false, true, false, "ax b x\n", 1},
        {"groups", "a1 a22\n", "a([0-9]+)", "n\\1", true, false, false, "n1 n22\n", 2},
        {"empty match at every line start", "x\ny\n", "^", "> ", true, false, false, "> x\n> y\n> ",
         3},
        {"empty matches everywhere", "ab\n", "z*", "-", true, false, false, "-a-b\n", 2},
        {"nothing matches", "abc\n", "q", "r", false, false, false, "abc\n", 0},
        {"replacement holding the text", "aa\n", "a", "aa", false, false, false, "aaaa\n", 2},
        {"text outside ASCII", "' \xB5\xE7 \xB5\xE7\n", "\xB5\xE7", "M", false, false, false,
         "' M M\n", 2},
    };
    // Files and typed texts in code page 936.
    SetSystemCodePage(936);
    // SCOPED_TRACE names the failing case. In "replacement holding the text", "aa" with "a"
    // becoming "aa" gives 2 replacements and "aaaa", so the search continues after each inserted
    // text rather than matching inside it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSourceView* view = OpenText(c.text);
        ASSERT_NE(view, nullptr);
        state().findText = c.find;
        state().replaceText = c.replace;
        state().regularExpression = c.regex;
        state().wholeWord = c.wholeWord;
        state().matchCase = c.matchCase;
        // ReplaceAll returns the number of replacements; "^" on "x\ny\n" counts 3, the third being
        // the empty line after the last newline.
        EXPECT_EQ(CFindCommands::ReplaceAll(*view, state()), c.count);
        EXPECT_EQ(view->Editor().GetWholeText(), c.expected);
    }
}

// FindNext finds the first match at byte 2, after the two-byte "' "; Replace then swaps it for "M"
// and selects the next match.
TEST_F(EditorSearchTest, ReplaceReplacesTheSelectedMatchAndMovesToTheNext) {
    SetSystemCodePage(936);
    CSourceView* view = OpenText("' \xB5\xE7 x \xB5\xE7\n");
    ASSERT_NE(view, nullptr);
    state().findText = "\xB5\xE7"; // the same character in code page 936
    state().replaceText = "M";
    CScintillaCtrl& e = view->Editor();
    e.SetSelection(0, 0);
    EXPECT_TRUE(CFindCommands::FindNext(*view, state()));
    EXPECT_EQ(e.GetSelectionStart(), 2);
    EXPECT_TRUE(CFindCommands::Replace(*view, state()));
    // The remaining match reads back in the editor's own encoding, three bytes rather than the two
    // of the code-page form held in findText.
    EXPECT_EQ(e.GetWholeText(), "' M x \xE7\x94\xB5\n");
    EXPECT_EQ(e.GetSelectedText(), "\xE7\x94\xB5");
}

// Find-only versus replace dialog, which text the dialog starts with, how history is listed, and
// the dialog's lifetime tied to the source windows.
TEST_F(EditorSearchTest, TheDialogOffersTheSelectionOrTheLastTextAndTheHistory) {
    CSourceView* view = OpenText("alpha beta\ngamma\n");
    ASSERT_NE(view, nullptr);
    for (const char* text : {"al", "Alpha", "beta"})
        state().AddToHistory(text);
    view->Editor().SetSelection(6, 10); // "beta"
    // wxID_FIND opens the find-only dialog, filled from the single-line selection.
    FrameCommand(wxID_FIND);
    CSourceFindDlg* dialog = CSourceFindDlg::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsFindOnly());
    EXPECT_EQ(dialog->FindText()->GetValue(), "beta");
    // "al" begins "Alpha" (case aside), so the list holds it once: newest at the bottom.
    std::vector<std::string> items;
    // The combo box's list is read back in order as UTF-8.
    for (unsigned i = 0; i < dialog->FindText()->GetCount(); ++i)
        items.push_back(dialog->FindText()->GetString(i).utf8_string());
    EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "beta"}));

    state().findText = "gamma";
    view->Editor().SetSelection(0, 13); // across lines: the last find text
    // wxID_REPLACE opens the replace variant of the dialog.
    FrameCommand(wxID_REPLACE);
    dialog = CSourceFindDlg::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsFindOnly());
    EXPECT_EQ(dialog->FindText()->GetValue(), "gamma");
    // The fields are set before Run, so ReplaceAllAction has to take its options from the dialog's
    // controls.
    dialog->ReplaceText()->SetValue("G");
    dialog->RegularExpression()->SetValue(true);
    dialog->FindText()->SetValue("g[a-z]+");
    dialog->Run(CSourceFindDlg::ReplaceAllAction);
    EXPECT_EQ(view->Editor().GetWholeText(), "alpha beta\nG\n");
    // Run copies the dialog's options back into the shared state. The state's history has the
    // newest entry first, while the combo box listed the newest last.
    EXPECT_TRUE(state().regularExpression);
    EXPECT_EQ(state().GetHistory()[0], "g[a-z]+");
    // The dialog goes when the last source window does.
    view->GetDocument()->Modify(false);
    Docs()->CloseDocument(view->GetDocument(), true);
    // Pumping lets the close finish before the dialog is expected gone.
    PumpEvents();
    EXPECT_EQ(CSourceFindDlg::Current(), nullptr);
}

// The demo project is copied into the fixture's folder, so the project's files are opened from
// there.
TEST_F(EditorSearchTest, GoToDefinitionJumpsAcrossFilesAndBackAndForwardReturn) {
    for (const char* name : {"demo.tvp", "main.bas", "motion.bas", "blink.bas"})
        std::filesystem::copy_file(std::string(KELDRA_DEMO_DIR) + "/" + name, dir.Path() / name);
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(wxString::FromUTF8(dir.File("demo.tvp"))));
    PumpEvents();
    CSourceView* main = ViewOf("main.bas");
    ASSERT_NE(main, nullptr);
    // Activating main.bas makes it the view that the frame's commands act on.
    main->Activate();
    PumpEvents();
    // The caret on the call of a SUB declared in another file.
    const std::string text = main->Editor().GetWholeText();
    const int call = static_cast<int>(text.find("SetupAxis(0)"));
    ASSERT_GE(call, 0);
    // The caret sits two characters into the call, so the word is found from the middle of it, not
    // only from its start.
    main->Editor().SetSelection(call + 2, call + 2);
    EXPECT_EQ(main->DefinitionWordAtCaret(), "SetupAxis");
    FrameCommand(ID_GO_TO_DEFINE); // F12
    PumpEvents();
    CSourceView* motion = ViewOf("motion.bas");
    ASSERT_NE(motion, nullptr);
    // Go to Definition opens motion.bas with the caret on a line naming the SUB.
    EXPECT_NE(motion->Editor().GetLineText(motion->CaretLine()).find("SetupAxis"),
              std::string::npos);

    // The call's line is noted so Back can be checked to return to the same line, not only to the
    // same file.
    const int callLine = main->Editor().LineFromPosition(call);
    FrameCommand(ID_GO_BACK);
    PumpEvents();
    EXPECT_EQ(Docs()->GetCurrentView(), main);
    EXPECT_EQ(main->CaretLine(), callLine);
    // Forward returns to motion.bas, the place Back left.
    FrameCommand(ID_GO_FORWARD);
    PumpEvents();
    EXPECT_EQ(Docs()->GetCurrentView(), motion);
}

} // namespace
