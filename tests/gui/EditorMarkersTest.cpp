// Breakpoint symbols, the line arrow and the debug hooks of real source
// views: symbols follow edits out of debug mode and snap back in it, F9
// finds a statement's first line, hover tips, Run to Cursor, Add to Watch.
#include "EditorFixture.h"

#include "FakeTvl.h"
#include "project/CBuildCommands.h"

#include <functional>

namespace {

class EditorMarkersTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        view = OpenTwelveLineProject();
        ASSERT_NE(view, nullptr);
    }
    void Debug() {
        tvl.specRecord.taskSlots = 2;
        wxGetApp().Link().SetApi(FakeTvl::Api());
        ASSERT_EQ(wxGetApp().Link().OpenEth("127.0.0.1:5503"), 0);
        ASSERT_TRUE(wxGetApp().Session().Enter());
    }
    // Sets an enabled breakpoint on line 5 and a disabled one on line 8.
    void TwoBreakpoints() {
        CProject& project = wxGetApp().Project();
        project.ClearBreakpoints();
        project.AddBreakpoint(dir.File("main.bas"), 5);
        project.AddBreakpoint(dir.File("main.bas"), 8);
        project.SetBreakpointEnabled(dir.File("main.bas"), 8, false);
        view->ShowBreakpointMarkers();
    }
    FakeTvl tvl;
    CSourceView* view = nullptr;
};

using Lines = std::vector<std::pair<int, int>>;

TEST_F(EditorMarkersTest, CompileErrorsAreMarkedUntilTheLineIsEditedOrTheProjectCompilesCleanly) {
    // Replaces a whole line's text (zero-based line, no end of line).
    auto setLine = [&](int line, const std::string& text) {
        CScintillaCtrl& e = view->Editor();
        int start = e.PositionFromLine(line);
        e.SetSelection(start, e.PositionFromLine(line + 1) - 1);
        e.ReplaceSelection(text);
    };
    CBuildCommands& build = wxGetApp().MainFrame()->BuildCommands();
    setLine(2, "a2 = = 2");
    setLine(6, "a6 = (6");
    EXPECT_EQ(build.CompileAll(), 2);
    EXPECT_EQ(view->CompileErrorLines(), (std::vector<int>{2, 6}));

    // Typing on an error's line takes its mark (and a double-click's arrow) away;
    // the other stays.
    view->GoToLine(6, CSourceView::kErrorLine);
    setLine(6, "a6 = (6)");
    EXPECT_EQ(view->CompileErrorLines(), std::vector<int>{2});
    EXPECT_EQ(view->MarkerMode(), CSourceView::kNoArrow);

    // A clean compile takes every mark away, the arrow of an old error too.
    setLine(2, "a2 = 2");
    view->GoToLine(2, CSourceView::kErrorLine);
    EXPECT_EQ(build.CompileAll(), 0);
    EXPECT_TRUE(view->CompileErrorLines().empty());
    EXPECT_EQ(view->MarkerMode(), CSourceView::kNoArrow);
}

TEST_F(EditorMarkersTest, BreakpointsFollowEditsOutsideDebugModeAndStayInIt) {
    struct Edit {
        const char* name;
        std::function<void(CScintillaCtrl&)> apply;
        Lines outside; // breakpoints after the edit, out of debug mode
    };
    auto insertAt = [](int line, const char* text) {
        return [=](CScintillaCtrl& e) { e.InsertText(e.PositionFromLine(line), text); };
    };
    auto deleteLine = [](int line) {
        return [=](CScintillaCtrl& e) {
            e.SetTarget(e.PositionFromLine(line), e.PositionFromLine(line + 1));
            e.ReplaceTarget("", false);
        };
    };
    const Edit edits[] = {
        {"line inserted above", insertAt(2, "x = 0\n"), {{6, 1}, {9, 0}}},
        {"line inserted at the breakpoint's line start", insertAt(5, "x = 0\n"), {{6, 1}, {9, 0}}},
        {"text added on the breakpoint's line", insertAt(5, "' note "), {{5, 1}, {8, 0}}},
        {"line inserted below", insertAt(10, "x = 0\n"), {{5, 1}, {8, 0}}},
        {"line deleted above", deleteLine(1), {{4, 1}, {7, 0}}},
        {"line deleted below", deleteLine(10), {{5, 1}, {8, 0}}},
        {"two lines inserted between", insertAt(7, "x\ny\n"), {{5, 1}, {10, 0}}},
    };
    const std::string original = view->Editor().GetWholeText();
    for (bool debugging : {false, true}) {
        if (debugging)
            Debug();
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(edit.name) + (debugging ? ", debugging" : ""));
            view->Editor().LoadText(original.data(), original.size());
            TwoBreakpoints();
            edit.apply(view->Editor());
            const Lines expected = debugging ? Lines{{5, 1}, {8, 0}} : edit.outside;
            EXPECT_EQ(Breakpoints("main.bas"), expected);
            EXPECT_EQ(Symbols(view), expected);
        }
    }
}

TEST_F(EditorMarkersTest, AConditionalBreakpointHasItsOwnSymbolAndATipWithItsHitCount) {
    TwoBreakpoints();
    CProject& project = wxGetApp().Project();
    ASSERT_TRUE(project.SetBreakpointCondition(dir.File("main.bas"), 5, "a1 > 3", 5));
    view->ShowBreakpointMarkers();
    CScintillaCtrl& e = view->Editor();
    EXPECT_EQ(e.MarkerGet(5) & Sci::kBreakpointMask,
              Sci::MaskOf(Sci::kMarkerConditionalBreakpoint));
    EXPECT_EQ(e.MarkerGet(8) & Sci::kBreakpointMask, Sci::MaskOf(Sci::kMarkerDisabledBreakpoint));
    EXPECT_EQ(Symbols(view), (Lines{{5, 1}, {8, 0}})) << "still an enabled breakpoint";

    // The mouse over the symbol margin of line 5 names the condition and the hit count; the
    // plain line next to it has no tip.
    PumpEvents();
    const int symbolsAt = e.PointFromPosition(e.PositionFromLine(0)).x - 20; // the 16 px margin
    const wxPoint overLine5(symbolsAt, e.PointFromPosition(e.PositionFromLine(5)).y + 3);
    EXPECT_EQ(e.SymbolMarginLineAt(overLine5), 5);
    const int line8 = e.PointFromPosition(e.PositionFromLine(8)).y + 3;
    EXPECT_EQ(e.SymbolMarginLineAt(wxPoint(symbolsAt, line8)), 8);
    EXPECT_EQ(e.SymbolMarginLineAt(wxPoint(symbolsAt + 20, line8)), -1) << "over the text";
    EXPECT_EQ(view->BreakpointTipText(5), "Condition: a1 > 3\nHit count: 5");
    EXPECT_EQ(view->BreakpointTipText(4), "");

    // Cleared, it is a plain breakpoint again.
    ASSERT_TRUE(project.SetBreakpointCondition(dir.File("main.bas"), 5, "", 0));
    view->ShowBreakpointMarkers();
    EXPECT_EQ(e.MarkerGet(5) & Sci::kBreakpointMask, Sci::MaskOf(Sci::kMarkerBreakpoint));
}

TEST_F(EditorMarkersTest, F9PutsTheBreakpointOnTheStatementsFirstLineAndTogglesIt) {
    const std::string text = "a = 1 + _\n  2 + _\n  3\nb = my_\nc = 1 ' x _\nd = 2\n";
    view->Editor().LoadText(text.data(), text.size());
    struct Case {
        int caret;
        Lines after;
    };
    const Case cases[] = {
        {2, {{0, 1}}},         // third line of a continued statement
        {1, {}},               // inside the same statement: removes it
        {4, {{4, 1}}},         // "my_" ends in a name, not a continuation
        {5, {{4, 1}, {5, 1}}}, // the underscore above is in a comment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        Caret(view, c.caret);
        Command(view, ID_DEBUG_TOGGLE_BREAKPOINT);
        EXPECT_EQ(Breakpoints("main.bas"), c.after);
        EXPECT_EQ(Symbols(view), c.after);
    }
}

TEST_F(EditorMarkersTest, TheArrowShowsErrorLinesAlwaysAndTheDebugLineOnlyWhileDebugging) {
    auto arrowAt = [&]() { return view->Editor().MarkerNext(0, Sci::kArrowMask); };
    view->GoToLine(3, CSourceView::kErrorLine);
    EXPECT_EQ(arrowAt(), 3);
    EXPECT_EQ(view->Editor().GetSelectedText(), "a3 = 3");
    view->GoToLine(4, CSourceView::kNoArrow);
    EXPECT_EQ(arrowAt(), -1);
    view->GoToLine(6, CSourceView::kDebugLine);
    EXPECT_EQ(arrowAt(), -1);
    Debug();
    view->ShowLineMarker();
    EXPECT_EQ(arrowAt(), 6);
}

TEST_F(EditorMarkersTest, TypingMarksTheFileForARescanThatRefreshesItsNames) {
    EXPECT_FALSE(view->RescanPending());
    view->Editor().InsertText(0, "SUB fresh()\nEND SUB\n");
    EXPECT_TRUE(view->RescanPending());
    view->RescanNow();
    EXPECT_FALSE(view->RescanPending());
    std::string description;
    EXPECT_TRUE(wxGetApp().Project().DescribeSymbol(dir.File("main.bas"), "fresh", description));
    EXPECT_EQ(view->HoverText("fresh"), description);
}

TEST_F(EditorMarkersTest, HoverShowsTheControllersValueWhileStoppedElseTheDefinition) {
    view->Editor().InsertText(0, "GLOBAL speed\n");
    view->RescanNow();
    std::string description;
    ASSERT_TRUE(wxGetApp().Project().DescribeSymbol(dir.File("main.bas"), "speed", description));
    EXPECT_EQ(view->HoverText("speed"), description);
    Debug();
    tvl.words = {{"speed", {TVL_STRTYPE_VALUE, 12.5}}};
    EXPECT_EQ(view->HoverText("speed"), description); // running: not asked
    wxGetApp().Session().SetAttached(true);
    EXPECT_EQ(view->HoverText("speed"), "12.5000");
    EXPECT_EQ(view->HoverText("nothing"), "");
}

TEST_F(EditorMarkersTest, MovingOrResizingTheSourceWindowPutsAwayItsHoverTip) {
    wxWindow* frame = view->GetFrame();
    ASSERT_NE(frame, nullptr);
    const std::function<void()> changes[] = {
        [frame] {
            wxSizeEvent event(frame->GetSize() + wxSize(10, 10), frame->GetId());
            event.SetEventObject(frame);
            frame->HandleWindowEvent(event);
        },
        [frame] {
            wxMoveEvent event(frame->GetPosition() + wxPoint(10, 10), frame->GetId());
            event.SetEventObject(frame);
            frame->HandleWindowEvent(event);
        },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i == 0 ? "resized" : "moved");
        view->Editor().CallTipShow(0, "a0 = 0");
        ASSERT_TRUE(view->Editor().CallTipActive());
        changes[i]();
        EXPECT_FALSE(view->Editor().CallTipActive());
    }
}

TEST_F(EditorMarkersTest, RunToCursorWithoutAControllerFileNumberDoesNothing) {
    Debug();
    wxGetApp().Session().SetAttached(true);
    tvl.calls.clear();
    Caret(view, 3);
    view->RunToCursor();
    for (const std::string& call : tvl.calls)
        EXPECT_EQ(call.find("StepRun"), std::string::npos) << call;
    EXPECT_TRUE(wxGetApp().Session().IsAttached());
}

TEST_F(EditorMarkersTest, AddToWatchTakesTheWordOrAOneLineSelection) {
    CScintillaCtrl& e = view->Editor();
    struct Case {
        int anchor, caret; // selection in line 0 "a0 = 0" (anchor == caret: no selection)
        std::vector<std::string> watches;
    };
    const Case cases[] = {
        {2, 2, {}},     // just after "a0": no word there
        {0, 0, {"a0"}}, // on its first character
        {0, 6, {"a0", "a0 = 0"}},
        {0, 12, {"a0", "a0 = 0"}}, // across lines: nothing
    };
    for (const Case& c : cases) {
        e.SetSelection(c.anchor, c.caret);
        view->AddToWatch();
        EXPECT_EQ(wxGetApp().Project().Watches().Expressions(), c.watches)
            << c.anchor << "-" << c.caret;
    }
}

} // namespace
