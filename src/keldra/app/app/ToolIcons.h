#pragma once
// The toolbar's icons, drawn by the program itself in one consistent style.

#include <wx/bitmap.h>

inline constexpr int kToolIconSize = 20;

// The pictures the toolbar knows; a command names its own in the command registry.
enum class ToolShape {
    None, // a neutral square
    NewPage,
    OpenFolder,
    Save,
    SaveAll,
    Plug,
    Unplug,
    ChipRam,
    ChipRom,
    Cut,
    Copy,
    Paste,
    Print,
    Back,
    Forward,
    ResetProgram,
    Go,
    Pause,
    StepInto,
    StepOver,
    StepOut,
    RunToCursor,
    Breakpoint,
    EmergencyStop,
};

wxBitmap ToolIcon(ToolShape shape);
