#include "app/MainMenus.h"

#include "app/CKeldraApp.h"
#include "app/CommandIds.h"
#include "app/CommandTexts.h"
#include "lang/CLangTable.h"

#include <wx/docview.h>
#include <wx/menu.h>

namespace {

void Add(wxMenu* menu, int id, const char* text) {
    menu->Append(id, text, StatusPromptOf(id));
}

void AddCheck(wxMenu* menu, int id, const char* text) {
    menu->AppendCheckItem(id, text, StatusPromptOf(id));
}

enum class Kind { Frame, Document };

wxMenu* FileMenu(Kind kind, wxMenu** recentOut) {
    auto* file = new wxMenu;
    Add(file, wxID_NEW, "New\tCtrl+N");
    Add(file, wxID_OPEN, "Open...\tCtrl+O");
    if (kind == Kind::Document) {
        Add(file, wxID_CLOSE, "Close");
        Add(file, wxID_SAVE, "&Save\tCtrl+S");
        Add(file, wxID_SAVEAS, "Save &As...");
    }
    Add(file, ID_FILE_SAVE_ALL, "Save A&ll");
    file->AppendSeparator();
    Add(file, ID_PROJECT_NEW, "New Project");
    Add(file, ID_PROJECT_OPEN, "Open Project");
    Add(file, ID_PROJECT_CLOSE, "Close Project");
    file->AppendSeparator();
    if (kind == Kind::Document) {
        Add(file, ID_FILE_MAKE_LIB, "&Make Lib");
        file->AppendSeparator();
        Add(file, wxID_PRINT, "&Print...\tCtrl+P");
        Add(file, wxID_PREVIEW, "Print Pre&view");
    }
    Add(file, wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, kind == Kind::Document ? "Recent Project" : "Recent File");
    *recentOut = recent;
    file->AppendSeparator();
    Add(file, wxID_EXIT, "E&xit");
    if (wxDocManager* manager = wxDocManager::GetDocumentManager()) {
        manager->FileHistoryUseMenu(recent);
        manager->FileHistoryAddFilesToMenu(recent);
    }
    return file;
}

wxMenu* ControllerMenu(Kind kind) {
    // The shortcuts written here are shown, as they always were, but not bound.
    auto* menu = new wxMenu;
    Add(menu, ID_CONNECT, "&Connect\tCtrl+Alt+C");
    Add(menu, ID_DISCONNECT, "&Disconnect\tCtrl+Alt+D");
    Add(menu, ID_CONNECT_SIMULATOR, "Connect to simulator\tCtrl+ALt+S");
    menu->AppendSeparator();
    Add(menu, ID_CONTROLLER_STATE, "&State the controller...");
    Add(menu, ID_CONTROLLER_RESET, "&Reset the controller...");
    menu->AppendSeparator();
    Add(menu, ID_DOWNLOAD_RAM, kind == Kind::Document ? "Download R&AM" : "Download to R&am");
    Add(menu, ID_DOWNLOAD_ROM, kind == Kind::Document ? "Download R&OM" : "Download to R&om");
    Add(menu, ID_COMPARE_PROJECT, "Com&pare Project");
    menu->AppendSeparator();
    Add(menu, ID_LOCK, "&Lock Controller");
    Add(menu, ID_UNLOCK, "&Unlock Controller");
    return menu;
}

wxMenu* EditMenu() {
    auto* edit = new wxMenu;
    Add(edit, wxID_UNDO, "&Undo\tCtrl+Z");
    Add(edit, wxID_REDO, "&Redo\tCtrl+Y");
    edit->AppendSeparator();
    Add(edit, wxID_CUT, "Cu&t\tCtrl+X");
    Add(edit, wxID_COPY, "&Copy\tCtrl+C");
    Add(edit, wxID_PASTE, "&Paste\tCtrl+V");
    edit->AppendSeparator();
    Add(edit, wxID_FIND, "&Find...\tCtrl+F");
    Add(edit, ID_EDIT_FIND_LAST, "Find &Last\tF3");
    Add(edit, ID_EDIT_FIND_NEXT, "Find &Next\tF4");
    Add(edit, wxID_REPLACE, "&Replace...\tCtrl+H");
    return edit;
}

wxMenu* ViewMenu() {
    auto* view = new wxMenu;
    AddCheck(view, ID_VIEW_TOOLBAR, "&Toolbar");
    AddCheck(view, ID_VIEW_STATUS_BAR, "&Status Bar");
    view->AppendSeparator();
    AddCheck(view, ID_PANE_PROJECT, "&Project");
    AddCheck(view, ID_PANE_OUTPUT, "&Output");
    AddCheck(view, ID_PANE_TASK, "Tas&k");
    AddCheck(view, ID_PANE_WATCH, "&Watch");
    // The monitoring panes have no entries of their own in the original
    // menus; offering them here is our choice.
    AddCheck(view, ID_PANE_AXIS_PARAMETERS, "&Axis Parameters");
    AddCheck(view, ID_PANE_MANUAL, "&Manual");
    AddCheck(view, ID_PANE_IN, "&In");
    AddCheck(view, ID_PANE_OP, "O&p");
    view->AppendSeparator();
    AddCheck(view, ID_VIEW_INDENT_LINE, "&Indent Line");
    AddCheck(view, ID_VIEW_AUTO_LINEFEED, "Auto &LineFeed");
    Add(view, ID_VIEW_FONT, "&Font");
    view->AppendSeparator();
    auto* language = new wxMenu;
    AddCheck(language, ID_LANG_ENGLISH, "&English");
    AddCheck(language, ID_LANG_CHINESE, "&Chinese");
    view->AppendSubMenu(language, "Language");
    return view;
}

wxMenu* ProjectMenu(Kind kind) {
    auto* project = new wxMenu;
    Add(project, ID_PROJECT_ADD, "&Add to project");
    project->AppendSeparator();
    Add(project, ID_PROJECT_SETTINGS, "&Settings");
    Add(project, ID_PROJECT_MAKE_PACK,
        kind == Kind::Document ? "&Make Tpkfile" : "&Export Tpkfile");
    return project;
}

wxMenu* DebugMenu() {
    auto* debug = new wxMenu;
    Add(debug, ID_COMPILE_ALL, "&Compile All");
    Add(debug, ID_DEBUG_START_STOP, "Start/Stop &Debug\tCtrl+F5");
    Add(debug, ID_DEBUG_GO, "&Go\tF5");
    Add(debug, ID_DEBUG_STEP_INTO, "Step &Into\tF11");
    Add(debug, ID_DEBUG_STEP_OVER, "Step &Over\tF10");
    Add(debug, ID_DEBUG_STEP_OUT, "Step Out\tShift+F11");
    Add(debug, ID_DEBUG_RUN_TO_CURSOR, "Run to Cursor\tCtrl+F10");
    debug->AppendSeparator();
    Add(debug, ID_DEBUG_TOGGLE_BREAKPOINT, "&Toggle Breakpoint");
    Add(debug, ID_BREAK_KILL_ALL, "&Kill All Breakpoints");
    Add(debug, ID_BREAK_EDIT, "&Edit Breakpoints");
    return debug;
}

wxMenu* WindowMenu() {
    auto* window = new wxMenu;
    Add(window, wxID_MDI_WINDOW_CASCADE, "&Cascade");
    Add(window, wxID_MDI_WINDOW_TILE_HORZ, "&Tile");
    Add(window, wxID_MDI_WINDOW_ARRANGE_ICONS, "&Arrange Icons");
    return window;
}

wxMenu* HelpMenu() {
    auto* help = new wxMenu;
    Add(help, ID_HELP_TVBASIC, "Tv&Basic Help");
    Add(help, ID_HELP_KELDRA, "Kel&dra Help");
    help->AppendSeparator();
    Add(help, wxID_ABOUT, "&About Keldra...");
    return help;
}

wxMenuBar* CreateMenuBar(Kind kind, wxMenu** recent) {
    auto* bar = new wxMenuBar;
    bar->Append(FileMenu(kind, recent), "&File");
    bar->Append(ControllerMenu(kind), "&Controller");
    if (kind == Kind::Document)
        bar->Append(EditMenu(), "&Edit");
    bar->Append(ViewMenu(), "&View");
    bar->Append(ProjectMenu(kind), "&Project");
    bar->Append(DebugMenu(), "&Debug");
    if (kind == Kind::Document)
        bar->Append(WindowMenu(), "&Window");
    bar->Append(HelpMenu(), "&Help");
    wxGetApp().Lang().TranslateMenu(bar);
    return bar;
}

} // namespace

wxMenuBar* CreateFrameMenuBar(wxMenu** recent) {
    return CreateMenuBar(Kind::Frame, recent);
}

wxMenuBar* CreateDocumentMenuBar(wxMenu** recent) {
    return CreateMenuBar(Kind::Document, recent);
}
