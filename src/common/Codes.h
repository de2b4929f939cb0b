#pragma once
// Every code of tarvel_codes.def with its description, and the words of the
// controller's states: one table for the library, the language, the
// simulator, tvctl and the IDE.

#include <cstddef>

namespace Codes {

struct Entry {
    int number;
    const char* name;
    const char* description;
};

// Every code, library codes first, in the order of the table.
const Entry* begin();
const Entry* end();

// The description of code; nullptr when the table does not know it.
const char* Description(int code);

// "Idle", "Running", "Paused" or "Error"; nullptr for any other number.
const char* StateWord(int state);

// "Stopped", "Running" or "Paused" for a task's state; nullptr for any other number.
const char* TaskStateWord(int state);

} // namespace Codes
