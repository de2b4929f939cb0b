#pragma once
// Library files (.tvb): a compiled unit and its global definitions text in
// one binary file.

#include <string>

#include "ProgramImpl.h"

namespace tvbasic {

std::string SerializeUnit(const Unit& unit);
bool DeserializeUnit(const std::string& bytes, Unit& unit);

} // namespace tvbasic
