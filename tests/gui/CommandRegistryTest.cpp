// The command registry builds both menu bars and the key table: every item
// it builds has a tool tip and is translated by both language files, every
// key is bound once, and no menu shows two items with one text.
#include "app/CommandRegistry.h"
#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "ui/CDockPanes.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <wx/docview.h>
#include <wx/menu.h>

namespace {

using MenuBarFactory = wxMenuBar* (*)(wxMenu**, CLangTable*);

struct BuiltBar {
    const char* name;
    MenuBarFactory create;
};

const BuiltBar kBars[] = {{"frame menu", &CreateFrameMenuBar},
                          {"document menu", &CreateDocumentMenuBar}};
const char* const kLanguageFiles[] = {"tvlang.dat", "tvlang2.dat"};

std::set<std::string> Keys(const CLangTable& lang, CLangTable::Table table) {
    std::set<std::string> keys;
    for (const LangPair& pair : lang.Entries(table))
        keys.insert(pair.key);
    return keys;
}

CLangTable Loaded(const char* file) {
    CLangTable lang;
    EXPECT_TRUE(lang.Load(std::string(KELDRA_DATA_DIR "/") + file)) << file;
    return lang;
}

// Visits every item of a menu and its submenus with its menu's path.
template <typename Visit> void EachItem(wxMenu* menu, const std::string& path, Visit&& visit) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        visit(menu, item, path);
        if (wxMenu* sub = item->GetSubMenu())
            EachItem(sub, path + " > " + item->GetItemLabel().utf8_string(), visit);
    }
}

// A label as the reader tells items apart: without its key and its mnemonic,
// whether marked in the text ("&Output") or after it ("(&O)").
std::string ShownText(const wxString& label) {
    wxString text = label.BeforeFirst('\t');
    int mark = text.Find("(&");
    if (mark != wxNOT_FOUND && text.Mid(mark + 3, 1) == ")")
        text.erase(mark, 4);
    return wxMenuItem::GetLabelText(text).utf8_string();
}

// Builds a menu bar translated by lang and hands it over; the bar is gone after.
template <typename Use> void WithMenuBar(const BuiltBar& built, CLangTable& lang, Use&& use) {
    wxMenu* recent = nullptr;
    wxMenuBar* bar = built.create(&recent, &lang);
    use(bar);
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        manager->FileHistoryRemoveMenu(recent);
    delete bar;
}

TEST(CommandRegistry, EveryItemHasATooltipAndEntriesInBothLanguageFiles) {
    std::vector<std::pair<const char*, std::map<CLangTable::Table, std::set<std::string>>>> files;
    for (const char* file : kLanguageFiles) {
        CLangTable lang = Loaded(file);
        files.push_back({file,
                         {{CLangTable::Menu, Keys(lang, CLangTable::Menu)},
                          {CLangTable::StatusPrompt, Keys(lang, CLangTable::StatusPrompt)},
                          {CLangTable::TooltipPrompt, Keys(lang, CLangTable::TooltipPrompt)}}});
    }
    auto expectEntry = [&](CLangTable::Table table, const std::string& text,
                           const std::string& where) {
        for (auto& [file, keys] : files)
            EXPECT_TRUE(keys[table].count(text))
                << file << " lacks [" << CLangTable::SectionName(table) << "] " << text << " ("
                << where << ")";
    };
    for (const BuiltBar& built : kBars) {
        CLangTable english; // empty: the menus keep the English texts
        int items = 0;
        WithMenuBar(built, english, [&](wxMenuBar* bar) {
            for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
                const std::string title = bar->GetMenuLabel(i).utf8_string();
                expectEntry(CLangTable::Menu, title, built.name);
                EachItem(bar->GetMenu(i), title, [&](wxMenu*, wxMenuItem* item, auto& path) {
                    // Recent projects are files, not commands: earlier tests may leave some.
                    if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9)
                        return;
                    ++items;
                    const std::string label = item->GetItemLabel().utf8_string();
                    expectEntry(CLangTable::Menu, label, path);
                    if (item->IsSubMenu())
                        return;
                    const CommandSpec* command = CommandById(item->GetId());
                    ASSERT_NE(command, nullptr) << label << " is not in the registry";
                    EXPECT_STRNE(command->tooltip, "") << label << " has no tool tip";
                    expectEntry(CLangTable::TooltipPrompt, command->tooltip, label);
                    if (*command->prompt)
                        expectEntry(CLangTable::StatusPrompt, command->prompt, label);
                });
            }
        });
        EXPECT_GT(items, 40) << built.name;
    }
    // Rows without a menu item (toolbar buttons, keys) are translated too.
    for (const CommandSpec& command : Commands()) {
        if (*command.tooltip)
            expectEntry(CLangTable::TooltipPrompt, command.tooltip, "registry");
        if (*command.prompt)
            expectEntry(CLangTable::StatusPrompt, command.prompt, "registry");
    }
}

TEST(CommandRegistry, EveryMenuShowsDistinctTextsInBothLanguages) {
    for (const char* file : kLanguageFiles) {
        CLangTable lang = Loaded(file);
        for (const BuiltBar& built : kBars)
            WithMenuBar(built, lang, [&](wxMenuBar* bar) {
                for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
                    std::map<wxMenu*, std::set<std::string>> seen;
                    EachItem(bar->GetMenu(i), bar->GetMenuLabel(i).utf8_string(),
                             [&](wxMenu* menu, wxMenuItem* item, auto& path) {
                                 const std::string shown = ShownText(item->GetItemLabel());
                                 EXPECT_TRUE(seen[menu].insert(shown).second)
                                     << file << ", " << built.name << ", " << path
                                     << ": two items read " << shown;
                             });
                }
            });
    }
}

TEST(CommandRegistry, EveryKeyIsBoundOnceAndShownAsWritten) {
    std::map<std::pair<int, int>, int> bound;
    for (const wxAcceleratorEntry& entry : CommandAccelerators()) {
        auto [it, added] =
            bound.insert({{entry.GetFlags(), entry.GetKeyCode()}, entry.GetCommand()});
        EXPECT_TRUE(added) << entry.ToString().utf8_string() << " is bound to " << it->second
                           << " and " << entry.GetCommand();
    }
    for (const CommandSpec& command : Commands()) {
        if (!*command.key)
            continue;
        wxAcceleratorEntry parsed;
        ASSERT_TRUE(parsed.FromString(command.key)) << command.key;
        int modifiers = (parsed.GetFlags() & wxACCEL_CTRL ? wxMOD_CONTROL : 0) |
                        (parsed.GetFlags() & wxACCEL_ALT ? wxMOD_ALT : 0) |
                        (parsed.GetFlags() & wxACCEL_SHIFT ? wxMOD_SHIFT : 0);
        // The focused control's own keys stay with it; every other key reaches its command.
        EXPECT_EQ(CommandOfKey(parsed.GetKeyCode(), modifiers),
                  command.Has(kKeyOfControl) ? 0 : command.id)
            << command.key;
    }
    // The keys the controller menu shows are bound, whatever the case of the modifiers.
    EXPECT_EQ(ID_CONNECT_SIMULATOR, CommandOfKey('s', wxMOD_CONTROL | wxMOD_ALT));
    EXPECT_EQ(ID_CONNECT, CommandOfKey('C', wxMOD_CONTROL | wxMOD_ALT));
    EXPECT_EQ(0, CommandOfKey('Q', wxMOD_CONTROL | wxMOD_ALT));
}

} // namespace

namespace {

// The other tables of interface texts: the panes' titles.
TEST(InterfaceTables, EveryPaneTitleIsTranslatedByBothLanguageFiles) {
    for (const char* file : kLanguageFiles) {
        std::set<std::string> dialog = Keys(Loaded(file), CLangTable::Dialog);
        for (const PaneSpec& pane : CDockPanes::Specs())
            EXPECT_TRUE(dialog.count(pane.title)) << file << " lacks [Dialog] " << pane.title;
    }
}

} // namespace
