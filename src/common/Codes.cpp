/*
 * Builds three constant tables from tarvel_codes.def by including it three times, each time
 * redefining the five row macros so that one kind of row expands and the others vanish: every
 * code, controller states and task states. The lookups scan their table in order and return the
 * first row with the number asked for.
 */
#include "common/Codes.h"

#include <iterator>

namespace Codes {
namespace {

// The rows follow the .def order. Library and shared codes are named with "TVL_" and language
// codes with "kErr" before the stringized name; state rows expand to nothing.
constexpr Entry kCodes[] = {
#define LIBRARY_CODE(name, number, description) {number, "TVL_" #name, description},
#define LANGUAGE_CODE(name, number, description) {number, "kErr" #name, description},
#define SHARED_CODE(name, languageName, number, description) {number, "TVL_" #name, description},
#define CONTROLLER_STATE(name, languageName, number, word)
#define TASK_STATE(name, languageName, number, word)
#include "common/tarvel_codes.def"
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
#undef TASK_STATE
};

struct State {
    int number;
    const char* word;
};

// Only CONTROLLER_STATE rows expand here, giving number and word.
constexpr State kStates[] = {
#define LIBRARY_CODE(name, number, description)
#define LANGUAGE_CODE(name, number, description)
#define SHARED_CODE(name, languageName, number, description)
#define CONTROLLER_STATE(name, languageName, number, word) {number, word},
#define TASK_STATE(name, languageName, number, word)
#include "common/tarvel_codes.def"
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
#undef TASK_STATE
};

// Only TASK_STATE rows expand here.
constexpr State kTaskStates[] = {
#define LIBRARY_CODE(name, number, description)
#define LANGUAGE_CODE(name, number, description)
#define SHARED_CODE(name, languageName, number, description)
#define CONTROLLER_STATE(name, languageName, number, word)
#define TASK_STATE(name, languageName, number, word) {number, word},
#include "common/tarvel_codes.def"
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
#undef TASK_STATE
};

// Linear scan: a repeated number yields its first row, and an unknown number yields nullptr.
const char* WordOf(const State* begin, const State* end, int number) {
    for (const State* entry = begin; entry != end; ++entry)
        if (entry->number == number)
            return entry->word;
    return nullptr;
}

} // namespace

const Entry* begin() {
    return kCodes;
}

const Entry* end() {
    // One past the last row, so begin() and end() span the whole table.
    return kCodes + sizeof kCodes / sizeof kCodes[0];
}

// When numbers repeat, the first row's description is the one returned.
const char* Description(int code) {
    for (const Entry& entry : kCodes)
        if (entry.number == code)
            return entry.description;
    return nullptr;
}

const char* StateWord(int state) {
    return WordOf(std::begin(kStates), std::end(kStates), state);
}

const char* TaskStateWord(int state) {
    return WordOf(std::begin(kTaskStates), std::end(kTaskStates), state);
}

} // namespace Codes
