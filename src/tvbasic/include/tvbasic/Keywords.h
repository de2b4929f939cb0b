#pragma once
// The language's word lists, the one source for the compiler's reserved
// words and for the editor's keyword sets (tvsyntax).

#include <string>
#include <vector>

namespace tvbasic {

// Statement and declaration words, operators written as words, built-in
// functions (keyword set 0 of the editor).
const std::vector<const char*>& LanguageWords();
// Controller words: axis parameters, motion, IO, registers, task control
// (keyword set 1 of the editor).
const std::vector<const char*>& SystemCommandWords();
// Words that cannot name a variable, SUB or label (upper-case argument).
bool IsReservedWord(const std::string& upperName);
// Lower-case words joined by single spaces.
std::string JoinWords(const std::vector<const char*>& words);

} // namespace tvbasic
