#include "tvbasic/AxisParams.h"

#include <unordered_map>

namespace tvbasic {

namespace {
constexpr AxisParamInfo kParams[kAxisParamCount] = {
    {"ATYPE", true},     {"UNITS", true},       {"ACCEL", true},     {"DECEL", true},
    {"SPEED", true},     {"CREEP", true},       {"LSPEED", true},    {"MERGE", true},
    {"SRAMP", true},     {"DPOS", true},        {"MPOS", true},      {"ENDMOVE", true},
    {"FS_LIMIT", true},  {"RS_LIMIT", true},    {"DATUM_IN", true},  {"FWD_IN", true},
    {"REV_IN", true},    {"IDLE", false},       {"LOADED", false},   {"MSPEED", false},
    {"MTYPE", false},    {"NTYPE", false},      {"REMAIN", false},   {"VECTOR_BUFFERED", false},
    {"VP_SPEED", false}, {"AXISSTATUS", false}, {"MOVE_MARK", true}, {"MOVE_CURMARK", false},
};
// Longer than any name in the table.
constexpr size_t kMaxAxisParamName = 24;
} // namespace

const AxisParamInfo& AxisParamAt(int index) {
    return kParams[index];
}

int FindAxisParam(std::string_view name) {
    // Asked for names as the compiler meets them: a hash lookup of the name upper-cased.
    static const std::unordered_map<std::string_view, int> byName = [] {
        std::unordered_map<std::string_view, int> names;
        for (int i = 0; i < kAxisParamCount; ++i) {
            names.emplace(kParams[i].name, i);
        }
        return names;
    }();
    name = name.substr(0, name.find('\0')); // the name ends where a C string would
    char upper[kMaxAxisParamName];
    if (name.size() > sizeof upper) {
        return -1;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    auto it = byName.find(std::string_view(upper, name.size()));
    return it == byName.end() ? -1 : it->second;
}

} // namespace tvbasic
