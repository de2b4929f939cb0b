// Source documents through real views: code pages at the file boundary,
// read-only files and the reasons for them, the outside-change check and the
// questions that keep unsaved work.
#include "EditorFixture.h"

#include "app/AppSettings.h"
#include "editor/CSourcePrintout.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mdi.h>
#include <wx/print.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>

namespace {

// The fixture gives each test a temporary folder (dir) and opens files from it with Open.
class EditorDocumentTest : public EditorFixture {};

const std::string kGbkMotor = "\xB5\xE7\xBB\xFA";          // "motor" in code page 936
const std::string kUtf8Motor = "\xE7\x94\xB5\xE6\x9C\xBA"; // the same in UTF-8

TEST_F(EditorDocumentTest, GbkTextIsShownAsUtf8AndSavedAsTheSameBytes) {
    // The file uses CRLF line ends, and the editor text keeps them, so the save can be compared
    // byte for byte with what was written.
    const std::string file = "' " + kGbkMotor + "\r\nMOVE(1)\r\n";
    dir.Write("a.bas", file);
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Editor().GetWholeText(), "' " + kUtf8Motor + "\r\nMOVE(1)\r\n");
    EXPECT_FALSE(view->Editor().IsReadOnly());
    view->Editor().InsertText(view->Editor().GetLength(), "x = 1\r\n");
    ASSERT_TRUE(view->GetDocument()->Save());
    // Saving converts the UTF-8 text back to the file's code page: the original bytes come back
    // unchanged, followed by the appended line.
    EXPECT_EQ(dir.Read("a.bas"), file + "x = 1\r\n");
}

TEST_F(EditorDocumentTest, AFileWithAZeroByteOpensWholeAndReadOnlyAndSaysWhy) {
    // The length of 13 is needed so the string keeps its embedded '\0'. That is 6 bytes for "a =
    // 1\n", 1 for the zero and 6 for "b = 2\n". Built from the char pointer alone, the string
    // would end at the zero.
    const std::string file("a = 1\n\0b = 2\n", 13);
    dir.Write("z.bas", file);
    MessageRecorder messages(wxOK);
    CSourceView* view = Open("z.bas");
    ASSERT_NE(view, nullptr);
    // The whole file is loaded, including the zero byte and the line after it.
    EXPECT_EQ(view->Editor().GetWholeText(), file);
    EXPECT_TRUE(view->Editor().IsReadOnly());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("zero bytes"), std::string::npos);
    EXPECT_TRUE(view->GetFrame()->GetLabel().Contains("Read Only"));
}

TEST_F(EditorDocumentTest, CharactersTheCodePageCannotHoldAreNotSavedWithoutAQuestion) {
    dir.Write("a.bas", "a = 1\n");
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    // A Greek letter has no place in code page 936's neighbour 1252.
    wxConfigBase::Get()->Write("/Settings/CodePage", 1252L);
    view->Editor().InsertText(0, "' \xCE\xB1\n");
    {
        MessageRecorder no(wxNO);
        // Answering No stops the save, returns false, leaves the file on disk as it was and keeps
        // the document modified.
        EXPECT_FALSE(view->GetDocument()->Save());
        ASSERT_EQ(no.shown.size(), 1u);
        EXPECT_NE(no.shown[0].find(
                      "1 characters cannot be written in code page 1252 (the first on line 1)"),
                  std::string::npos);
    }
    EXPECT_EQ(dir.Read("a.bas"), "a = 1\n");
    EXPECT_TRUE(view->GetDocument()->IsModified());
    MessageRecorder yes(wxYES);
    // Answering Yes saves anyway. The letter's bytes are not in the file, and the original line is
    // still its last 6 bytes.
    EXPECT_TRUE(view->GetDocument()->Save());
    const std::string saved = dir.Read("a.bas");
    EXPECT_EQ(saved.find("\xCE\xB1"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 6), "a = 1\n");
}

TEST_F(EditorDocumentTest, TheTitleMarksUnsavedChangesUntilSavedOrUndone) {
    dir.Write("a.bas", "a = 1\n");
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    wxWindow* frame = view->GetFrame();
    EXPECT_EQ(frame->GetLabel(), "a.bas");
    view->Editor().InsertText(0, "b = 2\n");
    EXPECT_EQ(frame->GetLabel(), "a.bas*");
    // The title follows the undo history's saved point, not just whether any edit was made.
    view->Editor().Undo();
    EXPECT_EQ(frame->GetLabel(), "a.bas"); // back to the saved text
    view->Editor().InsertText(0, "c = 3\n");
    EXPECT_EQ(frame->GetLabel(), "a.bas*");
    ASSERT_TRUE(view->GetDocument()->Save());
    EXPECT_EQ(frame->GetLabel(), "a.bas");
    view->Editor().Undo(); // away from the saved text again
    EXPECT_EQ(frame->GetLabel(), "a.bas*");
}

TEST_F(EditorDocumentTest, TheStatusBarCountsLinesAndColumnsFromOneAsTheMarginDoes) {
    dir.Write("a.bas", "a = 1\nbb = 22\n");
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    view->wxView::Activate(true);
    struct Case {
        int position;
        const char* shown;
    };
    // Position 9 falls in the second line: "a = 1\n" takes bytes 0 to 5, so 9 is offset 3 in "bb =
    // 22", which is column 4 counted from one.
    for (Case c : {Case{0, "Line: 1, Col: 1, Chars: 0"}, Case{9, "Line: 2, Col: 4, Chars: 9"}}) {
        view->Editor().SetSelection(c.position, c.position);
        view->ShowStatusText();
        EXPECT_EQ(wxGetApp().MainFrame()->GetStatusBar()->GetStatusText(kStatusCaret), c.shown);
    }
}

TEST_F(EditorDocumentTest, ReadOnlyFilesOpenReadOnlyAndAskBeforeTheFirstChange) {
    dir.Write("r.bas", "a = 1\n");
    // Only the owner's read bit is left, so the file cannot be written.
    std::filesystem::permissions(dir.File("r.bas"), std::filesystem::perms::owner_read);
    CSourceView* view = Open("r.bas");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Editor().IsReadOnly());
    EXPECT_TRUE(view->GetFrame()->GetLabel().Contains("Read Only"));
    MessageRecorder yes(wxYES);
    // This is the call made on the first attempt to edit a read-only view. Answering Yes makes the
    // view editable and removes the mark from the title.
    view->OnModifyAttemptReadOnly();
    EXPECT_FALSE(view->Editor().IsReadOnly());
    EXPECT_FALSE(view->GetFrame()->GetLabel().Contains("Read Only"));
}

TEST_F(EditorDocumentTest, TheOutsideChangeCheckComparesTheWholeTimeAndSize) {
    namespace fs = std::filesystem;
    dir.Write("a.bas", "a = 1\n");
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    auto* doc = static_cast<CSourceDoc*>(view->GetDocument());
    const auto time = fs::last_write_time(dir.File("a.bas"));
    {
        MessageRecorder none;
        doc->CheckOutsideChange();
        EXPECT_TRUE(none.shown.empty());
    }
    // Rewritten a day later at the same time of day: asked, answered No.
    fs::last_write_time(dir.File("a.bas"), time + std::chrono::hours(24));
    {
        MessageRecorder no(wxNO);
        doc->CheckOutsideChange();
        EXPECT_EQ(no.shown.size(), 1u);
        // After the No, the second check with the same time and size raises no question, so the
        // answer is remembered until the file changes again.
        doc->CheckOutsideChange(); // not asked again until the next change
        EXPECT_EQ(no.shown.size(), 1u);
    }
    // Rewritten with other text at the same time: asked, and Yes reloads.
    view->Editor().InsertText(0, "' mine\n");
    dir.Write("a.bas", "b = 22\n");
    // The time is the same as the one just seen, but "b = 22\n" is 7 bytes against 6, so only the
    // size tells of the change.
    fs::last_write_time(dir.File("a.bas"), time + std::chrono::hours(24));
    MessageRecorder yes(wxYES);
    doc->CheckOutsideChange();
    ASSERT_EQ(yes.shown.size(), 1u);
    // Unsaved work is named in the question before it is dropped.
    EXPECT_NE(yes.shown[0].find("not saved will be lost"), std::string::npos);
    EXPECT_EQ(view->Editor().GetWholeText(), "b = 22\n");
    // Reloading replaces the local edit and leaves the document unmodified.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(EditorDocumentTest, ClosingAModifiedDocumentAsksAndCancelKeepsIt) {
    dir.Write("a.bas", "a = 1\n");
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    view->Editor().InsertText(0, "b = 2\n");
    {
        MessageRecorder cancel(wxCANCEL);
        // Cancel leaves the document open and unsaved, and Close returns false. The question names
        // the file.
        EXPECT_FALSE(view->GetDocument()->Close());
        EXPECT_EQ(cancel.shown.size(), 1u);
        EXPECT_NE(cancel.shown[0].find("a.bas"), std::string::npos);
    }
    ASSERT_EQ(ViewOf("a.bas"), view);
    {
        MessageRecorder yes(wxYES);
        EXPECT_TRUE(view->GetDocument()->Close());
    }
    // Yes saves before closing, so the inserted line is written above the original one.
    EXPECT_EQ(dir.Read("a.bas"), "b = 2\na = 1\n");
}

TEST_F(EditorDocumentTest, LibraryListingsOpenReadOnlyWhateverTheCaseOfTheirName) {
    dir.Write("lib.bas", "GLOBAL SUB twice(x)\nRETURN x * 2\nEND SUB\n");
    // A return of 0 from MakeLibrary is taken as success. The listing is written under an
    // upper-case name, to check that the library type is recognised whatever the case.
    ASSERT_EQ(wxGetApp().Link().MakeLibrary(dir.File("lib.bas"), dir.File("TOOLS.TVB")), 0);
    CSourceView* view = Open("TOOLS.TVB");
    ASSERT_NE(view, nullptr);
    auto* doc = static_cast<CSourceDoc*>(view->GetDocument());
    EXPECT_TRUE(doc->IsLibrary());
    EXPECT_TRUE(view->Editor().IsReadOnly());
    EXPECT_NE(view->Editor().GetWholeText().find("GLOBAL SUB TWICE(X)"), std::string::npos)
        << view->Editor().GetWholeText();
    // A library listing refuses breakpoints.
    EXPECT_FALSE(Enabled(view, ID_DEBUG_TOGGLE_BREAKPOINT));
    // Even when read-only is lifted by force and the text is edited, Save still refuses a library.
    view->Editor().SetReadOnly(false);
    view->Editor().InsertText(0, "x\n");
    EXPECT_FALSE(doc->Save());
}

TEST_F(EditorDocumentTest, ANewDocumentCanBeSavedBeforeAnythingIsTyped) {
    wxDocument* doc = Docs()->CreateDocument(wxEmptyString, wxDOC_NEW);
    ASSERT_NE(doc, nullptr);
    // A new document starts out modified, so Save is offered before anything is typed.
    EXPECT_TRUE(doc->IsModified());
}

// Types one character as the keyboard would deliver it to the editor.
void Type(CSourceView* view, int code, bool ctrl, bool alt) {
    // m_keyCode and m_uniChar are both set, so the editor sees the same character whichever field
    // it reads. The event goes straight to the editor's window as a key press would.
    wxWindow* window = view->Editor().Window();
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = code;
    event.m_uniChar = static_cast<wxChar>(code);
    event.SetControlDown(ctrl);
    event.SetAltDown(alt);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

TEST_F(EditorDocumentTest, ModifierChordsTypeNoControlCharactersIntoTheSavedFile) {
    dir.Write("a.bas", "");
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    struct Key {
        int code;
        bool ctrl, alt;
    };
    // Of the eight keys, only 'a', the Ctrl+Alt '@', the Ctrl+Alt tab and 'b' may insert anything.
    // The other chords carry control codes and must type nothing, so the text is "a@\tb".
    const Key keys[] = {
        {'a', false, false}, {0x13, true, true}, // Ctrl+Alt+S
        {0x01, true, false}, {0x1B, false, true},
        {0x00, true, true},  {'@', true, true}, // AltGr on many keyboards comes as Ctrl+Alt
        {'\t', true, true},  {'b', false, false},
    };
    for (const Key& key : keys)
        Type(view, key.code, key.ctrl, key.alt);
    EXPECT_EQ(view->Editor().GetWholeText(), "a@\tb");
    ASSERT_TRUE(view->GetDocument()->Save());
    EXPECT_EQ(dir.Read("a.bas"), "a@\tb");
}

// The main window's toolbar and the source window's menu are asked in turn.
bool FrameEnables(int id) {
    wxWindow* frame = wxGetApp().MainFrame();
    wxUpdateUIEvent event(id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    // An id that no handler enables or disables counts as enabled. An explicit disable is the only
    // case that returns false.
    return !event.GetSetEnabled() || event.GetEnabled();
}

TEST_F(EditorDocumentTest, PrintIsEnabledAlikeEverywhereAndThePreviewPageShowsTheText) {
    std::string source;
    for (int i = 0; i < 40; ++i)
        source += "MOVEABS(" + std::to_string(i * 100) + ") AXIS(0)\n";
    dir.Write("p.bas", source);
    // No document is open yet, so the frame has nothing to print.
    EXPECT_FALSE(FrameEnables(wxID_PRINT)); // nothing to print yet
    CSourceView* view = Open("p.bas");
    ASSERT_NE(view, nullptr);
    for (int id : {wxID_PRINT, wxID_PREVIEW}) {
        EXPECT_TRUE(Enabled(view, id)) << id;
        EXPECT_TRUE(FrameEnables(id)) << id;
    }

    // The printout is set up on an 850 by 1100 pixel memory bitmap at 96 pixels per inch, with the
    // sizes a printer would report, before OnPreparePrinting lays out the pages.
    std::unique_ptr<wxPrintout> printout(view->OnCreatePrintout());
    ASSERT_NE(printout, nullptr);
    const wxSize size(850, 1100);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout->SetDC(&dc);
    printout->SetPPIScreen(96, 96);
    printout->SetPPIPrinter(96, 96);
    printout->SetPageSizePixels(size.x, size.y);
    printout->SetPaperRectPixels(wxRect(size));
    printout->SetPageSizeMM(216, 279);
    printout->OnPreparePrinting();
    ASSERT_TRUE(printout->HasPage(1));
    ASSERT_TRUE(printout->OnPrintPage(1));
    // The bitmap is released from the DC so that its pixels can be read.
    dc.SelectObject(wxNullBitmap);

    // The text's band, below the header line and above the footer: dark pixels there
    // are the source itself.
    wxImage image = bitmap.ConvertToImage();
    int dark = 0;
    // The band runs from y = 137 (1100 / 8) to y = 549 (1100 / 2). A pixel counts as dark only if
    // all three channels are below 128, and more than 500 of them means text was drawn.
    for (int y = size.y / 8; y < size.y / 2; ++y)
        for (int x = 0; x < size.x; ++x)
            if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128)
                ++dark;
    EXPECT_GT(dark, 500);
}

wxStyledTextCtrl* Stc(CSourceView* view) {
    // The result is null if the editor's window is not a wxStyledTextCtrl.
    return dynamic_cast<wxStyledTextCtrl*>(view->Editor().Window());
}

bool Checked(CSourceView* view, int id) {
    wxUpdateUIEvent event(id);
    // Only the view's own handlers are asked, so the checked state is the view's, not the frame's.
    view->ProcessEventLocally(event);
    return event.GetChecked();
}

TEST_F(EditorDocumentTest, IndentLineAndAutoLineFeedToggleTheSettingForEveryView) {
    dir.Write("a.bas", "a = 1\n");
    dir.Write("b.bas", "b = 2\n");
    CSourceView* b = Open("b.bas");
    // a is opened last, and the commands are sent to it.
    CSourceView* a = Open("a.bas");
    ASSERT_TRUE(a && b);
    struct Case {
        int id;
        bool (*stored)();
        std::function<bool(wxStyledTextCtrl*)> shown;
    };
    const Case cases[] = {
        {ID_VIEW_INDENT_LINE, AppSettings::ReadIndentGuides,
         [](wxStyledTextCtrl* stc) { return stc->GetIndentationGuides() != wxSTC_IV_NONE; }},
        {ID_VIEW_AUTO_LINEFEED, AppSettings::ReadWordWrap,
         [](wxStyledTextCtrl* stc) { return stc->GetWrapMode() != wxSTC_WRAP_NONE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const bool before = c.stored();
        EXPECT_EQ(c.shown(Stc(a)), before);
        EXPECT_EQ(Checked(a, c.id), before);
        // The setting is toggled twice so it ends as it started, leaving the stored setting
        // unchanged for later tests.
        for (bool expected : {!before, before}) { // twice: the setting ends as it was
            wxCommandEvent command(wxEVT_MENU, c.id);
            a->ProcessEventLocally(command);
            EXPECT_EQ(c.stored(), expected);
            EXPECT_EQ(c.shown(Stc(a)), expected);
            EXPECT_EQ(Checked(a, c.id), expected);
            // The other view follows when it is activated next.
            b->OnActivateView(true, b, a);
            EXPECT_EQ(c.shown(Stc(b)), expected);
        }
    }
}

TEST_F(EditorDocumentTest, AChosenFontIsStoredAndReachesEveryOpenView) {
    dir.Write("a.bas", "a = 1\n");
    dir.Write("b.bas", "b = 2\n");
    CSourceView* a = Open("a.bas");
    CSourceView* b = Open("b.bas");
    ASSERT_TRUE(a && b);
    const wxString face = AppSettings::ReadFontFace();
    const int tenths = AppSettings::ReadFontSizeTenths();
    // The font is 17 points and is stored as 170 tenths. The styles checked are the default style
    // and two numbered styles in every view.
    CSourceView::ApplyChosenFont(wxFont(wxFontInfo(17).FaceName("DejaVu Sans Mono")));
    EXPECT_EQ(AppSettings::ReadFontFace(), "DejaVu Sans Mono");
    EXPECT_EQ(AppSettings::ReadFontSizeTenths(), 170);
    for (CSourceView* view : {a, b})
        for (int style : {wxSTC_STYLE_DEFAULT, 0, 5}) {
            EXPECT_EQ(Stc(view)->StyleGetSize(style), 17) << style;
            EXPECT_EQ(Stc(view)->StyleGetFaceName(style), "DejaVu Sans Mono") << style;
        }
    // The font read before the test is written back, so later tests start from it.
    AppSettings::WriteFont(face, tenths, wxFONTWEIGHT_NORMAL);
}

TEST_F(EditorDocumentTest, TheStatusBarShowsTheCaretsLineColumnAndOffset) {
    dir.Write("a.bas", "a0 = 0\n\tb = 1\n");
    CSourceView* view = Open("a.bas");
    ASSERT_NE(view, nullptr);
    // The status bar follows the active view, whose window shows and paints.
    if (auto* child = wxDynamicCast(view->GetFrame(), wxMDIChildFrame))
        child->Activate();
    // The document manager's active view is also set, so the status bar reports this view.
    Docs()->ActivateView(view, true);
    view->Editor().Window()->SetFocus();
    PumpEvents();
    struct Case {
        int position;
        const char* shown;
    };
    // Line and column count from 1, as the gutter does; the tab counts as four columns; the
    // offset counts bytes from 0.
    for (Case c : {Case{9, "Line: 2, Col: 6, Chars: 9"}, Case{4, "Line: 1, Col: 5, Chars: 4"},
                   Case{0, "Line: 1, Col: 1, Chars: 0"}}) {
        // In "a0 = 0\n\tb = 1\n", position 9 is offset 2 of the second line. The tab takes columns
        // 1 to 4 and 'b' takes column 5, so the space after it is column 6. Position 4 is the '='
        // of the first line, which is column 5.
        view->Editor().GotoPos(c.position);
        // The component tells of the caret when it paints.
        view->Editor().Window()->Refresh();
        view->Editor().Window()->Update();
        PumpEvents();
        EXPECT_EQ(wxGetApp().MainFrame()->GetStatusBar()->GetStatusText(kStatusCaret), c.shown);
    }
}

TEST_F(EditorDocumentTest, PrintingOffersTheSelectionAndThenPrintsFromItsStartToItsEnd) {
    std::string source;
    for (int i = 0; i < 400; ++i)
        source += "MOVEABS(" + std::to_string(i * 100) + ") AXIS(0)\n";
    dir.Write("long.bas", source);
    CSourceView* view = Open("long.bas");
    ASSERT_NE(view, nullptr);
    CScintillaCtrl& editor = view->Editor();

    // Prepares a printout on a page of memory as the printer would.
    const wxSize size(850, 1100);
    wxBitmap bitmap(size);
    // The lambda prepares each printout on its own memory DC and then detaches it (SetDC(nullptr))
    // before the DC is destroyed at the end of the lambda. The returned printout keeps its range
    // and page count.
    auto prepared = [&](const wxPrintDialogData* choice) {
        auto printout = std::make_unique<CSourcePrintout>(view, choice);
        wxMemoryDC dc(bitmap);
        printout->SetDC(&dc);
        printout->SetPPIScreen(96, 96);
        printout->SetPPIPrinter(96, 96);
        printout->SetPageSizePixels(size.x, size.y);
        printout->SetPaperRectPixels(wxRect(size));
        printout->SetPageSizeMM(216, 279);
        printout->OnPreparePrinting();
        printout->SetDC(nullptr);
        return printout;
    };

    editor.SetSelection(0, 0);
    // With an empty selection, selection printing is neither offered nor preselected, and the
    // range is the whole text over several pages.
    wxPrintDialogData none = view->PrintChoices();
    EXPECT_FALSE(none.GetEnableSelection());
    EXPECT_FALSE(none.GetSelection());
    auto whole = prepared(&none);
    EXPECT_EQ(whole->RangeStart(), 0);
    EXPECT_EQ(whole->RangeEnd(), editor.GetLength());
    EXPECT_GT(whole->PageCount(), 1);

    const int from = editor.PositionFromLine(100), to = editor.PositionFromLine(110);
    editor.SetSelection(from, to);
    wxPrintDialogData offered = view->PrintChoices();
    EXPECT_TRUE(offered.GetEnableSelection());
    EXPECT_TRUE(offered.GetSelection()); // preselected
    auto selection = prepared(&offered);
    EXPECT_EQ(selection->RangeStart(), from);
    EXPECT_EQ(selection->RangeEnd(), to);
    EXPECT_EQ(selection->PageCount(), 1);

    // The user chose all pages instead; the preview, too, shows the whole text.
    offered.SetSelection(false);
    EXPECT_EQ(prepared(&offered)->RangeStart(), 0);
    // With no dialog data, as for the preview, the range is the whole text.
    auto preview = prepared(nullptr);
    EXPECT_EQ(preview->RangeEnd(), editor.GetLength());
}

} // namespace
