// Translation of wxWidgets dialogs and menus through the language table.
#include "lang/CLangTable.h"
#include "lang/CodePage.h"
#include "lang/LangWx.h"
#include "ui/UserMessages.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/strconv.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

// The find and replace text fields keep what the user typed.
constexpr int kFindTextId = 1152;
constexpr int kReplaceTextId = 1153;

bool IsUtf8(int codePage) {
    return codePage == kCodePageUtf8;
}

// Text of a control as the dialog template would hold it: the value of an
// edit field, the label of anything else.
wxString WindowText(wxWindow* w) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        return text->GetValue();
    if (auto* combo = dynamic_cast<wxComboBox*>(w))
        return combo->GetValue();
    return w->GetLabel();
}

// Writes to the same place WindowText reads. ChangeValue sets a text field without sending a
// text-change event.
void SetWindowText(wxWindow* w, const wxString& value) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        text->ChangeValue(value);
    else if (auto* combo = dynamic_cast<wxComboBox*>(w))
        combo->SetValue(value);
    else
        w->SetLabel(value);
}

} // namespace

// Under a UTF-8 code page the text is decoded directly. Otherwise it goes through a wxCSConv named
// by the code page's charset. The explicit length keeps embedded zero bytes.
wxString LangToWx(const std::string& text) {
    int cp = SystemCodePage();
    if (IsUtf8(cp))
        return wxString::FromUTF8(text.data(), text.size());
    wxCSConv conv(wxString(CodePageCharset(cp)));
    return wxString(text.data(), conv, text.size());
}

// The reverse of LangToWx. The buffer's length is used, so the result is not cut at the first zero
// byte.
std::string WxToLang(const wxString& text) {
    int cp = SystemCodePage();
    if (IsUtf8(cp))
        return text.utf8_string();
    wxCSConv conv(wxString(CodePageCharset(cp)));
    const wxScopedCharBuffer buffer = text.mb_str(conv);
    return std::string(buffer.data(), buffer.length());
}

// A null window is ignored. Only a top-level window's title is looked up. Only direct children are
// visited, not their own children, and empty texts are skipped.
void CLangTable::TranslateDialog(wxWindow* dialog) {
    if (!dialog)
        return;
    std::string out;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(dialog)) {
        wxString title = top->GetTitle();
        if (!title.empty() && LookupDialog(WxToLang(title), out))
            top->SetTitle(LangToWx(out));
    }
    for (wxWindow* child : dialog->GetChildren()) {
        // Skipping these two fields keeps a typed search text from being replaced by a
        // translation.
        if (child->GetId() == kFindTextId || child->GetId() == kReplaceTextId)
            continue;
        wxString text = WindowText(child);
        if (!text.empty() && LookupDialog(WxToLang(text), out))
            SetWindowText(child, LangToWx(out));
    }
}

// The lookup key is the full item label, mnemonics and accelerator included. Submenus are
// translated recursively, so nested menus of any depth are covered.
void CLangTable::TranslateMenu(wxMenu* menu) {
    if (!menu)
        return;
    std::string out;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (LookupMenu(WxToLang(item->GetItemLabel()), out))
            item->SetItemLabel(LangToWx(out));
        if (wxMenu* sub = item->GetSubMenu())
            TranslateMenu(sub);
    }
}

// Each top-level label is looked up, then its menu is translated with the wxMenu overload.
void CLangTable::TranslateMenu(wxMenuBar* menuBar) {
    if (!menuBar)
        return;
    std::string out;
    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i) {
        if (LookupMenu(WxToLang(menuBar->GetMenuLabel(i)), out))
            menuBar->SetMenuLabel(i, LangToWx(out));
        TranslateMenu(menuBar->GetMenu(i));
    }
}

// The low four bits of style pick the buttons and the next four pick the icon. Unknown button bits
// give OK alone, and unknown icon bits give no icon. For example, kMbYesNo | kMbIconQuestion
// becomes wxYES_NO | wxICON_QUESTION. Any answer other than Yes, No or Cancel maps to kIdOk.
// helpId is not used.
void InstallLangMessageBoxes(CLangTable& lang) {
    lang.SetMessageHandler([](const std::string& text, int style, int /*helpId*/) {
        long wxStyle = 0;
        switch (style & 0xF) {
        case kMbOkCancel:
            wxStyle = wxOK | wxCANCEL;
            break;
        case kMbYesNoCancel:
            wxStyle = wxYES_NO | wxCANCEL;
            break;
        case kMbYesNo:
            wxStyle = wxYES_NO;
            break;
        default:
            wxStyle = wxOK;
            break;
        }
        switch (style & 0xF0) {
        case kMbIconError:
            wxStyle |= wxICON_ERROR;
            break;
        case kMbIconQuestion:
            wxStyle |= wxICON_QUESTION;
            break;
        case kMbIconWarning:
            wxStyle |= wxICON_WARNING;
            break;
        case kMbIconInformation:
            wxStyle |= wxICON_INFORMATION;
            break;
        default:
            break;
        }
        switch (UserMessages::Show(LangToWx(text), wxStyle)) {
        case wxYES:
            return static_cast<int>(kIdYes);
        case wxNO:
            return static_cast<int>(kIdNo);
        case wxCANCEL:
            return static_cast<int>(kIdCancel);
        default:
            return static_cast<int>(kIdOk);
        }
    });
}
