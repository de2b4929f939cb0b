// Every key the command registry binds reaches its command from a source
// window and from a floating pane, and is shown where the command is offered.
#include "ShellFixture.h"

#include "TempDir.h"
#include "app/CommandRegistry.h"
#include "editor/CScintillaCtrl.h"
#include "editor/CSourceView.h"

#include <wx/accel.h>

namespace {

// Pushed onto the main window: takes every command instead of running it, and
// enables every command so that none swallows its key for want of a controller.
class CommandRecorder : public wxEvtHandler {
public:
    CommandRecorder() {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ran.push_back(event.GetId()); });
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); });
    }
    std::vector<int> ran;
};

int ModifiersOf(const wxAcceleratorEntry& entry) {
    return (entry.GetFlags() & wxACCEL_CTRL ? wxMOD_CONTROL : 0) |
           (entry.GetFlags() & wxACCEL_ALT ? wxMOD_ALT : 0) |
           (entry.GetFlags() & wxACCEL_SHIFT ? wxMOD_SHIFT : 0);
}

wxKeyEvent KeyEvent(wxEventType type, const wxAcceleratorEntry& entry, wxWindow* target) {
    wxKeyEvent event(type);
    event.m_keyCode = entry.GetKeyCode();
    int modifiers = ModifiersOf(entry);
    event.m_controlDown = modifiers & wxMOD_CONTROL;
    event.m_altDown = modifiers & wxMOD_ALT;
    event.m_shiftDown = modifiers & wxMOD_SHIFT;
    event.SetEventObject(target);
    return event;
}

class CommandKeysTest : public ShellFixture {
protected:
    void TearDown() override {
        if (m_pushed)
            Frame()->RemoveEventHandler(&m_recorder);
        ShellFixture::TearDown();
    }
    void Record() {
        Frame()->PushEventHandler(&m_recorder);
        m_pushed = true;
    }

    TempDir dir;
    CommandRecorder m_recorder;
    bool m_pushed = false;
};

TEST_F(CommandKeysTest, TheEditorLeavesEveryBoundKeyToTheMainWindowsTable) {
    dir.Write("a.bas", "a = 1\nb = 2\n");
    ASSERT_TRUE(wxGetApp().OpenDocumentFile(wxString::FromUTF8(dir.File("a.bas"))));
    PumpEvents();
    auto* view = wxDynamicCast(wxGetApp().DocManager()->GetCurrentView(), CSourceView);
    ASSERT_NE(view, nullptr);
    wxWindow* editor = view->Editor().Window();
    view->Editor().SetSelection(8, 8);
    const wxAcceleratorTable* table = Frame()->GetAcceleratorTable();
    ASSERT_TRUE(table && table->IsOk());
    for (const wxAcceleratorEntry& entry : CommandAccelerators()) {
        SCOPED_TRACE(entry.ToString().utf8_string());
        // The editing component does not take the key (a key it took would
        // never reach the window's table)...
        wxKeyEvent down = KeyEvent(wxEVT_KEY_DOWN, entry, editor);
        EXPECT_FALSE(editor->GetEventHandler()->ProcessEvent(down));
        // ...which names the command for it.
        EXPECT_EQ(table->GetCommand(down), entry.GetCommand());
    }
    EXPECT_EQ(view->Editor().GetWholeText(), "a = 1\nb = 2\n");
    EXPECT_EQ(view->Editor().GetCurrentPos(), 8); // no key moved the caret
}

TEST_F(CommandKeysTest, EveryBoundKeyWorksInAFloatingPane) {
    const PaneSpec& manual = Pane(ID_PANE_MANUAL);
    Frame()->Panes().Show(manual, true);
    wxWindow* pane = Frame()->Panes().Window(manual);
    ASSERT_NE(wxGetTopLevelParent(pane), Frame());
    Record();
    for (const wxAcceleratorEntry& entry : CommandAccelerators()) {
        SCOPED_TRACE(entry.ToString().utf8_string());
        m_recorder.ran.clear();
        wxKeyEvent hook = KeyEvent(wxEVT_CHAR_HOOK, entry, pane);
        pane->GetEventHandler()->ProcessEvent(hook);
        EXPECT_EQ(m_recorder.ran, std::vector<int>{entry.GetCommand()});
    }
    Frame()->RemoveEventHandler(&m_recorder);
    m_pushed = false;
    Frame()->Panes().Show(manual, false);
}

TEST(CommandKeys, EveryKeyIsShownWhereItsCommandIsOffered) {
    for (const CommandSpec& command : Commands()) {
        if (!*command.key)
            continue;
        SCOPED_TRACE(command.key);
        if (command.area != MenuArea::None)
            EXPECT_NE(command.MenuLabel().find(std::string("\t") + command.key), std::string::npos)
                << command.MenuLabel();
        else if (*command.tooltip)
            EXPECT_NE(std::string(command.tooltip).find(command.key), std::string::npos)
                << command.tooltip;
    }
    // Keys users know from other programs.
    EXPECT_EQ(CommandOfKey('W', wxMOD_CONTROL), wxID_CLOSE);
    EXPECT_EQ(CommandOfKey('Q', wxMOD_CONTROL), wxID_EXIT);
    EXPECT_EQ(CommandOfKey(WXK_LEFT, wxMOD_ALT), ID_GO_BACK);
    EXPECT_EQ(CommandOfKey(WXK_RIGHT, wxMOD_ALT), ID_GO_FORWARD);
}

} // namespace
