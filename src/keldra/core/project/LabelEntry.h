// One name declared by a source file, as found by the label scanner.
#pragma once

#include <string>

struct LabelEntry {
    std::string name;      // as written; upper-cased for quoted constants
    int line = -1;         // zero-based line where the entry was made
    bool global = false;   // visible from every project file
    bool label = false;    // a line label
    bool sub = false;      // declared with SUB
    bool gsub = false;     // declared with GSUB
    bool array = false;    // an array
    bool variable = false; // a variable or constant
    bool local = false;    // a subroutine parameter or LOCAL variable

    bool operator==(const LabelEntry&) const = default;
};
