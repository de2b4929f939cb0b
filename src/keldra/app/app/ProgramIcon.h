#pragma once
// The program's icon, for the main window and the About box.

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

// "title.ico" in the current folder or the data folder when there is one (a maker's own
// icon), else the icon the data folder ships; empty when neither is there.
wxBitmapBundle ProgramIcon();
// The same at the sizes window managers ask for.
wxIconBundle ProgramIconSizes();
