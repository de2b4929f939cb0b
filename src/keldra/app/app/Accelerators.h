#pragma once
// The keys of the main window (table 128) and the smaller set that also works
// while a floating pane has the focus (the pane table 141).

#include <vector>
#include <wx/accel.h>

const std::vector<wxAcceleratorEntry>& FrameAccelerators();
const std::vector<wxAcceleratorEntry>& PaneAccelerators();

// The command of a key in table, or 0.
int CommandOfKey(const std::vector<wxAcceleratorEntry>& table, int keyCode, int modifiers);
