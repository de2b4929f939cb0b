#include "Connection.h"

#include "Payload.h"
#include "tarvel.h"

namespace tarvel {

Connection::Connection(std::unique_ptr<FdLink> link, uint8_t type)
    : m_link(std::move(link)), m_type(type) {}

int32_t Connection::Greet(uint32_t timeoutMs) {
    std::string payload = wire::Writer()
                              .U16(wire::kProtocolVersion)
                              .U16(wire::kProtocolVersion)
                              .Bytes("tarvel")
                              .Take();
    std::string reply;
    int32_t code = Call(wire::Op::Hello, payload, reply, timeoutMs);
    if (code != 0)
        return code == TVL_ERR_TIMEOUT || code == TVL_ERR_CONNECTION_LOST ||
                       code == TVL_ERR_BAD_REPLY
                   ? code
                   : TVL_ERR_PROTOCOL_VERSION;
    wire::Reader r(reply);
    uint16_t version = r.U16();
    if (!r.Ok() || version != wire::kProtocolVersion)
        return TVL_ERR_PROTOCOL_VERSION;
    return 0;
}

int32_t Connection::SendFrame(const wire::Frame& frame, Clock::time_point deadline) {
    int32_t code = m_link->WriteAll(wire::EncodeFrame(frame), deadline);
    // A frame cut off half-way leaves the stream unusable.
    if (code != 0)
        m_broken = true;
    return code;
}

int32_t Connection::ReceiveReply(uint32_t sequence, wire::Frame& frame,
                                 Clock::time_point deadline) {
    char buffer[16384];
    for (;;) {
        for (;;) {
            auto result = m_decoder.Next(frame);
            if (result == wire::FrameDecoder::Result::NeedMore)
                break;
            if (result == wire::FrameDecoder::Result::Error) {
                if (m_link->IsSocket()) {
                    m_broken = true;
                    return TVL_ERR_BAD_REPLY;
                }
                m_decoder.Resynchronise(); // line noise on a serial link
                continue;
            }
            // Replies to requests that timed out earlier arrive late: skip them.
            if (frame.kind == wire::Kind::Reply && frame.sequence == sequence)
                return 0;
        }
        size_t got = 0;
        int32_t code = m_link->ReadSome(buffer, sizeof buffer, got, deadline);
        if (code == TVL_ERR_CONNECTION_LOST)
            m_broken = true;
        if (code != 0)
            return code;
        m_decoder.Feed(buffer, got);
    }
}

int32_t Connection::Call(wire::Op op, const std::string& payload, std::string& reply,
                         uint32_t timeoutMs) {
    if (payload.size() > wire::kMaxPayload)
        return TVL_ERR_FRAME_TOO_LARGE;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::lock_guard guard(m_lock);
    if (m_broken)
        return TVL_ERR_CONNECTION_LOST;
    wire::Frame request{wire::Kind::Request, uint16_t(op), ++m_sequence, payload};
    if (int32_t code = SendFrame(request, deadline); code != 0)
        return code;
    wire::Frame answer;
    if (int32_t code = ReceiveReply(request.sequence, answer, deadline); code != 0)
        return code;
    wire::Reader r(answer.payload);
    int32_t status = r.I32();
    if (!r.Ok() || answer.op != uint16_t(op))
        return TVL_ERR_BAD_REPLY;
    reply.assign(answer.payload, 4, std::string::npos);
    return status;
}

int32_t Connection::Post(wire::Op op, const std::string& payload, uint32_t timeoutMs) {
    if (payload.size() > wire::kMaxPayload)
        return TVL_ERR_FRAME_TOO_LARGE;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::lock_guard guard(m_lock);
    if (m_broken)
        return TVL_ERR_CONNECTION_LOST;
    return SendFrame({wire::Kind::RequestNoReply, uint16_t(op), ++m_sequence, payload}, deadline);
}

} // namespace tarvel
