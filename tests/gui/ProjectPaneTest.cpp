// The Project pane and the project dialogs in the running IDE: autorun
// editing, removing and opening files, adding them, the label view, Project
// Setting and the make-pack dialog.
#include "ShellFixture.h"

#include "TempDir.h"
#include "project/CBuildCommands.h"
#include "project/CMakePackDlg.h"
#include "project/CProjectPane.h"
#include "project/CProjectSettingDlg.h"
#include "ui/CGridEdit.h"
#include "ui/CGridListCtrl.h"

#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/treectrl.h>

namespace {

// Each test opens a fresh project in a temp directory. It lists two sources and a bitmap, all
// without an autorun number.
class ProjectPaneTest : public ShellFixture {
protected:
    void SetUp() override {
        dir.Write("a.bas", "PRINT 1\n");
        // Twelve blank lines come first, so the labels of `b.bas` sit well below its top. The
        // `SelectLabel` cases below rely on that position.
        dir.Write("b.bas", std::string(12, '\n') + "GLOBAL SUB go_to(x, y)\n"
                                                   "  DIM d\n"
                                                   "  LOCAL t\n"
                                                   "END SUB\n"
                                                   "start:\n"
                                                   "SUB two()\n"
                                                   "  PRINT 2\n"
                                                   "END SUB\n");
        dir.Write("logo.bmp", "BM");
        dir.Write("p.tvp", "[Controller]\nTypeName=RHX100\nUserVersion=1.0\nFiles=3\n"
                           "[FileList]\nFile1=a.bas\nFileType1=1\nAutoRun1=-1\n"
                           "File2=b.bas\nFileType2=1\nAutoRun2=-1\n"
                           "File3=logo.bmp\nFileType3=21\nAutoRun3=-1\n");
        ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("p.tvp")));
        // Closing the documents the project reopened means `OpenDocuments` counts start from the
        // same base in every test.
        if (wxDocManager* docs = wxGetApp().DocManager())
            docs->CloseDocuments(true); // the project reopens what it lists
        // The file list, not the label tree, is the starting view for each test.
        Pane()->ShowLabelView(false);
        PumpEvents();
    }
    void TearDown() override {
        Pane()->ShowLabelView(false);
        // The recorder answers No to any save prompt raised while the base teardown closes a
        // modified project. It must stay in scope until `ShellFixture::TearDown` returns.
        MessageRecorder dontSave(wxNO);
        ShellFixture::TearDown();
    }
    static CProjectPane* Pane() { return Frame()->ProjectPane(); }
    static CGridListCtrl* List() { return Pane()->FileList(); }
    static CProject& Project() { return wxGetApp().Project(); }
    // A linear search on column 0's text, giving -1 when no row has that name.
    int Row(const char* name) {
        for (int i = 0; i < List()->GetItemCount(); ++i)
            if (List()->GetItemText(i, 0) == name)
                return i;
        return -1;
    }
    // Both selected and focused are set, as a click would set them.
    static void Select(int row) {
        List()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // Keys go to the list's `EventWindow`, the window that takes input, and events are pumped so
    // any dialog or document opening has finished.
    static void Key(int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(List()->EventWindow());
        List()->EventWindow()->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }
    // Aims at the centre of the cell, so the list's own hit test picks that row and column.
    static void DoubleClick(int row, int column) {
        wxRect r = List()->CellRect(row, column);
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        event.SetEventObject(List()->EventWindow());
        List()->EventWindow()->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }
    static size_t OpenDocuments() { return wxGetApp().DocManager()->GetDocumentsVector().size(); }
    TempDir dir;
};

TEST_F(ProjectPaneTest, ListsTheFilesAndEditsAutoRunNumbersByTheRules) {
    ASSERT_EQ(List()->GetItemCount(), 3);
    struct Case {
        const char* file;
        const char* typed;
        int stored;
        const char* shown;
    };
    // The cases run in order and state carries between them. `a.bas` takes 3 first, so 3 for
    // `b.bas` is refused. "abc" is stored as 0, "2.7" is cut to 2, and empty or "-5" clear the
    // number to -1.
    const Case cases[] = {
        {"a.bas", "3", 3, "3"},
        {"b.bas", "3", -1, ""}, // 3 is taken by a.bas: the cell stays
                                // empty
        {"b.bas", "abc", 0, "0"},
        {"b.bas", "2.7", 2, "2"},
        {"b.bas", "", -1, ""},
        {"a.bas", "-5", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " <- '" + c.typed + "'");
        int row = Row(c.file);
        CGridEdit* editor = List()->BeginEdit(row, CProjectPane::kAutoRunColumn);
        ASSERT_NE(editor, nullptr);
        editor->SetValue(c.typed);
        // `End(false)` applies the typed text, as the stored values checked below show.
        editor->End(false);
        PumpEvents();
        EXPECT_EQ(Project().Files()[Project().FindFile(c.file)].autoRun, c.stored);
        EXPECT_EQ(List()->GetItemText(row, CProjectPane::kAutoRunColumn), c.shown);
    }
    EXPECT_TRUE(Project().IsModified());
    // The bitmap row offers no autorun editor at all.
    EXPECT_EQ(List()->BeginEdit(Row("logo.bmp"), CProjectPane::kAutoRunColumn), nullptr);

    // A number beyond the highest task is refused with the range, not stored cut down.
    MessageRecorder messages;
    // Each value is refused with the same message and nothing is cut down: `b.bas` keeps the -1
    // the last case above left.
    for (const char* typed : {"128", "300", "1e30"}) {
        SCOPED_TRACE(typed);
        messages.shown.clear();
        CGridEdit* editor = List()->BeginEdit(Row("b.bas"), CProjectPane::kAutoRunColumn);
        ASSERT_NE(editor, nullptr);
        editor->SetValue(typed);
        editor->End(false);
        PumpEvents();
        EXPECT_EQ(messages.shown, std::vector<std::string>{
                                      "An autorun number is from 0 to 127, or empty for none."});
        EXPECT_EQ(Project().Files()[Project().FindFile("b.bas")].autoRun, -1);
        EXPECT_EQ(List()->GetItemText(Row("b.bas"), CProjectPane::kAutoRunColumn), "");
    }
}

TEST_F(ProjectPaneTest, DeleteForgetsTheFileButKeepsItOnDisk) {
    Select(Row("a.bas"));
    Key(WXK_DELETE);
    EXPECT_LT(Project().FindFile("a.bas"), 0);
    EXPECT_EQ(List()->GetItemCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.File("a.bas")));
    // Nothing selected: nothing removed.
    Select(0);
    List()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    Key(WXK_DELETE);
    EXPECT_EQ(List()->GetItemCount(), 2);
}

TEST_F(ProjectPaneTest, DoubleClickOpensByNameAndEditsTheAutoRunCell) {
    size_t before = OpenDocuments();
    // A double-click on the autorun column opens a cell editor, which `End(true)` then closes
    // without opening any document.
    DoubleClick(Row("a.bas"), CProjectPane::kAutoRunColumn);
    ASSERT_NE(List()->ActiveEditor(), nullptr);
    List()->ActiveEditor()->End(true);
    PumpEvents();
    EXPECT_EQ(OpenDocuments(), before);
    DoubleClick(Row("a.bas"), CProjectPane::kNameColumn);
    EXPECT_EQ(OpenDocuments(), before + 1);
    MessageRecorder messages;
    // The recorder shows that the bitmap is ignored silently here, unlike Enter in the next test.
    DoubleClick(Row("logo.bmp"), CProjectPane::kNameColumn); // a picture opens nothing
    EXPECT_EQ(OpenDocuments(), before + 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProjectPaneTest, EnterOpensTheSelectedFileOrSaysTheEditorCannot) {
    size_t before = OpenDocuments();
    MessageRecorder messages;
    // Return and keypad Enter behave alike on the bitmap: one message and no document.
    for (int key : {WXK_RETURN, WXK_NUMPAD_ENTER}) {
        SCOPED_TRACE(key);
        messages.shown.clear();
        Select(Row("logo.bmp"));
        Key(key);
        EXPECT_EQ(messages.shown, std::vector<std::string>{"not supported file type."});
        EXPECT_EQ(OpenDocuments(), before);
    }
    messages.shown.clear();
    Select(Row("b.bas"));
    Key(WXK_RETURN);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(OpenDocuments(), before + 1);
}

TEST_F(ProjectPaneTest, AMissingFileIsGreyedWithATip) {
    // Only the disk file goes; the project still lists it, and the cell read straight after shows
    // the greyed state.
    std::filesystem::remove(dir.File("b.bas"));
    const GridCellInfo& missing = List()->GetCell(Row("b.bas"), 0);
    EXPECT_TRUE(missing.textColour.IsOk());
    EXPECT_NE(missing.tip.find("b.bas"), wxString::npos);
    const GridCellInfo& present = List()->GetCell(Row("a.bas"), 0);
    EXPECT_FALSE(present.textColour.IsOk());
    EXPECT_TRUE(present.tip.empty());
}

TEST_F(ProjectPaneTest, AddingByMenuAndByDroppingRefusesLongNamesWithTheReason) {
    TempDir elsewhere;
    elsewhere.Write("c.bas", "PRINT 3\n");
    // 22 characters plus ".bas" make a 26-character name, one over the 25 the refusal names.
    std::string longName = std::string(22, 'x') + ".bas";
    elsewhere.Write(longName, "");
    MessageRecorder messages;
    // The handler stands in for the file dialog and hands back the long name's path. It is reset
    // straight after the command, so no later dialog gets this answer.
    UserMessages::SetFileHandler([&](const UserMessages::FileRequest&) {
        wxArrayString paths;
        paths.Add(elsewhere.File(longName));
        return paths;
    });
    Command(ID_PROJECT_ADD);
    UserMessages::SetFileHandler(nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("at most 25"), std::string::npos) << messages.shown[0];
    EXPECT_EQ(List()->GetItemCount(), 3);

    // `OnDropFiles` is called directly on the pane's drop target, skipping a real drag.
    auto* target = dynamic_cast<wxFileDropTarget*>(Pane()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString dropped;
    dropped.Add(elsewhere.File("c.bas"));
    target->OnDropFiles(0, 0, dropped);
    EXPECT_EQ(List()->GetItemCount(), 4);
    EXPECT_GE(Row("c.bas"), 0);
    // The dropped file's copy lands in the project's own directory.
    EXPECT_TRUE(std::filesystem::exists(dir.File("c.bas"))); // copied into the project
}

TEST_F(ProjectPaneTest, LabelViewShowsSubsAndLabelsAndFollowsTheCaret) {
    Pane()->ShowLabelView(true);
    wxTreeCtrl* tree = Pane()->LabelTree();
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie, inner;
    wxTreeItemId bFile;
    // Walks the root's children to find the `b.bas` item; the labels under it are read next.
    for (wxTreeItemId f = tree->GetFirstChild(tree->GetRootItem(), cookie); f.IsOk();
         f = tree->GetNextChild(tree->GetRootItem(), cookie))
        if (tree->GetItemText(f) == "b.bas")
            bFile = f;
    ASSERT_TRUE(bFile.IsOk());
    std::vector<wxTreeItemId> items;
    for (wxTreeItemId c = tree->GetFirstChild(bFile, inner); c.IsOk();
         c = tree->GetNextChild(bFile, inner)) {
        texts.push_back(tree->GetItemText(c).utf8_string());
        items.push_back(c);
    }
    // Labels are shown rewritten: a lowercase `global`, `Sub` and no space in the parameter list.
    // The `DIM` and `LOCAL` lines are not listed.
    EXPECT_EQ(texts, (std::vector<std::string>{"global Sub go_to(x,y)", "start:", "Sub two()"}));

    struct Case {
        int line;
        int selected; // index into items
    };
    // Below the last label nothing changes: the selection stays.
    const Case cases[] = {{14, 0}, {18, 0}, {16, 1}, {19, 1}, {17, 2}, {40, 2}, {0, 0}};
    for (const Case& c : cases) {
        // "B.BAS" in upper case still finds `b.bas`.
        Pane()->SelectLabel("B.BAS", c.line);
        ASSERT_TRUE(tree->GetSelection().IsOk()) << c.line;
        EXPECT_EQ(tree->GetSelection(), items[static_cast<size_t>(c.selected)]) << c.line;
    }

    size_t before = OpenDocuments();
    // A label item opens its file; a file item returns false and opens nothing.
    EXPECT_TRUE(Pane()->OpenLabel(items[2]));
    EXPECT_EQ(OpenDocuments(), before + 1);
    EXPECT_FALSE(Pane()->OpenLabel(bFile)); // a file item opens nothing
}

TEST_F(ProjectPaneTest, ProjectSettingShowsTheTypeAndRefusesLongVersions) {
    // Saving first makes the project unmodified, so the check below shows that an unchanged Apply
    // does not mark it.
    Project().SetControllerType("TVL106");
    Project().SaveProject();
    {
        CProjectSettingDlg dialog(Frame(), Project());
        wxChoice* type = dialog.TypeChoice();
        ASSERT_EQ(type->GetCount(), 6u);
        EXPECT_EQ(type->GetStringSelection(), "TVL106");
        EXPECT_TRUE(dialog.Apply());
        EXPECT_FALSE(Project().IsModified());
    }
    {
        CProjectSettingDlg dialog(Frame(), Project());
        dialog.TypeChoice()->SetSelection(0);
        // A nine-character version is refused with one message. The type chosen in the same dialog
        // is not applied either, as the two reads below show.
        dialog.VersionText()->SetValue("123456789");
        MessageRecorder messages;
        EXPECT_FALSE(dialog.Apply());
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(Project().GetTypeName(), "TVL106");
        EXPECT_EQ(Project().GetUserVersion(), "1.0");
        dialog.VersionText()->SetValue("2.0");
        // With a valid version both changes apply together; choice 0 is the type name checked
        // below.
        EXPECT_TRUE(dialog.Apply());
        EXPECT_EQ(Project().GetTypeName(), "RHX200");
        EXPECT_EQ(Project().GetUserVersion(), "2.0");
    }
}

TEST_F(ProjectPaneTest, MakePackNeedsAPathAndExportWritesThePack) {
    CMakePackDlg dialog(Frame());
    {
        MessageRecorder messages;
        // Without a pack path, `Accept` fails with one message.
        EXPECT_FALSE(dialog.Accept());
        EXPECT_EQ(messages.shown, std::vector<std::string>{"Please Select Tpk file!"});
    }
    // The handler stands in for the Browse dialog and checks that it asks for the "tpk" extension.
    UserMessages::SetFileHandler([&](const UserMessages::FileRequest& request) {
        EXPECT_EQ(request.defaultExt, "tpk");
        wxArrayString paths;
        paths.Add(dir.File("out.tpk"));
        return paths;
    });
    dialog.Browse();
    UserMessages::SetFileHandler(nullptr);
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.PackPath(), dir.File("out.tpk"));
    // The dialog only yields the path; the pack is written by the build commands.
    Frame()->BuildCommands().ExportPack(dialog.PackPath());
    EXPECT_TRUE(std::filesystem::exists(dir.File("out.tpk")));
    EXPECT_EQ(OutputText().find("error"), std::string::npos) << OutputText();
}

TEST_F(ProjectPaneTest, CompileAllListsEveryErrorOrNone) {
    Command(ID_COMPILE_ALL);
    EXPECT_NE(OutputText().find("0 errors"), std::string::npos) << OutputText();
    // Rewriting on disk is enough for the next Compile All to read the new text.
    dir.Write("a.bas", "PRINT 1\nx = = 1\n");
    dir.Write("b.bas", "PRINT (2 +\n");
    Output()->Clear();
    Command(ID_COMPILE_ALL);
    std::string text = OutputText();
    EXPECT_NE(text.find("file:\"a.bas\" line:2"), std::string::npos) << text;
    EXPECT_NE(text.find("file:\"b.bas\" line:1"), std::string::npos) << text;
    EXPECT_NE(text.find("2 errors"), std::string::npos) << text;
}

} // namespace
