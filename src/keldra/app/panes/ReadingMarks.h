#pragma once
// How the monitoring panes mark a value by its age: a stale value (kept from a connection since
// lost) is greyed, with a tip saying it is the last one read.

#include "panes/ReadingAge.h"

struct GridCellInfo;
class wxWindow;

void MarkCellAge(GridCellInfo& cell, ReadingAge age);
// A value shown in a control of its own (a read-only text, a button): greyed and tipped while
// stale, back to the system look once live.
void MarkWindowAge(wxWindow* window, ReadingAge age);
