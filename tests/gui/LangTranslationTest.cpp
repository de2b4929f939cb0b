// Translation of real wx dialogs and menus, and the message boxes of the
// language table, under the X display.
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "ui/UserMessages.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The table is written with CRLF lines in [Menu] and [Dialog] sections of key=value pairs, and
// each test fails at once if it does not load.
class LangTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("lang.dat", "[Menu]\r\n&File=&Datei\r\nNew\tCtrl+N=Neu\tCtrl+N\r\n"
                              "Language=Sprache\r\n&English=&Englisch\r\n"
                              "[Dialog]\r\nFind=Suchen\r\nCancel=Abbrechen\r\n"
                              "Fi&nd what:=Suchen &nach:\r\nmotor=MOTOR!\r\n"
                              "Delete it?=Loeschen?\r\n");
        ASSERT_TRUE(lang.Load(dir.File("lang.dat")));
    }
    TempDir dir;
    CLangTable lang;
};

// Title, label, button and text control are translated, while the combo box holding the same text
// as the text control keeps it. Keys match exactly, so "cancel" in lower case is not translated.
TEST_F(LangTranslation, DialogTitleAndControlsButNotTheFindFields) {
    wxDialog dialog(nullptr, wxID_ANY, "Find");
    auto* label = new wxStaticText(&dialog, wxID_ANY, "Fi&nd what:");
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
    auto* findText = new wxComboBox(&dialog, 1152, "motor");
    auto* edit = new wxTextCtrl(&dialog, 1200, "motor");
    auto* untouched = new wxButton(&dialog, 1300, "cancel");
    lang.TranslateDialog(&dialog);
    EXPECT_EQ("Suchen", dialog.GetTitle());
    EXPECT_EQ("Suchen &nach:", label->GetLabel());
    EXPECT_EQ("Abbrechen", cancel->GetLabel());
    EXPECT_EQ("motor", findText->GetValue());   // the find text stays as typed
    EXPECT_EQ("MOTOR!", edit->GetValue());      // any other field equal to a key is translated
    EXPECT_EQ("cancel", untouched->GetLabel()); // case matters
}

// Keys include the tab and shortcut, and ids stay, so items are still found by id; position 2 is
// the submenu because a separator sits at 1.
TEST_F(LangTranslation, MenusAndSubmenusKeepIdsAndShortcuts) {
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "New\tCtrl+N");
    file->AppendSeparator();
    auto* language = new wxMenu;
    language->AppendCheckItem(1838, "&English");
    file->AppendSubMenu(language, "Language");
    bar->Append(file, "&File");
    lang.TranslateMenu(bar);
    EXPECT_EQ("&Datei", bar->GetMenuLabel(0));
    EXPECT_EQ("Neu\tCtrl+N", file->FindItem(wxID_NEW)->GetItemLabel());
    EXPECT_EQ("&Englisch", language->FindItem(1838)->GetItemLabel());
    EXPECT_EQ("Sprache", file->FindItemByPosition(2)->GetItemLabel());
    delete bar;
}

// ShowMessage takes the translated text, the style mapped to wx flags and the wxNO answer mapped
// back to kIdNo through the handler. The handler is cleared at the end because it captures this
// test's locals by reference.
TEST_F(LangTranslation, MessagesGoThroughTheMessageDoor) {
    wxString shown;
    long shownStyle = 0;
    UserMessages::SetMessageHandler([&](const wxString& text, long style) {
        shown = text;
        shownStyle = style;
        return static_cast<int>(wxNO);
    });
    InstallLangMessageBoxes(lang);
    EXPECT_EQ(kIdNo, lang.ShowMessage("Delete it?", kMbYesNo | kMbIconQuestion));
    EXPECT_EQ("Loeschen?", shown);
    EXPECT_TRUE(shownStyle & wxYES_NO);
    EXPECT_TRUE(shownStyle & wxICON_QUESTION);
    UserMessages::SetMessageHandler(nullptr);
}

// A UTF-8 text comes back unchanged after LangToWx and WxToLang.
TEST(LangWx, TextsCrossBetweenCodePageAndWx) {
    const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87"; // 中文
    EXPECT_EQ(utf8, WxToLang(LangToWx(utf8)));
}

} // namespace
