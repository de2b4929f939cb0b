/*
 * Drives the running GUI application through wxGetApp() and checks how it starts, how the main
 * window behaves when shrunk, how projects and files are opened, the language menu, a cancelled
 * close, the About box, the window icons and the editor's default font face. Before each
 * StartupTest case, the fixture copies the demo project and its sources into a fresh TempDir.
 * After each case, TearDown closes the project and every document, so the next case finds nothing
 * open. All cases share the one application and main frame, so each one must put back anything it
 * changes. PumpEvents lets queued GUI events run before a check, and MessageRecorder collects the
 * message boxes that are shown.
 */
#include "app/AppSettings.h"
#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "project/CProjectPane.h"

#include "GuiTestSupport.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/time.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening demo.tvp reopens main.bas, as the project-opening case checks, so the sources
        // must sit next to the project. copy_file throws if the target already exists, but
        // googletest builds a new fixture, and so a new TempDir, for every case.
        for (const char* name : {"demo.tvp", "main.bas", "motion.bas", "blink.bas"})
            std::filesystem::copy_file(std::string(KELDRA_DEMO_DIR) + "/" + name,
                                       dir.Path() / name);
    }
    void TearDown() override { CloseEverything(); }
    // Clearing each document's modified flag before CloseDocuments(true) means no save question
    // can block the teardown of a case that edited something.
    void CloseEverything() {
        wxGetApp().Project().CloseProject();
        for (wxDocument* doc : Docs()->GetDocumentsVector())
            doc->Modify(false);
        Docs()->CloseDocuments(true);
        PumpEvents();
    }
    static wxDocManager* Docs() { return wxGetApp().DocManager(); }
    // Returns only the bare file names, in the order the doc manager lists its documents. They are
    // converted to UTF-8 so they compare directly with std::string literals.
    static std::vector<std::string> OpenDocumentNames() {
        std::vector<std::string> names;
        for (wxDocument* doc : Docs()->GetDocumentsVector())
            names.push_back(wxFileName(doc->GetFilename()).GetFullName().utf8_string());
        return names;
    }
    TempDir dir;
};

TEST_F(StartupTest, StartsWithTheProductTitleAndNothingOpen) {
    CMainFrame* frame = wxGetApp().MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    // With no project open, the title is only the product line. Opening a project puts its file
    // name and " - " in front of it.
    EXPECT_EQ(frame->GetTitle(), "Keldra V1.7");
    EXPECT_TRUE(OpenDocumentNames().empty());
    EXPECT_FALSE(wxGetApp().Project().IsOpen());
    // StartupGtkWarnings holds the warnings recorded while the application started; the text after
    // << is printed only if the check fails.
    EXPECT_EQ(StartupGtkWarnings(), std::vector<std::string>{}) << "the start is not clean";
}

TEST_F(StartupTest, AShrunkWindowKeepsRoomForTheSourceWindowsAndTheProjectPane) {
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("demo.tvp")));
    CMainFrame* frame = wxGetApp().MainFrame();
    const wxRect before = frame->GetRect();
    // SCOPED_TRACE labels each failure with the height being tried, 560 or 300.
    for (wxSize size : {wxSize(1000, 560), wxSize(400, 300)}) {
        SCOPED_TRACE(size.y);
        frame->SetSize(size);
        // GTK lays the window out on its next frames.
        for (wxLongLong until = wxGetLocalTimeMillis() + 300; wxGetLocalTimeMillis() < until;)
            PumpEvents();
        // Room for a source window's tabs and a few lines, and for the Project pane's.
        EXPECT_GE(frame->GetClientWindow()->GetSize().y, 200);
        // Both areas must keep at least 200 pixels of height, even at the 300-pixel window height.
        EXPECT_GE(frame->ProjectPane()->GetSize().y, 200);
    }
    // Puts back the original rectangle, because later cases use the same frame.
    frame->SetSize(before);
    PumpEvents();
}

TEST_F(StartupTest, OpeningTheDemoProjectTitlesTheWindowAndReopensItsFiles) {
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("demo.tvp")));
    PumpEvents();
    EXPECT_EQ(wxGetApp().MainFrame()->GetTitle(), "demo.tvp - Keldra V1.7");
    EXPECT_EQ(OpenDocumentNames(), std::vector<std::string>{"main.bas"});
    // Entry 0 of wxFileHistory is the most recently added file, which here is the project just
    // opened.
    EXPECT_EQ(Docs()->GetFileHistory()->GetHistoryFile(0), dir.File("demo.tvp"));
    // The recent list keeps four projects, each entry with its status prompt.
    EXPECT_EQ(Docs()->GetFileHistory()->GetMaxFiles(), 4);
    // wxID_FILE1 is the id wxFileHistory gives the first recent-file menu item. FindItem returns
    // null if no history menu is attached, and the ASSERT stops the case before the item is used.
    wxMenuItem* recent = wxGetApp().MainFrame()->GetMenuBar()->FindItem(wxID_FILE1);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetHelp(), "Open this project");

    // The project was not modified, so CloseProject succeeds without asking. It also closes the
    // project's source window, which the empty name list below confirms.
    ASSERT_TRUE(wxGetApp().Project().CloseProject());
    EXPECT_EQ(wxGetApp().MainFrame()->GetTitle(), "Keldra V1.7");
    EXPECT_TRUE(OpenDocumentNames().empty());
}

TEST_F(StartupTest, FilesAreRoutedByExtension) {
    dir.Write("notes.txt", "hello");
    // The upper-case copy checks that the .BAS extension is matched regardless of case.
    std::filesystem::copy_file(dir.File("main.bas"), dir.File("UPPER.BAS"));
    size_t historyBefore = Docs()->GetFileHistory()->GetCount();

    MessageRecorder messages;
    EXPECT_TRUE(wxGetApp().OpenDocumentFile(dir.File("UPPER.BAS")));
    // A refused file makes OpenDocumentFile return false and shows exactly one message.
    EXPECT_FALSE(wxGetApp().OpenDocumentFile(dir.File("notes.txt")));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"not supported file type."});
    EXPECT_EQ(OpenDocumentNames(), std::vector<std::string>{"UPPER.BAS"});
    // Neither the opened source file nor the refused text file is added to the recent list.
    EXPECT_EQ(Docs()->GetFileHistory()->GetCount(), historyBefore);
}

TEST_F(StartupTest, TheLanguageInUseIsMarkedAndEitherChoiceWorksTheFirstTime) {
    // Removing the stored choice makes LanguageInUse report the default language. It also lets the
    // case check that choosing the language already in use writes no entry.
    wxConfigBase::Get()->DeleteEntry("View/Language");
    const int inUse = wxGetApp().LanguageInUse();
    const bool english = inUse == AppSettings::English;
    const int other = english ? AppSettings::Chinese : AppSettings::English;
    const int inUseItem = english ? ID_LANG_ENGLISH : ID_LANG_CHINESE;
    const int otherItem = english ? ID_LANG_CHINESE : ID_LANG_ENGLISH;
    wxMenuBar* bar = wxGetApp().MainFrame()->GetMenuBar();
    // UpdateMenus runs the menus' update-UI handlers, which set the check marks that IsChecked
    // reads.
    auto refresh = [&] { bar->UpdateMenus(); };
    auto choose = [&](int item) {
        // Sends the same command event a menu click would, through the frame's event handler.
        wxCommandEvent event(wxEVT_MENU, item);
        wxGetApp().MainFrame()->GetEventHandler()->ProcessEvent(event);
        refresh();
    };
    refresh();
    EXPECT_TRUE(bar->IsChecked(inUseItem));
    EXPECT_FALSE(bar->IsChecked(otherItem));

    MessageRecorder messages;
    choose(inUseItem); // already the language in use: nothing written, nothing said
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(wxConfigBase::Get()->HasEntry("View/Language"));
    choose(otherItem); // works the first time
    EXPECT_EQ(AppSettings::ReadLanguage(0), other);
    EXPECT_TRUE(bar->IsChecked(otherItem));
    EXPECT_FALSE(bar->IsChecked(inUseItem));
    choose(otherItem);
    // After two choices of the other language, exactly one notice must have been shown. Its text
    // comes from DialogText, so it matches the interface's own language.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              wxGetApp().Lang().DialogText(
                  "Change will come into effect after restart the application."));
    choose(inUseItem);
    // Choosing the original item again stores it and adds a second notice.
    EXPECT_EQ(AppSettings::ReadLanguage(0), inUse);
    EXPECT_EQ(messages.shown.size(), 2u);
    // Removes the entry again, so later cases and later runs start without a stored language.
    wxConfigBase::Get()->DeleteEntry("View/Language");
}

TEST_F(StartupTest, CancellingTheSaveQuestionKeepsTheWindowOpenAndEverythingWorking) {
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("demo.tvp")));
    // Changing the user version marks the project modified, which is what makes closing the window
    // ask the save question.
    wxGetApp().Project().SetUserVersion("2.0");
    {
        // The recorder answers wxCANCEL only inside this block. Later message boxes in the case
        // get the answer set up further down.
        MessageRecorder cancel(wxCANCEL);
        // Close(false) is a close request that can be refused, and it returns false when the frame
        // stays open.
        EXPECT_FALSE(wxGetApp().MainFrame()->Close(false));
        EXPECT_EQ(cancel.shown, std::vector<std::string>{"Save changes to demo.tvp?"});
    }
    PumpEvents();
    EXPECT_TRUE(wxGetApp().MainFrame()->IsShown());
    EXPECT_TRUE(wxGetApp().Project().IsModified());
    // Nothing was closed before the question: the source window is still open
    // and new source documents can still be made.
    EXPECT_EQ(OpenDocumentNames(), std::vector<std::string>{"main.bas"});
    // wxID_NEW needs a registered document template; if none remain, the command below has nothing
    // to create.
    EXPECT_FALSE(Docs()->GetTemplates().empty());
    wxCommandEvent newDocument(wxEVT_MENU, wxID_NEW);
    wxGetApp().MainFrame()->GetEventHandler()->ProcessEvent(newDocument);
    // Two documents: the still-open main.bas and the one just created.
    EXPECT_EQ(Docs()->GetDocumentsVector().size(), 2u);
    // Answers No to the save question, so CloseProject closes the modified project without saving
    // it.
    MessageRecorder no(wxNO);
    ASSERT_TRUE(wxGetApp().Project().CloseProject());
}

} // namespace

#include "app/CAboutDlg.h"
#include "lang/CLangTable.h"

#include <algorithm>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// The icon the data folder ships, drawn at the size.
wxImage ShippedIcon(const wxSize& size) {
    // Renders the SVG at exactly the requested size, so the comparison below always compares two
    // images of the same dimensions.
    return wxBitmapBundle::FromSVGFile(std::string(KELDRA_DATA_DIR) + "/keldra.svg", size)
        .GetBitmap(size)
        .ConvertToImage();
}

// The same pixels, transparency included.
bool SamePicture(const wxImage& a, const wxImage& b) {
    // Returning early on any difference in size or alpha guarantees that both buffers compared
    // below have the same length.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    // The RGB data has 3 bytes per pixel and the alpha plane has 1 byte per pixel. For example,
    // 32×32 gives 1024 pixels, so 3072 RGB bytes and 1024 alpha bytes are compared. The size_t
    // cast keeps the multiplication out of int arithmetic.
    const size_t pixels = size_t(a.GetWidth()) * a.GetHeight();
    return std::equal(a.GetData(), a.GetData() + 3 * pixels, b.GetData()) &&
           (!a.HasAlpha() || std::equal(a.GetAlpha(), a.GetAlpha() + pixels, b.GetAlpha()));
}

TEST(AboutBox, ShowsTheProductLineAndTheProgramsIconInTheInterfacesLanguage) {
    // The dialog is built with this separately loaded table, not the application's current
    // language.
    CLangTable chinese;
    ASSERT_TRUE(chinese.Load(std::string(KELDRA_DATA_DIR) + "/tvlang2.dat"));
    CAboutDlg dialog(wxGetApp().MainFrame(), chinese);
    EXPECT_EQ(dialog.ProductLine()->GetLabel(),
              wxString::FromUTF8(
                  "Tarvel \xe5\xbc\x80\xe5\x8f\x91\xe5\xb7\xa5\xe5\x85\xb7 V1.7")); // 开发工具
    EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8(chinese.DialogText("About Keldra")));
    // Requires the translated title to differ from the source text, so a lookup that silently fell
    // back to the source text would fail.
    EXPECT_NE(dialog.GetTitle(), "About Keldra");
    // Looks up the child window with id 1005, which must be a wxStaticBitmap; wxDynamicCast gives
    // null for any other type.
    auto* icon = wxDynamicCast(dialog.FindWindow(1005), wxStaticBitmap);
    ASSERT_NE(icon, nullptr);
    const wxBitmap shown = icon->GetBitmap();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_GE(shown.GetWidth(), 32);
    // The reference icon is rendered at whatever size the dialog chose, so any size of at least 32
    // passes as long as the pixels come from the shipped SVG.
    EXPECT_TRUE(SamePicture(shown.ConvertToImage(), ShippedIcon(shown.GetSize())));
}

TEST(MainWindow, HasTheProgramsIconAtTheSizesWindowManagersAskFor) {
    const wxIconBundle icons = wxGetApp().MainFrame()->GetIcons();
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        // FALLBACK_NONE makes GetIcon return an invalid icon when there is no exact size match.
        // Each of 16, 32 and 48 must therefore be present in the bundle rather than scaled from
        // another size.
        wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_TRUE(SamePicture(wxBitmap(icon).ConvertToImage(), ShippedIcon(wxSize(size, size))));
    }
}

} // namespace

#include <cstdio>

namespace {

TEST(EditorFont, TheDefaultFaceHasChineseGlyphs) {
    // With the stored face removed, ReadFontFace returns the default face.
    wxConfigBase::Get()->DeleteEntry("/Font/Face");
    const std::string face = AppSettings::ReadFontFace().utf8_string();
    // The faces fontconfig knows to cover Chinese.
    std::string families;
    // If fc-list cannot be started, families stays empty and the check below fails with an empty
    // list.
    if (FILE* list = popen("fc-list :lang=zh family", "r")) {
        char buffer[512];
        // fgets reads at most 511 characters per call. Longer lines arrive in pieces but are
        // appended back together in order.
        while (fgets(buffer, sizeof buffer, list))
            families += buffer;
        pclose(list);
    }
    // This is a substring search. The face only has to appear somewhere in the output, for example
    // as one name in a comma-separated family line.
    EXPECT_NE(families.find(face), std::string::npos)
        << face << " has no Chinese glyphs; faces that have them:\n"
        << families;
}

} // namespace
