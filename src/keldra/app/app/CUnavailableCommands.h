#pragma once
// Commands that are in the menus and on the toolbar but whose areas are not
// built yet: they are shown disabled, never doing nothing when chosen. This
// handler sits last in the frame's chain; an area that implements one of the
// commands takes its id out of the list in CUnavailableCommands.cpp.

#include <wx/event.h>

class CUnavailableCommands : public wxEvtHandler {
public:
    CUnavailableCommands();
    static bool IsUnavailable(int id);
};
