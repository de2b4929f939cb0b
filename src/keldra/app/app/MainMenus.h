#pragma once
// The two menu bars of the main window: the frame's, shown while no source
// window is open, and the source windows', shown while one is (it adds the
// commands that work on a source document). Both are translated item by item.

class CLangTable;
class wxMenu;
class wxMenuBar;

// The frame's menu bar. recent receives the recent-project submenu,
// which the owner removes from the file history before the menu goes. The
// texts are translated with lang, by default the program's language table.
wxMenuBar* CreateFrameMenuBar(wxMenu** recent, CLangTable* lang = nullptr);
// The source windows' menu bar, with the same recent-project submenu and language.
wxMenuBar* CreateDocumentMenuBar(wxMenu** recent, CLangTable* lang = nullptr);
