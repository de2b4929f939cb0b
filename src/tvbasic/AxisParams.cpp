#include "tvbasic/AxisParams.h"

#include <strings.h>

#include <string>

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
} // namespace

const AxisParamInfo& AxisParamAt(int index) {
    return kParams[index];
}

int FindAxisParam(std::string_view name) {
    std::string n(name);
    for (int i = 0; i < kAxisParamCount; ++i) {
        if (strcasecmp(n.c_str(), kParams[i].name) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace tvbasic
