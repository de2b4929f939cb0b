/*
 * Starts with every mode enabled and narrows. Without a project or RAM downloads, those downloads
 * drop. Without a readable program, reset and attach drop and the first download still enabled is
 * proposed. A differing project proposes a download and marks reset and attach for confirmation;
 * otherwise attach is proposed.
 */
#include "debugger/EnterDebugChoice.h"

EnterDebugChoice ChooseEnterDebugMode(const EnterDebugFacts& facts) {
    EnterDebugChoice choice;
    choice.enabled.fill(true);
    if (!facts.projectOpen)
        choice.enabled[kEnterDownRam] = choice.enabled[kEnterDownRom] = false;
    if (!facts.ramAllowed)
        choice.enabled[kEnterDownRam] = false;
    if (!facts.programReadable) {
        // Nothing in the controller to reset or attach to: only a download is left.
        choice.enabled[kEnterResetOnly] = choice.enabled[kEnterAttach] = false;
        // When neither download is enabled, selected stays kEnterNone.
        for (int mode : {kEnterDownRam, kEnterDownRom})
            if (choice.enabled[mode]) {
                choice.selected = mode;
                break;
            }
        return choice;
    }
    if (facts.projectOpen && !facts.programsMatch) {
        choice.programMatches = false;
        choice.selected = facts.ramAllowed ? kEnterDownRam : kEnterDownRom;
        return choice;
    }
    choice.selected = kEnterAttach;
    return choice;
}
