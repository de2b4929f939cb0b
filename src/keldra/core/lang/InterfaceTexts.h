// Every fixed interface text of the program in English, with the table it is
// looked up in. Both language files must translate each of them (a test checks
// this); add a text here when the program starts to use it.
#pragma once

#include "lang/CLangTable.h"

#include <vector>

struct InterfaceText {
    CLangTable::Table table;
    const char* english;
};

const std::vector<InterfaceText>& InterfaceTexts();
