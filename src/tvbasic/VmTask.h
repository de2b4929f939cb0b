#pragma once
// One task slot of the virtual machine: its evaluation stack with the
// frames of its calls, GOSUB returns, wait state and debugger step state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tvbasic/ZeroedVector.h"

namespace tvbasic {

constexpr int kMaxCallLevels = 30; // stack levels, the file's main code included
constexpr int kMaxGosubs = 64;
constexpr int kTaskStackSize = 16384;

struct Frame {
    const int32_t* retPc = nullptr; // where the caller goes on
    double* base = nullptr;         // parameters, locals, temporaries
    int sub = -1;                   // program SUB index, -1 for main code
    int file = -1;
};

struct GosubReturn {
    const int32_t* pc;
    int depth;
};

enum class Wait { None, Delay, Retry };

struct Task {
    bool active = false;     // not stopped
    bool userPaused = false; // PAUSETASK
    Wait wait = Wait::None;
    int64_t wakeAt = 0;
    ZeroedVector<double> stack; // allocated at the first start, never shrunk
    double* sp = nullptr;
    const int32_t* pc = nullptr;
    Frame frames[kMaxCallLevels];
    int depth = 0;
    GosubReturn gosubs[kMaxGosubs];
    int ngosub = 0;
    int baseAxis = 0;
    std::string out; // PRINT text not yet sent
    // Commands run from their own code.
    std::shared_ptr<std::vector<int32_t>> ownCode;
    std::vector<std::string> ownStrings;
    std::string* capture = nullptr; // command reply while Execute runs
    // Debugger.
    int stepMode = 0;
    int stepDepth = 0;
    int stepFile = -1;
    int stepLine = -1;
    const int32_t* skipBreakAt = nullptr;
};

} // namespace tvbasic
