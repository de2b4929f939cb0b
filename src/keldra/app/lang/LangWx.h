#pragma once
// The language table on the wxWidgets side: texts between the program's
// code page and wxString, and message boxes of CLangTable::ShowMessage shown
// through the one message-box door (ui/UserMessages), which tests answer.
// CLangTable::TranslateDialog and CLangTable::TranslateMenu are defined in
// CLangTableWx.cpp.

#include <string>
#include <wx/string.h>

class CLangTable;

// A text in the system code page (see lang/CodePage.h) as wxString, and back.
wxString LangToWx(const std::string& text);
std::string WxToLang(const wxString& text);

// Makes CLangTable::ShowMessage show its translated texts in message boxes.
void InstallLangMessageBoxes(CLangTable& lang);
