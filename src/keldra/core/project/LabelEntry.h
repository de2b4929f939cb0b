#pragma once
// One declared name of a source file, as the label index keeps it.

#include <string>

struct LabelEntry {
    std::string name;
    int line = 0;  // zero-based
    int flags = 0; // kind flags of the scanner
};
