// The channels a trace can sample, named as the user writes them: DPOS(0), MPOS(0), SPEED(0),
// FE(0) (following error), IN(3), OP(5), VR(10).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TraceChannel {
    uint32_t kind = 0; // TVL_TRACE_DPOS ...
    uint32_t index = 0;
    bool operator==(const TraceChannel&) const = default;
};

// "dpos(2)" or "DPOS(2)"; nothing for anything else (an unknown name, a missing or
// non-decimal index, trailing text).
std::optional<TraceChannel> ParseTraceChannel(std::string_view text);
// The channel's name as ParseTraceChannel reads it, upper case.
std::string TraceChannelName(const TraceChannel& channel);
// The names a trace channel may have, in the order a chooser lists them.
const std::vector<std::string>& TraceChannelKindNames();
// The kind of a name from TraceChannelKindNames, 0 when unknown.
uint32_t TraceChannelKind(std::string_view name);

// A trigger written CHANNEL:rise|fall:LEVEL ("IN(3):rise:0.5") on one of channels: which of
// them, the edge and the level; false when the text says something else.
struct TraceTrigger {
    size_t channel = 0;
    bool rising = true;
    double level = 0;
};
std::optional<TraceTrigger> ParseTraceTrigger(const std::string& text,
                                              const std::vector<TraceChannel>& channels);
