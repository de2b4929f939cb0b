// The language table: every fixed interface text is written once in English
// and translated at run time by its exact English text, per kind of text,
// from a language file (INI text: sections Menu, StatusPrompt, TooltipPrompt,
// Dialog, Control, Info, NoteD, NoteM; lines "English=translation"). A text
// the file does not list shows in English.
//
// Message boxes of the program go through ShowMessage, whose handler the
// application installs and tests answer. TranslateDialog and TranslateMenu
// work on wxWidgets windows and are defined in the application (app/lang), so
// that this core stays free of the GUI toolkit.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class wxWindow;
class wxMenu;
class wxMenuBar;

struct LangPair {
    std::string key;   // the English text
    std::string value; // its translation, in the system code page
};

// Message box styles and answers (the values the framework uses).
enum MessageBoxStyle : int {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
};
enum MessageBoxAnswer : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdYes = 6,
    kIdNo = 7,
};

class CLangTable {
public:
    enum Table {
        Menu,
        StatusPrompt,
        TooltipPrompt,
        Dialog,
        Control,
        Info,
        NoteD,
        NoteM,
        kTableCount
    };

    // Shows a translated message text with a style; returns the answer.
    using MessageHandler = std::function<int(const std::string& text, int style, int helpId)>;

    static const char* SectionName(Table table);

    // Reads a language file. Returns false when the file cannot be read, which
    // leaves every table empty and the interface in English.
    bool Load(const std::string& path);

    // Each lookup searches its table from the first entry for a key equal to
    // text (case and every character significant). Not found: out is text,
    // the result false, and (text, text) is appended so that the next lookup
    // of the same text finds it.
    bool LookupMenu(const std::string& text, std::string& out) { return Lookup(Menu, text, out); }
    bool LookupStatus(const std::string& text, std::string& out) {
        return Lookup(StatusPrompt, text, out);
    }
    bool LookupTooltip(const std::string& text, std::string& out) {
        return Lookup(TooltipPrompt, text, out);
    }
    bool LookupDialog(const std::string& text, std::string& out) {
        return Lookup(Dialog, text, out);
    }
    bool LookupControl(const std::string& text, std::string& out) {
        return Lookup(Control, text, out);
    }
    bool LookupInfo(const std::string& text, std::string& out) { return Lookup(Info, text, out); }
    bool Lookup(Table table, const std::string& text, std::string& out);

    // The translation, or text itself when there is none.
    std::string MenuText(const std::string& text) { return Text(Menu, text); }
    std::string DialogText(const std::string& text) { return Text(Dialog, text); }
    std::string ControlText(const std::string& text) { return Text(Control, text); }
    std::string Text(Table table, const std::string& text);

    // The program's message box for fixed texts: text is translated through
    // the Dialog table and shown with the given style. Without a handler the
    // answer is the safe one: OK, Cancel, or No.
    int ShowMessage(const std::string& text, int style = kMbOk, int helpId = 0);
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }

    // wxWidgets side (app/lang/CLangTableWx.cpp).
    void TranslateDialog(wxWindow* dialog);
    void TranslateMenu(wxMenu* menu);
    void TranslateMenu(wxMenuBar* menuBar);

    const std::vector<LangPair>& Entries(Table table) const { return m_tables[table]; }
    int GetSystemCodePage() const { return m_systemCodePage; }
    int GetFileCodePage() const { return m_fileCodePage; }
    bool Converts() const { return m_convert; }

private:
    void Clear();
    // value in the system code page, or english when it does not convert whole.
    std::string Readable(const std::string& english, const std::string& value) const;

    std::array<std::vector<LangPair>, kTableCount> m_tables;
    int m_systemCodePage = 0;
    int m_fileCodePage = 0;
    bool m_convert = false;
    MessageHandler m_messageHandler;
};
