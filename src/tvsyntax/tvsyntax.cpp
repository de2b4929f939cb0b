// The word lists come from the compiler's own keyword tables.
#include "tvsyntax.h"

#include <string>

#include "tvbasic/Keywords.h"

extern "C" const char* TvSyntax_GetLangWords(void) {
    static const std::string words = tvbasic::JoinWords(tvbasic::LanguageWords());
    return words.c_str();
}

extern "C" const char* TvSyntax_GetSysCmdWords(void) {
    static const std::string words = tvbasic::JoinWords(tvbasic::SystemCommandWords());
    return words.c_str();
}
