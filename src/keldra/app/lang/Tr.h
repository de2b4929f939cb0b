#pragma once
// Translation of the interface's fixed texts for every window, without
// asking anyone for the language table: the application hands its table over
// once at start (SetTrTable) and takes it back at exit. Without a table the
// texts show in English and message boxes give the safe answer, as an empty
// CLangTable does. Wx-free code does not use these: it gets the table passed in.

#include "lang/CLangTable.h"

#include <string>
#include <wx/string.h>

class wxMenu;
class wxWindow;

void SetTrTable(CLangTable* table);
// The table in use, for wx-free code that takes one (reports, state texts).
CLangTable& TrTable();

// english translated through one of the tables (Dialog unless named), as wx text.
wxString Tr(const std::string& english, CLangTable::Table table = CLangTable::Dialog);
// The same in the program's code page, for text that goes on as std::string.
std::string TrText(const std::string& english, CLangTable::Table table = CLangTable::Dialog);
// A dialog's title and controls, or a menu's labels, translated in place.
void TrDialog(wxWindow* dialog);
void TrMenu(wxMenu* menu);
// The program's message box for a fixed English text (CLangTable::ShowMessage).
int TrMessage(const std::string& text, int style = kMbOk, int helpId = 0);
