/*
 * Keeps the one table pointer that SetTrTable sets. Every helper reaches the table through
 * TrTable, which falls back to a function-local default CLangTable while no pointer is set.
 */
#include "lang/Tr.h"

#include "lang/LangWx.h"

namespace {

CLangTable* g_table = nullptr;

} // namespace

void SetTrTable(CLangTable* table) {
    // The pointer is not owned. Passing nullptr sends the helpers back to the default table, and
    // this must happen before the table passed in is destroyed.
    g_table = table;
}

CLangTable& TrTable() {
    // Before start-up and after exit: no translations, and no handler for messages.
    static CLangTable english;
    return g_table ? *g_table : english;
}

wxString Tr(const std::string& english, CLangTable::Table table) {
    return LangToWx(TrText(english, table));
}

std::string TrText(const std::string& english, CLangTable::Table table) {
    return TrTable().Text(table, english);
}

void TrDialog(wxWindow* dialog) {
    TrTable().TranslateDialog(dialog);
}

void TrMenu(wxMenu* menu) {
    TrTable().TranslateMenu(menu);
}

int TrMessage(const std::string& text, int style, int helpId) {
    return TrTable().ShowMessage(text, style, helpId);
}
