#pragma once
// The two menus of the main window: 128 while no source window is open, 129
// (the source documents') while one is. Both are translated item by item.

class CLangTable;
class wxMenu;
class wxMenuBar;

// Menu 128 of the main frame. recent receives the recent-project submenu,
// which the owner removes from the file history before the menu goes. The
// texts are translated with lang, by default the program's language table.
wxMenuBar* CreateFrameMenuBar(wxMenu** recent, CLangTable* lang = nullptr);
// Menu 129 of the source windows.
wxMenuBar* CreateDocumentMenuBar(wxMenu** recent, CLangTable* lang = nullptr);
