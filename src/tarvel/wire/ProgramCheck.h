// Compiles a pack's program before it is written or downloaded, so that a bad program is
// refused with a code whose description names the file and line.
#pragma once

#include "PackFormat.h"
#include "tvbasic/Program.h"

#include <cstdint>
#include <vector>

namespace tarvel {

// The pack's BASIC files and libraries (types 1 and 2) as the compiler takes them.
std::vector<tvbasic::SourceFile> ProgramSources(const PackView& pack);

int32_t CheckProgram(const PackView& pack);

} // namespace tarvel
