/*
 * Builds the frame's and the source windows' menu bars from the command rows. Each top-level menu
 * is one menu area, filled by walking all rows and keeping those of that area that belong to the
 * kind of bar. The recent-project submenu is handed back through the out parameter and registered
 * with the document manager's file history. The finished bar is then translated as a whole.
 */
#include "app/MainMenus.h"

#include "app/CommandRegistry.h"
#include "lang/CLangTable.h"
#include "lang/Tr.h"

#include <wx/docview.h>
#include <wx/menu.h>

namespace {

enum class Kind { Frame, Document };

struct MenuTitle {
    MenuArea area;
    const char* title;
    bool documentOnly;
};

// The menu bar, left to right.
const MenuTitle kMenuBar[] = {
    {MenuArea::File, "&File", false},       {MenuArea::Controller, "&Controller", false},
    {MenuArea::Edit, "&Edit", true},        {MenuArea::View, "&View", false},
    {MenuArea::Project, "&Project", false}, {MenuArea::Debug, "&Debug", false},
    {MenuArea::Window, "&Window", true},    {MenuArea::Help, "&Help", false},
};

// Rows marked for neither menu appear in both.
bool InMenu(const CommandSpec& command, Kind kind) {
    if (command.Has(kFrameMenuOnly))
        return kind == Kind::Frame;
    if (command.Has(kDocumentMenuOnly))
        return kind == Kind::Document;
    return true;
}

wxMenu* BuildMenu(MenuArea area, Kind kind, wxMenu** recentOut) {
    auto* menu = new wxMenu;
    // A separator asked for by an item of the other menu moves to the next item shown.
    bool separator = false;
    for (const CommandSpec& command : Commands()) {
        if (command.area != area)
            continue;
        // For example, in the frame's File menu, the separator of Make Lib carries over the
        // document-only Print and Print Preview rows and lands before Print Setup.
        separator |= command.Has(kSeparatorBefore);
        if (!InMenu(command, kind))
            continue;
        // A menu never opens with a separator.
        if (separator && menu->GetMenuItemCount() > 0)
            menu->AppendSeparator();
        separator = false;
        const wxString label = wxString::FromUTF8(command.MenuLabel());
        if (command.Has(kRecentList)) {
            auto* recent = new wxMenu;
            menu->AppendSubMenu(recent, label);
            *recentOut = recent;
        } else if (command.Has(kLanguageList)) {
            // The Language row opens a submenu built from the rows of the Language area.
            menu->AppendSubMenu(BuildMenu(MenuArea::Language, kind, recentOut), label);
        } else if (command.Has(kCheckItem)) {
            menu->AppendCheckItem(command.id, label, StatusPromptOf(command.id));
        } else {
            menu->Append(command.id, label, StatusPromptOf(command.id));
        }
    }
    return menu;
}

wxMenuBar* CreateMenuBar(Kind kind, wxMenu** recent, CLangTable& lang) {
    *recent = nullptr;
    auto* bar = new wxMenuBar;
    for (const MenuTitle& title : kMenuBar)
        if (!title.documentOnly || kind == Kind::Document)
            bar->Append(BuildMenu(title.area, kind, recent), title.title);
    // Without a document manager or a recent submenu, the file history is left alone. Otherwise
    // the submenu is registered and filled with the current entries.
    if (wxDocManager* manager = wxDocManager::GetDocumentManager(); manager && *recent) {
        manager->FileHistoryUseMenu(*recent);
        manager->FileHistoryAddFilesToMenu(*recent);
    }
    lang.TranslateMenu(bar);
    return bar;
}

} // namespace

wxMenuBar* CreateFrameMenuBar(wxMenu** recent, CLangTable* lang) {
    return CreateMenuBar(Kind::Frame, recent, lang ? *lang : TrTable());
}

wxMenuBar* CreateDocumentMenuBar(wxMenu** recent, CLangTable* lang) {
    return CreateMenuBar(Kind::Document, recent, lang ? *lang : TrTable());
}
