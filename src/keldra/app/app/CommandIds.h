#pragma once
// Command ids of the application and the main frame: every menu item,
// toolbar button, accelerator and handler names a command by one of these.
// Commands are numbered from 32771 up. wxWidgets takes ids below 0x7FFF only,
// so KeldraId moves a number at or above it down by 0x4000, into a range free
// of wx's own ids, and each use still reads as the command's number. The
// framework's own commands (New, Open, Save, Exit, About, ...) use wx's
// standard ids; commands without a number take ids just above wx's own.

#include <wx/defs.h>

constexpr int KeldraId(int given) {
    return given >= 0x7FFF ? given - 0x4000 : given;
}

enum CommandId {
    ID_FILE_SAVE_ALL = KeldraId(32771),
    ID_PROJECT_OPEN = KeldraId(32772),
    ID_PROJECT_SAVE = KeldraId(32773),
    ID_PROJECT_CLOSE = KeldraId(32774),
    ID_PROJECT_NEW = KeldraId(32819),
    ID_PROJECT_ADD = KeldraId(32788),
    ID_LANG_ENGLISH = KeldraId(32838),
    ID_LANG_CHINESE = KeldraId(32839),

    // application commands of other areas
    ID_PROJECT_SETTINGS = KeldraId(32789),
    ID_PROJECT_MAKE_PACK = KeldraId(32777),
    ID_BREAK_KILL_ALL = KeldraId(32797),
    ID_BREAK_EDIT = KeldraId(32796),
    ID_FILE_MAKE_LIB = KeldraId(32821),

    // controller
    ID_CONNECT = KeldraId(32781),
    ID_CONNECT_SIMULATOR = KeldraId(33040),
    ID_DISCONNECT = KeldraId(32783),
    ID_CONTROLLER_STATE = KeldraId(32818),
    ID_CONTROLLER_RESET = KeldraId(32790),
    ID_EMERGENCY_STOP = KeldraId(32811),
    ID_DOWNLOAD_RAM = KeldraId(32775),
    ID_DOWNLOAD_ROM = KeldraId(32776),
    ID_COMPARE_PROJECT = KeldraId(32778),
    ID_LOCK = KeldraId(32787),
    ID_UNLOCK = KeldraId(32791),

    // debug
    ID_COMPILE_ALL = KeldraId(32792),
    ID_DEBUG_START_STOP = KeldraId(32793),
    ID_DEBUG_GO = KeldraId(32817),
    ID_DEBUG_PAUSE = KeldraId(32816),
    ID_DEBUG_RESET_PROGRAM = KeldraId(32815),
    ID_DEBUG_STEP_INTO = KeldraId(32798),
    ID_DEBUG_STEP_OVER = KeldraId(32800),
    ID_DEBUG_STEP_OUT = KeldraId(32799),
    ID_DEBUG_RUN_TO_CURSOR = KeldraId(32813),
    ID_DEBUG_TOGGLE_BREAKPOINT = KeldraId(32794),
    ID_DEBUG_ADD_WATCH = KeldraId(32782),

    // source view
    ID_VIEW_FONT = KeldraId(32829),
    ID_GO_TO_DEFINE = KeldraId(32831),
    ID_GO_BACK = KeldraId(32832),
    ID_GO_FORWARD = KeldraId(32833),
    ID_VIEW_INDENT_LINE = KeldraId(32834),
    ID_VIEW_AUTO_LINEFEED = KeldraId(32841),
    ID_EDIT_FIND_LAST = wxID_HIGHEST + 1, // F3: the last search again, upwards
    ID_EDIT_FIND_NEXT = KeldraId(32835),

    // panes
    ID_PANE_PROJECT = KeldraId(32784),
    ID_PANE_OUTPUT = KeldraId(32785),
    ID_PANE_TASK = KeldraId(32786),
    ID_PANE_WATCH = KeldraId(32830),
    ID_PANE_AXIS_PARAMETERS = KeldraId(32840),
    ID_PANE_MANUAL = KeldraId(32842),
    ID_PANE_IN = KeldraId(32843),
    ID_PANE_OP = KeldraId(32844),
    ID_PANE_SCOPE = KeldraId(32845),
    // showing the toolbar and status bar, and moving between panes (F6, Shift+F6)
    ID_VIEW_TOOLBAR = wxID_HIGHEST + 2,
    ID_VIEW_STATUS_BAR = wxID_HIGHEST + 3,
    ID_NEXT_PANE = wxID_HIGHEST + 4,
    ID_PREV_PANE = wxID_HIGHEST + 5,

    // help
    ID_HELP_TVBASIC = KeldraId(32836),
    ID_HELP_KELDRA = KeldraId(32837),
};

// Status bar panes of the main window, in order.
enum StatusPane {
    kStatusMessage,
    kStatusCaret,
    kStatusConnection,
    kStatusCaps,
    kStatusNum,
    kStatusScroll,
    kStatusPaneCount
};
