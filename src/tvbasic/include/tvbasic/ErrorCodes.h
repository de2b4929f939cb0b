#pragma once
// The numeric codes that the language reports: the compiler (2000-2999), the
// virtual machine (3000-3999) and the debugger. Codes share the number space
// of the controller library and its one table of descriptions.

#include <string>

namespace tvbasic {

// Declared with their descriptions in common/tarvel_codes.def.
enum ErrorCode : int {
    kOk = 0,
#define LIBRARY_CODE(name, number, description)
#define LANGUAGE_CODE(name, number, description) kErr##name = number,
#define SHARED_CODE(name, languageName, number, description) kErr##languageName = number,
#define CONTROLLER_STATE(name, languageName, number, word)
#define TASK_STATE(name, languageName, number, word)
#include "common/tarvel_codes.def"
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
#undef TASK_STATE
};

// The description of a code, or an empty string for a code the table does
// not know.
const char* ErrorDescription(int code);

// "ERROR 3012: array index out of range" style text; unknown codes read
// "ERROR n: error n".
std::string ErrorText(int code);

} // namespace tvbasic
