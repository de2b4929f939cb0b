// Descriptions of every code of the library, the controller and the IDE.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// The fixed description of code, or nullptr when the code is unknown.
const char* FixedDescription(int32_t code);

// The description TVL_GetErrcodeDescription hands out: the last detailed text recorded for
// code when there is one, else the fixed text.
const char* Description(int32_t code);

// Records a detailed text for code (for example a compile error with its file and line) and
// returns code. The text stays readable until 64 more detailed texts have been recorded.
int32_t RecordDetail(int32_t code, const std::string& text);

} // namespace tarvel
