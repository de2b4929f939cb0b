/*
 * Holds two static key tables: the main window's, and a smaller set for floating panes. It also
 * looks up the command id of a key event in either table. Each table is built on first call and
 * lives for the rest of the program, so callers may keep the returned reference. The pane table
 * lacks the frame table's F3, F4, F9 and pane-cycling keys.
 */
#include "app/Accelerators.h"

#include "app/CommandIds.h"

const std::vector<wxAcceleratorEntry>& FrameAccelerators() {
    // The editor's own keys (clipboard, undo, select all) stay with the focused
    // control; these reach the commands from anywhere in the window.
    static const std::vector<wxAcceleratorEntry> table = {
        {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'O', wxID_OPEN},
        {wxACCEL_CTRL, 'S', wxID_SAVE},
        {wxACCEL_CTRL, 'P', wxID_PRINT},
        {wxACCEL_CTRL, 'F', wxID_FIND},
        {wxACCEL_CTRL, 'H', wxID_REPLACE},
        {wxACCEL_NORMAL, WXK_F3, ID_EDIT_FIND_LAST},
        {wxACCEL_NORMAL, WXK_F4, ID_EDIT_FIND_NEXT},
        {wxACCEL_NORMAL, WXK_F1, wxID_HELP},
        {wxACCEL_SHIFT, WXK_F1, wxID_HELP_CONTEXT},
        {wxACCEL_NORMAL, WXK_F5, ID_DEBUG_GO},
        {wxACCEL_CTRL, WXK_F5, ID_DEBUG_START_STOP},
        {wxACCEL_NORMAL, WXK_F9, ID_DEBUG_TOGGLE_BREAKPOINT},
        {wxACCEL_NORMAL, WXK_F10, ID_DEBUG_STEP_OVER},
        {wxACCEL_CTRL, WXK_F10, ID_DEBUG_RUN_TO_CURSOR},
        {wxACCEL_NORMAL, WXK_F11, ID_DEBUG_STEP_INTO},
        {wxACCEL_SHIFT, WXK_F11, ID_DEBUG_STEP_OUT},
        {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE},
        {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},
    };
    return table;
}

const std::vector<wxAcceleratorEntry>& PaneAccelerators() {
    static const std::vector<wxAcceleratorEntry> table = {
        {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'O', wxID_OPEN},
        {wxACCEL_CTRL, 'S', wxID_SAVE},
        {wxACCEL_CTRL, 'P', wxID_PRINT},
        {wxACCEL_CTRL, 'F', wxID_FIND},
        {wxACCEL_CTRL, 'H', wxID_REPLACE},
        {wxACCEL_NORMAL, WXK_F1, wxID_HELP},
        {wxACCEL_SHIFT, WXK_F1, wxID_HELP_CONTEXT},
        {wxACCEL_NORMAL, WXK_F5, ID_DEBUG_GO},
        {wxACCEL_CTRL, WXK_F5, ID_DEBUG_START_STOP},
        {wxACCEL_NORMAL, WXK_F10, ID_DEBUG_STEP_OVER},
        {wxACCEL_CTRL, WXK_F10, ID_DEBUG_RUN_TO_CURSOR},
        {wxACCEL_NORMAL, WXK_F11, ID_DEBUG_STEP_INTO},
        {wxACCEL_SHIFT, WXK_F11, ID_DEBUG_STEP_OUT},
    };
    return table;
}

// Modifier bits are turned into accelerator flags and compared for equality, so Ctrl+Shift+S finds
// nothing even though Ctrl+S is listed.
int CommandOfKey(const std::vector<wxAcceleratorEntry>& table, int keyCode, int modifiers) {
    int flags = 0;
    if (modifiers & wxMOD_CONTROL)
        flags |= wxACCEL_CTRL;
    if (modifiers & wxMOD_SHIFT)
        flags |= wxACCEL_SHIFT;
    if (modifiers & wxMOD_ALT)
        flags |= wxACCEL_ALT;
    // The tables list letters in upper case, so a lower-case key code is raised first: 's' becomes
    // 'S'.
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode += 'A' - 'a';
    for (const wxAcceleratorEntry& entry : table)
        if (entry.GetKeyCode() == keyCode && entry.GetFlags() == flags)
            return entry.GetCommand();
    // 0 when no entry has both this key code and exactly these flags.
    return 0;
}
