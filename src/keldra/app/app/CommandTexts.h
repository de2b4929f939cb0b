#pragma once
// The status-bar prompt and tool tip of each command, in English as written
// once in the program; shown through the language table's StatusPrompt and
// TooltipPrompt tables.

#include <wx/string.h>

struct CommandText {
    int id;
    const char* prompt;  // status bar; "" when none
    const char* tooltip; // "" when none
};

// The texts of a command; a command without texts gives empty ones.
const CommandText& CommandTextOf(int id);
// The prompt translated through the StatusPrompt table (the English prompt
// when the table has none).
wxString StatusPromptOf(int id);
// The tool tip translated through the TooltipPrompt table.
wxString TooltipOf(int id);
