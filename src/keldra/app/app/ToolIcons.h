#pragma once
// The toolbar's icons, drawn by the program itself in one consistent style.

#include <wx/bitmap.h>

inline constexpr int kToolIconSize = 20;

// The icon of a toolbar command (a neutral square for an unknown id).
wxBitmap ToolIcon(int id);
// The program's own window icon, size x size pixels.
wxBitmap AppIcon(int size);
