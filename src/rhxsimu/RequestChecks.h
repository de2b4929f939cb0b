// Reading request payloads whose checks need nothing of the controller's state: the bounds of
// each field and that nothing follows the last one. A false answer is a malformed request
// (TVL_ERR_BAD_ARGUMENT).
#pragma once

#include "Payload.h"
#include "TraceRecorder.h"

#include <string>
#include <string_view>

namespace rhxsimu {

// A command line (Execute, DirectCommand): one text of at most kMaxCommand bytes.
bool ReadCommandLine(std::string_view payload, std::string& command);

// TraceStart's setup, its fields in order with a trigger level that is a finite number. The
// channels' kinds and indexes are the controller's to check.
bool ReadTraceSetup(std::string_view payload, TraceSetup& setup);

} // namespace rhxsimu
