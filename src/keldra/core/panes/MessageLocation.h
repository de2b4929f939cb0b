#pragma once
// Finds the place a controller message names, as in
//   ERROR 3012: array index out of range, task:0, file:"main.bas" line:12
// so that a double-click on the message opens the file at that line.

#include <string>
#include <string_view>

struct MessageLocation {
    std::string file;
    int line = 0; // one-based, as shown
};

// False unless the text holds "line:" followed by a number and a file name
// in double quotes right after "file:".
bool FindMessageLocation(std::string_view text, MessageLocation& location);
