// Traces: the controller samples channels at its servo tick; blocks of samples are read back.
#include "ApiSupport.h"

#include <bit>
#include <cstring>

using namespace tarvel;
using wire::Op;

namespace {

// The connection, when it speaks a protocol version with traces.
std::shared_ptr<Connection> TraceConnection(TVL_HANDLE handle, int32_t& code) {
    // The handle is checked before the version. A controller older than wire::kTraceVersion gives
    // TVL_ERR_PROTOCOL_VERSION, and nothing is sent. In both failure cases the result is null and
    // code holds the reason.
    auto connection = FindConnection(handle);
    code = !connection                                   ? TVL_ERR_BAD_HANDLE
           : connection->Version() < wire::kTraceVersion ? TVL_ERR_PROTOCOL_VERSION
                                                         : 0;
    return code == 0 ? connection : nullptr;
}

} // namespace

extern "C" {

int32_t TVL_CALL TVL_TraceStart(TVL_HANDLE handle, const TVL_TRACE_SETUP* setup) {
    if (setup == nullptr || setup->channels == 0 || setup->channels > TVL_TRACE_MAX_CHANNELS)
        return TVL_ERR_BAD_ARGUMENT;
    int32_t code = 0;
    auto connection = TraceConnection(handle, code);
    if (!connection)
        return code;
    wire::Writer out;
    // The payload is the channel count, then a kind byte and an index word for each channel. After
    // that come the period, the edge, the trigger channel, the level as a double, the pre-trigger
    // percent and the sample count.
    out.U8(uint8_t(setup->channels));
    for (uint32_t i = 0; i < setup->channels; ++i) {
        // Every check runs before anything is sent, so a refused setup leaves a running trace as
        // it was.
        if (setup->kind[i] > 255)
            return TVL_ERR_BAD_ARGUMENT;
        out.U8(uint8_t(setup->kind[i])).U32(setup->index[i]);
    }
    if (setup->triggerEdge > 255 || setup->triggerChannel > 255 || setup->preTriggerPercent > 100)
        return TVL_ERR_BAD_ARGUMENT;
    out.U32(setup->periodTicks)
        .U8(uint8_t(setup->triggerEdge))
        .U8(uint8_t(setup->triggerChannel))
        .F64(setup->triggerLevel)
        .U8(uint8_t(setup->preTriggerPercent))
        .U32(setup->samples);
    std::string reply;
    return connection->Call(Op::TraceStart, out.Take(), reply);
}

int32_t TVL_CALL TVL_TraceRead(TVL_HANDLE handle, uint64_t from, uint32_t maxSamples,
                               double* values, TVL_TRACE_BLOCK* block) {
    if (block == nullptr || (values == nullptr && maxSamples > 0))
        return TVL_ERR_BAD_ARGUMENT;
    int32_t code = 0;
    auto connection = TraceConnection(handle, code);
    if (!connection)
        return code;
    std::string reply;
    code = connection->Call(Op::TraceRead, wire::Writer().U64(from).U32(maxSamples).Take(), reply);
    if (code != 0)
        return code;
    wire::Reader in(reply);
    // The block is zero-initialised, and the fields read as single bytes widen into its 32-bit
    // members.
    TVL_TRACE_BLOCK got{};
    got.state = in.U8();
    got.first = in.U64();
    got.next = in.U64();
    got.trigger = in.U64();
    got.samples = in.U32();
    got.channels = in.U8();
    // The reply is a 30-byte header followed by exactly samples × channels doubles, so 100 samples
    // of 3 channels need 30 + 2400 bytes. in.Ok() is tested first, so a reply shorter than the
    // header never reaches the subtraction.
    if (!in.Ok() || got.samples > maxSamples || got.channels > TVL_TRACE_MAX_CHANNELS ||
        reply.size() - (1 + 8 + 8 + 8 + 4 + 1) != size_t(got.samples) * got.channels * 8)
        return TVL_ERR_BAD_REPLY;
    size_t count = size_t(got.samples) * got.channels;
    // The doubles as they lie in memory on a little-endian host: one copy. (With no sample,
    // values may be null.)
    if constexpr (std::endian::native == std::endian::little) {
        // The samples are the reply's last count × 8 bytes, copied straight into values. The block
        // is written only after the values, and only on success.
        if (count > 0)
            std::memcpy(values, reply.data() + (reply.size() - count * 8), count * 8);
    } else {
        // On a big-endian host, each double goes through the reader in turn.
        for (size_t i = 0; i < count; ++i)
            values[i] = in.F64();
    }
    *block = got;
    return 0;
}

int32_t TVL_CALL TVL_TraceStop(TVL_HANDLE handle) {
    int32_t code = 0;
    auto connection = TraceConnection(handle, code);
    if (!connection)
        return code;
    std::string reply;
    return connection->Call(Op::TraceStop, {}, reply);
}

} // extern "C"
