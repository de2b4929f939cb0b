/*
 * Holds the one table of command rows and answers lookups on it. By id it gives a command's first
 * row, its translated status prompt and tool tip, and its icon; by key it gives the command.
 * Lookups scan the rows in order, so where a command has one row per menu (wxID_FILE1,
 * ID_DOWNLOAD_RAM) the first row answers. The accelerator list is built once from the rows on
 * first use, and CommandOfKey searches it. A row's key therefore works only if
 * wxAcceleratorEntry::FromString accepts it.
 */
#include "app/CommandRegistry.h"

#include "app/CommandIds.h"
#include "lang/CLangTable.h"
#include "lang/Tr.h"

#include <wx/defs.h>

namespace {

using A = MenuArea;
using I = ToolShape;

// One row per menu item (or per key or toolbar button without an item), in
// menu order: id, menu, text, key, status prompt, tool tip, icon, flags.
// clang-format off
const std::vector<CommandSpec> kCommands = {
    // File
    {wxID_NEW, A::File, "New", "Ctrl+N", "Create a new document", "New", I::NewPage},
    {wxID_OPEN, A::File, "Open...", "Ctrl+O", "Open an existing document", "Open", I::OpenFolder},
    {wxID_CLOSE, A::File, "Close", "Ctrl+W", "", "Close", I::None, kDocumentMenuOnly},
    {wxID_SAVE, A::File, "&Save", "Ctrl+S", "Save the active document", "Save", I::Save, kDocumentMenuOnly},
    {wxID_SAVEAS, A::File, "Save &As...", "", "", "Save As", I::None, kDocumentMenuOnly},
    {ID_FILE_SAVE_ALL, A::File, "Save A&ll", "", "Save the project and all modified documents", "Save All", I::SaveAll},
    {ID_PROJECT_NEW, A::File, "New Project", "", "", "New Project", I::None, kSeparatorBefore},
    {ID_PROJECT_OPEN, A::File, "Open Project", "", "", "Open Project"},
    {ID_PROJECT_CLOSE, A::File, "Close Project", "", "", "Close Project"},
    {ID_FILE_MAKE_LIB, A::File, "&Make Lib", "", "", "Make Lib", I::None, kDocumentMenuOnly | kSeparatorBefore},
    {wxID_PRINT, A::File, "&Print...", "Ctrl+P", "Print the active document", "Print", I::Print, kDocumentMenuOnly | kSeparatorBefore},
    {wxID_PREVIEW, A::File, "Print Pre&view", "", "", "Print Preview", I::None, kDocumentMenuOnly},
    {wxID_PRINT_SETUP, A::File, "P&rint Setup...", "", "", "Print Setup"},
    {wxID_FILE1, A::File, "Recent File", "", "Open this project", "Recent Projects", I::None, kFrameMenuOnly | kSeparatorBefore | kRecentList},
    {wxID_FILE1, A::File, "Recent Project", "", "", "", I::None, kDocumentMenuOnly | kSeparatorBefore | kRecentList},
    {wxID_EXIT, A::File, "E&xit", "Ctrl+Q", "", "Exit", I::None, kSeparatorBefore},
    // Controller
    {ID_CONNECT, A::Controller, "&Connect", "Ctrl+Alt+C", "Connect to the controller", "Connect", I::Plug},
    {ID_DISCONNECT, A::Controller, "&Disconnect", "Ctrl+Alt+D", "Disconnect from the controller", "Disonnect", I::Unplug},
    {ID_CONNECT_SIMULATOR, A::Controller, "Connect to simulator", "Ctrl+Alt+S", "Connect to the tvsimulator", "tvsimulator"},
    {ID_CONTROLLER_STATE, A::Controller, "&State the controller...", "", "States to the controller", "States", I::None, kSeparatorBefore},
    {ID_CONTROLLER_RESET, A::Controller, "&Reset the controller...", "", "Reset the controller", "Reset"},
    {ID_DOWNLOAD_RAM, A::Controller, "Download to R&am", "", "Down the project to the ram of controller and start", "Down ram", I::ChipRam, kFrameMenuOnly | kSeparatorBefore},
    {ID_DOWNLOAD_RAM, A::Controller, "Download R&AM", "", "", "", I::None, kDocumentMenuOnly | kSeparatorBefore},
    {ID_DOWNLOAD_ROM, A::Controller, "Download to R&om", "", "Down the project to the rom of controller and start", "Down rom", I::ChipRom, kFrameMenuOnly},
    {ID_DOWNLOAD_ROM, A::Controller, "Download R&OM", "", "", "", I::None, kDocumentMenuOnly},
    {ID_COMPARE_PROJECT, A::Controller, "Com&pare Project", "", "", "Compare Project"},
    {ID_LOCK, A::Controller, "&Lock Controller", "", "Lock the controller", "Lock", I::None, kSeparatorBefore},
    {ID_UNLOCK, A::Controller, "&Unlock Controller", "", "Unlock the controller", "Unlock"},
    {ID_EMERGENCY_STOP, A::None, "", "", "Emerge Stop", "Stop", I::EmergencyStop},
    // Edit: the editor handles its own clipboard and undo keys
    {wxID_UNDO, A::Edit, "&Undo", "Ctrl+Z", "", "Undo", I::None, kKeyOfControl},
    {wxID_REDO, A::Edit, "&Redo", "Ctrl+Y", "", "Redo", I::None, kKeyOfControl},
    {wxID_CUT, A::Edit, "Cu&t", "Ctrl+X", "Cut the selection and put it on the Clipboard", "Cut", I::Cut, kKeyOfControl | kSeparatorBefore},
    {wxID_COPY, A::Edit, "&Copy", "Ctrl+C", "Copy the selection and put it on the Clipboard", "Copy", I::Copy, kKeyOfControl},
    {wxID_PASTE, A::Edit, "&Paste", "Ctrl+V", "Insert Clipboard contents", "Paste", I::Paste, kKeyOfControl},
    {wxID_FIND, A::Edit, "&Find...", "Ctrl+F", "", "Find", I::None, kSeparatorBefore},
    {ID_EDIT_FIND_LAST, A::Edit, "Find &Last", "F3", "", "Find Last"},
    {ID_EDIT_FIND_NEXT, A::Edit, "Find &Next", "F4", "", "Find Next"},
    {wxID_REPLACE, A::Edit, "&Replace...", "Ctrl+H", "", "Replace"},
    // View
    {ID_VIEW_TOOLBAR, A::View, "&Toolbar", "", "", "Toggle Toolbar", I::None, kCheckItem},
    {ID_VIEW_STATUS_BAR, A::View, "&Status Bar", "", "", "Toggle Status Bar", I::None, kCheckItem},
    {ID_PANE_PROJECT, A::View, "&Project", "", "Show or hide the Project Window", "Toggle Project Window", I::None, kCheckItem | kSeparatorBefore},
    {ID_PANE_OUTPUT, A::View, "&Output", "", "Show or hide the Output Window", "Toggle Output Window", I::None, kCheckItem},
    {ID_PANE_TASK, A::View, "Tas&k", "", "Show or hide the Task Window", "Toggle Task Window", I::None, kCheckItem},
    {ID_PANE_WATCH, A::View, "&Watch", "", "Show or hide the Watch Window", "Toggle Watch Window", I::None, kCheckItem},
    {ID_PANE_AXIS_PARAMETERS, A::View, "&Axis Parameters", "", "Show or hide the Axis Parameters Window", "Toggle Parameters Window", I::None, kCheckItem},
    {ID_PANE_MANUAL, A::View, "&Manual", "", "", "Toggle Manual Window", I::None, kCheckItem},
    {ID_PANE_IN, A::View, "&In", "", "", "Toggle In Window", I::None, kCheckItem},
    {ID_PANE_OP, A::View, "O&p", "", "", "Toggle Op Window", I::None, kCheckItem},
    {ID_PANE_SCOPE, A::View, "S&cope", "", "Show or hide the Scope Window", "Toggle Scope Window", I::None, kCheckItem},
    {ID_VIEW_INDENT_LINE, A::View, "&Indent Line", "", "", "Indent Line", I::None, kCheckItem | kSeparatorBefore},
    {ID_VIEW_AUTO_LINEFEED, A::View, "Auto &LineFeed", "", "", "Auto LineFeed", I::None, kCheckItem},
    {ID_VIEW_FONT, A::View, "&Font", "", "", "Font"},
    {0, A::View, "Language", "", "", "", I::None, kSeparatorBefore | kLanguageList},
    {ID_LANG_ENGLISH, A::Language, "&English", "", "", "English", I::None, kCheckItem},
    {ID_LANG_CHINESE, A::Language, "&Chinese", "", "", "Chinese", I::None, kCheckItem},
    // Project
    {ID_PROJECT_ADD, A::Project, "&Add to project", "", "", "Add to project"},
    {ID_PROJECT_SETTINGS, A::Project, "&Settings", "", "", "Project Settings", I::None, kSeparatorBefore},
    {ID_PROJECT_MAKE_PACK, A::Project, "&Export Tpkfile", "", "", "Make Tpkfile", I::None, kFrameMenuOnly},
    {ID_PROJECT_MAKE_PACK, A::Project, "&Make Tpkfile", "", "", "", I::None, kDocumentMenuOnly},
    {ID_PROJECT_SAVE, A::None, "", "", "Save the project", ""},
    // Debug
    {ID_COMPILE_ALL, A::Debug, "&Compile All", "", "Compile and check  the current project", "Compile all"},
    {ID_DEBUG_START_STOP, A::Debug, "Start/Stop &Debug", "Ctrl+F5", "Start or stop the debug state", "Debug state"},
    {ID_DEBUG_GO, A::Debug, "&Go", "F5", "Run the Program", "Run(F5)", I::Go},
    {ID_DEBUG_STEP_INTO, A::Debug, "Step &Into", "F11", "Step into the next statement", "Step into(F11)", I::StepInto},
    {ID_DEBUG_STEP_OVER, A::Debug, "Step &Over", "F10", "Step over the next statement", "Step over(F10)", I::StepOver},
    {ID_DEBUG_STEP_OUT, A::Debug, "Step Out", "Shift+F11", "Step out the current sub", "Step out(Shift+F11)", I::StepOut},
    {ID_DEBUG_RUN_TO_CURSOR, A::Debug, "Run to Cursor", "Ctrl+F10", "Run to the cursor line", "Run to Cursor", I::RunToCursor},
    {ID_DEBUG_TOGGLE_BREAKPOINT, A::Debug, "&Toggle Breakpoint", "F9", "Insert or remove a breakpoint", "Toggle Breakpoint", I::Breakpoint, kSeparatorBefore},
    {ID_BREAK_KILL_ALL, A::Debug, "&Kill All Breakpoints", "", "", "Kill All Breakpoints"},
    {ID_BREAK_EDIT, A::Debug, "&Edit Breakpoints", "", "", "Edit Breakpoints"},
    {ID_DEBUG_RESET_PROGRAM, A::None, "", "", "Reset the Program", "Reset", I::ResetProgram},
    {ID_DEBUG_PAUSE, A::None, "", "", "Pause the Program", "Pause", I::Pause},
    {ID_GO_BACK, A::None, "", "Alt+Left", "Go back to the previous position", "Go Back (Alt+Left)", I::Back},
    {ID_GO_FORWARD, A::None, "", "Alt+Right", "Go forward to the next position", "Go Forward (Alt+Right)", I::Forward},
    // the context menu's "Go to define of", also on a key
    {ID_GO_TO_DEFINE, A::None, "", "F12", "", ""},
    // Window
    {wxID_MDI_WINDOW_CASCADE, A::Window, "&Cascade", "", "", "Cascade"},
    {wxID_MDI_WINDOW_TILE_HORZ, A::Window, "&Tile", "", "", "Tile"},
    {wxID_MDI_WINDOW_ARRANGE_ICONS, A::Window, "&Arrange Icons", "", "", "Arrange Icons"},
    // Help
    {ID_HELP_TVBASIC, A::Help, "Tv&Basic Help", "", "", "TvBasic Help"},
    {ID_HELP_KELDRA, A::Help, "Kel&dra Help", "", "", "Keldra Help"},
    {wxID_ABOUT, A::Help, "&About Keldra...", "", "", "About Keldra", I::None, kSeparatorBefore},
    {wxID_HELP, A::None, "", "F1", "", ""},
    {wxID_HELP_CONTEXT, A::None, "", "Shift+F1", "", ""},
    // Panes
    {ID_NEXT_PANE, A::None, "", "F6", "", ""},
    {ID_PREV_PANE, A::None, "", "Shift+F6", "", ""},
};
// clang-format on

wxString Translated(CLangTable::Table table, const char* english) {
    // An empty English text gives an empty string without a lookup in the language table, so rows
    // with no prompt or tip show nothing.
    if (!*english)
        return wxString();
    return Tr(english, table);
}

} // namespace

// Builds the label the menus are translated from: "&Save" with key "Ctrl+S" gives "&Save\tCtrl+S".
// With no key the text stands alone, as in "Save &As...".
std::string CommandSpec::MenuLabel() const {
    std::string label = text;
    if (*key)
        label += std::string("\t") + key;
    return label;
}

// Gives the rows in menu order; the menu builder walks them once for each menu area.
const std::vector<CommandSpec>& Commands() {
    return kCommands;
}

// A linear scan that returns the first row with the id, which is the row holding the prompt and
// tip when a command has two rows. An unknown id gives null, and id 0 matches the Language submenu
// row.
const CommandSpec* CommandById(int id) {
    for (const CommandSpec& command : kCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// An unknown id and a row without a prompt both give an empty string. For wxID_FILE1 the first row
// gives "Open this project", the prompt the recent list puts on its entries.
wxString StatusPromptOf(int id) {
    const CommandSpec* command = CommandById(id);
    return command ? Translated(CLangTable::StatusPrompt, command->prompt) : wxString();
}

// Works like StatusPromptOf but reads the tip through the TooltipPrompt table; an unknown id gives
// an empty string.
wxString TooltipOf(int id) {
    const CommandSpec* command = CommandById(id);
    return command ? Translated(CLangTable::TooltipPrompt, command->tooltip) : wxString();
}

// An unknown id asks ToolIcon for ToolShape::None, as rows without an icon do, so both get the
// same bitmap.
wxBitmap ToolIconOf(int id) {
    const CommandSpec* command = CommandById(id);
    return ToolIcon(command ? command->icon : ToolShape::None);
}

const std::vector<wxAcceleratorEntry>& CommandAccelerators() {
    // The lambda builds the list on the first call and it is kept for the rest of the run. A
    // function-local static is initialized once, even when called from several threads, and every
    // later call returns the same vector.
    static const std::vector<wxAcceleratorEntry> table = [] {
        std::vector<wxAcceleratorEntry> entries;
        for (const CommandSpec& command : kCommands) {
            // Rows without a key get no accelerator. Neither do rows whose key the focused control
            // handles itself (undo, redo, cut, copy, paste), so the frame does not take Ctrl+C
            // from an editor; their keys still show in the menu label.
            if (!*command.key || command.Has(kKeyOfControl))
                continue;
            wxAcceleratorEntry entry;
            // A key string that FromString cannot parse leaves its row out, with no error.
            if (entry.FromString(command.key)) {
                // Keeps the parsed flags and key code and sets the row's id as the entry's
                // command. For example, "F5" on the ID_DEBUG_GO row yields an entry for F5 that
                // sends ID_DEBUG_GO.
                entry.Set(entry.GetFlags(), entry.GetKeyCode(), command.id);
                entries.push_back(entry);
            }
        }
        return entries;
    }();
    return table;
}

int CommandOfKey(int keyCode, int modifiers) {
    // Converts the key event's wxMOD_ bits to the wxACCEL_ flags the entries carry; any other
    // modifier bits are dropped.
    int flags = 0;
    if (modifiers & wxMOD_CONTROL)
        flags |= wxACCEL_CTRL;
    if (modifiers & wxMOD_SHIFT)
        flags |= wxACCEL_SHIFT;
    if (modifiers & wxMOD_ALT)
        flags |= wxACCEL_ALT;
    // Lower-case letters are raised to upper case to match the key codes FromString gives for
    // letters. For example, 'n' with wxMOD_CONTROL becomes 'N' with wxACCEL_CTRL and finds
    // wxID_NEW.
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode += 'A' - 'a';
    // The flags must match exactly: Ctrl+Shift+N does not find Ctrl+N, and F6 with Shift finds
    // ID_PREV_PANE rather than ID_NEXT_PANE. The first matching entry in row order wins.
    for (const wxAcceleratorEntry& entry : CommandAccelerators())
        if (entry.GetKeyCode() == keyCode && entry.GetFlags() == flags)
            return entry.GetCommand();
    // Returns 0 when no entry matches, which includes keys that only a control handles, such as
    // Ctrl+C.
    return 0;
}
