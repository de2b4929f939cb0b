#include "common/Codes.h"

namespace Codes {
namespace {

constexpr Entry kCodes[] = {
#define LIBRARY_CODE(name, number, description) {number, "TVL_" #name, description},
#define LANGUAGE_CODE(name, number, description) {number, "kErr" #name, description},
#define SHARED_CODE(name, languageName, number, description) {number, "TVL_" #name, description},
#define CONTROLLER_STATE(name, number, word)
#include "common/tarvel_codes.def"
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
};

struct State {
    int number;
    const char* word;
};

constexpr State kStates[] = {
#define LIBRARY_CODE(name, number, description)
#define LANGUAGE_CODE(name, number, description)
#define SHARED_CODE(name, languageName, number, description)
#define CONTROLLER_STATE(name, number, word) {number, word},
#include "common/tarvel_codes.def"
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
};

} // namespace

const Entry* begin() {
    return kCodes;
}

const Entry* end() {
    return kCodes + sizeof kCodes / sizeof kCodes[0];
}

const char* Description(int code) {
    for (const Entry& entry : kCodes)
        if (entry.number == code)
            return entry.description;
    return nullptr;
}

const char* StateWord(int state) {
    for (const State& entry : kStates)
        if (entry.number == state)
            return entry.word;
    return nullptr;
}

} // namespace Codes
