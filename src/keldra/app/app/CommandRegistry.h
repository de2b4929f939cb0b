#pragma once
// Every command of the IDE in one table: its id, where its menu item goes,
// the item's text and key, the status-bar prompt, the tool tip and the
// toolbar icon. The menus, the accelerator table and the tool tips are all
// built from it, so a command is added with one row in CommandRegistry.cpp
// (and its id in CommandIds.h when it is new).
//
// Texts are English as written once in the program and translated through
// the language table: a menu item's label (text, a tab and the key) in the
// Menu table, the prompt in the StatusPrompt table, the tip in the
// TooltipPrompt table.

#include "app/ToolIcons.h"

#include <string>
#include <vector>
#include <wx/accel.h>
#include <wx/string.h>

// The menu a command's item belongs to; None: no menu item (key or toolbar only).
enum class MenuArea { None, File, Controller, Edit, View, Language, Project, Debug, Window, Help };

enum CommandFlag : unsigned {
    kCheckItem = 1u << 0,        // a check item
    kSeparatorBefore = 1u << 1,  // a separator goes before the item
    kFrameMenuOnly = 1u << 2,    // only in the menu shown while no source window is open
    kDocumentMenuOnly = 1u << 3, // only in the menu of the source windows
    kKeyOfControl = 1u << 5,     // the key is shown; the focused control handles it itself
    kRecentList = 1u << 6,       // the item is the submenu of recent projects
    kLanguageList = 1u << 7,     // the item is the Language submenu
};

struct CommandSpec {
    int id;             // 0 for a submenu
    MenuArea area;      // where its item goes
    const char* text;   // the item's text without the key; "" when it has no item
    const char* key;    // the key, in wxWidgets' notation ("Ctrl+Alt+S"); "" none
    const char* prompt; // status bar; "" none
    const char* tooltip;
    ToolShape icon = ToolShape::None;
    unsigned flags = 0;

    bool Has(CommandFlag flag) const { return (flags & flag) != 0; }
    // The English menu label: the text, and a tab and the key when shown.
    std::string MenuLabel() const;
};

// The rows in menu order. A command may have several rows when its item
// reads differently in the two menus; its prompt and tip are in its first row.
const std::vector<CommandSpec>& Commands();
// The first row of a command, or null.
const CommandSpec* CommandById(int id);

// The prompt translated through the StatusPrompt table ("" when none).
wxString StatusPromptOf(int id);
// The tool tip translated through the TooltipPrompt table ("" when none).
wxString TooltipOf(int id);
// The toolbar icon of a command.
wxBitmap ToolIconOf(int id);

// Every bound key: the main window's accelerator table, also offered to the
// panes, docked or floating, so each key reaches its command from anywhere.
const std::vector<wxAcceleratorEntry>& CommandAccelerators();
// The command of a key in the table, or 0.
int CommandOfKey(int keyCode, int modifiers);
