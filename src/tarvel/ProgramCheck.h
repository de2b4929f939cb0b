// Compiles a pack's program before it is written or downloaded, so that a bad program is
// refused with a code whose description names the file and line.
#pragma once

#include "PackFormat.h"

#include <cstdint>

namespace tarvel {

int32_t CheckProgram(const Pack& pack);

} // namespace tarvel
