// The controller state report: capacities, identity, address, axis features and IO cards, as
// the State dialog of the IDE shows it.
#pragma once

#include "tarvel.h"

#include <cstdint>
#include <functional>
#include <string>

// spec and firmwareDate as read when connecting; translateTvl gives the text that replaces
// "TVL" in the type text (the identity by default).
std::string
BuildStateReport(TVL_HANDLE handle, const TVL_SYS_SPECIFICATION& spec, uint32_t firmwareDate,
                 const std::function<std::string(const std::string&)>& translateTvl = {});
