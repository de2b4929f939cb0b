#pragma once
// What the Enter Debug dialog offers: which of its four ways into debug mode
// are possible, which one it proposes, and whether attaching to a program
// that differs from the project must be confirmed. No windows: the dialog
// shows what this decides.

#include <array>

// The dialog's modes, in the order of its radio buttons.
enum EnterDebugMode {
    kEnterNone = -1,     // nothing chosen: debug mode starts without a download
    kEnterDownRam = 0,   // "Down ram again"
    kEnterDownRom = 1,   // "Down rom again"
    kEnterResetOnly = 2, // "No download, Reset"
    kEnterAttach = 3,    // "Attach to current"
    kEnterModeCount = 4
};

// What is known when the dialog opens.
struct EnterDebugFacts {
    bool projectOpen = false;
    bool programReadable = false; // the controller holds a program whose file table reads
    bool programsMatch = false;   // the project's image is the controller's program
    bool ramAllowed = false;      // the controller takes downloads to RAM
};

struct EnterDebugChoice {
    std::array<bool, kEnterModeCount> enabled{};
    int selected = kEnterNone;
    // False when the project and the controller's program differ.
    bool programMatches = true;

    // Running or attaching to a program that is not the project's is asked first.
    bool NeedsConfirmation(int mode) const {
        return !programMatches && (mode == kEnterResetOnly || mode == kEnterAttach);
    }
};

EnterDebugChoice ChooseEnterDebugMode(const EnterDebugFacts& facts);
