/*
 * Decodes request payloads with the wire Reader. A short, out-of-range or over-long payload
 * returns false so the caller can answer it as malformed.
 */
#include "RequestChecks.h"

#include "Protocol.h"

#include <cmath>

namespace rhxsimu {

using tarvel::wire::Reader;

bool ReadCommandLine(std::string_view payload, std::string& command) {
    Reader in(payload);
    command = in.Bytes(tarvel::wire::kMaxCommand);
    return in.Ok();
}

bool ReadTraceSetup(std::string_view payload, TraceSetup& setup) {
    Reader in(payload);
    uint8_t count = in.U8();
    // The count is checked before any channel is read, so it bounds the loop.
    if (!in.Ok() || count == 0 || count > tarvel::wire::kTraceMaxChannels)
        return false;
    // Clears channels left from an earlier setup before new ones are pushed.
    setup = {};
    for (uint8_t i = 0; i < count; ++i) {
        TraceChannel c;
        c.kind = TraceKind(in.U8());
        c.index = in.U32();
        setup.channels.push_back(c);
    }
    setup.periodTicks = in.U32();
    setup.edge = TraceEdge(in.U8());
    setup.triggerChannel = in.U8();
    setup.triggerLevel = in.F64();
    setup.preTriggerPercent = in.U8();
    setup.samples = in.U32();
    // Ok covers every read above, and AtEnd rejects trailing bytes.
    return in.Ok() && in.AtEnd() && std::isfinite(setup.triggerLevel);
}

} // namespace rhxsimu
