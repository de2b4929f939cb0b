/*
 * Carries tarvel's request/reply exchange over one FdLink. Each exchange holds m_lock from sending
 * the request until its reply is read, either for a single Call or Post, or for the life of a
 * Batch that sends several requests before collecting replies. Requests get increasing sequence
 * numbers, and ReceiveReply skips replies whose number does not match, which discards late answers
 * to timed-out requests. A failed write, a lost link or a malformed frame on a socket sets
 * m_broken, and every later call then fails at once. Greet must come first, since it fixes the
 * protocol version and whether frames carry a checksum.
 */
#include "Connection.h"

#include "ErrorTable.h"
#include "Payload.h"
#include "tarvel.h"

namespace tarvel {
namespace {

Clock::time_point DeadlineIn(uint32_t ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

} // namespace

Connection::Connection(std::unique_ptr<FdLink> link, uint8_t type)
    : m_link(std::move(link)), m_type(type) {}

// Offers the range from kLowestProtocolVersion to kProtocolVersion and accepts the version the
// controller picks, if it lies within that range.
int32_t Connection::Greet(uint32_t timeoutMs) {
    std::string payload = wire::Writer()
                              .U16(wire::kLowestProtocolVersion)
                              .U16(wire::kProtocolVersion)
                              .Bytes("tarvel")
                              .Take();
    std::string reply;
    int32_t code = Call(wire::Op::Hello, payload, reply, timeoutMs);
    if (code == TVL_ERR_BUSY)
        return RecordDetail(TVL_ERR_BUSY, "The controller is busy: it serves as many clients as "
                                          "it can; try again when one has disconnected");
    // Transport failures keep their own codes. Any other refusal of Hello is reported as a
    // protocol version mismatch.
    if (code != 0)
        return code == TVL_ERR_TIMEOUT || code == TVL_ERR_CONNECTION_LOST ||
                       code == TVL_ERR_BAD_REPLY
                   ? code
                   : TVL_ERR_PROTOCOL_VERSION;
    wire::Reader r(reply);
    uint16_t version = r.U16();
    if (!r.Ok() || version < wire::kLowestProtocolVersion || version > wire::kProtocolVersion)
        return TVL_ERR_PROTOCOL_VERSION;
    m_version.store(version);
    // From version 2 on, TCP's own checksums guard the frames; a serial line keeps CRC-32.
    if (version >= 2 && m_link->IsSocket()) {
        // Checksums are switched off under the lock so that no frame is being encoded or decoded
        // while the setting changes. Sender and decoder change together.
        std::lock_guard guard(m_lock);
        m_checksum = false;
        m_decoder.SetChecksum(false);
    }
    return 0;
}

int32_t Connection::SendFrame(wire::Kind kind, wire::Op op,
                              std::initializer_list<std::string_view> payload, uint32_t& sequence,
                              Clock::time_point deadline) {
    size_t size = 0;
    for (std::string_view part : payload)
        size += part.size();
    // The limit is checked on the combined size of all parts, before a sequence number is used up.
    if (size > wire::kMaxPayload)
        return TVL_ERR_FRAME_TOO_LARGE;
    if (m_broken)
        return TVL_ERR_CONNECTION_LOST;
    // The sequence is taken before the write, so even a failed send uses up a number and no later
    // reply can match it.
    sequence = ++m_sequence;
    auto header = wire::FrameHeader(kind, uint16_t(op), sequence, uint32_t(size));
    auto trailer = wire::FrameTrailer(header, payload, m_checksum);
    // Room for the header, up to four payload parts and the trailer. The check below stops at four
    // parts so the trailer always has a slot.
    std::string_view parts[2 + 4];
    size_t count = 0;
    parts[count++] = std::string_view(header.data(), header.size());
    for (std::string_view part : payload) {
        if (count + 1 >= std::size(parts))
            return TVL_ERR_BAD_ARGUMENT;
        parts[count++] = part;
    }
    parts[count++] = std::string_view(trailer.data(), trailer.size());
    int32_t code = m_link->WriteAll(parts, count, deadline);
    // A frame cut off half-way leaves the stream unusable.
    if (code != 0)
        m_broken = true;
    return code;
}

int32_t Connection::ReceiveReply(wire::Op op, uint32_t sequence, std::string& reply,
                                 Clock::time_point deadline) {
    if (m_broken)
        return TVL_ERR_CONNECTION_LOST;
    constexpr size_t kReadSize = 16384;
    wire::FrameView frame;
    for (;;) {
        for (;;) {
            // Frames already decoded are used up before the link is read again, since one read can
            // bring several frames.
            auto result = m_decoder.Next(frame);
            if (result == wire::FrameDecoder::Result::NeedMore)
                break;
            // On a socket, a bad frame means the byte stream can no longer be trusted. On a serial
            // line the decoder skips ahead to the next frame start and carries on.
            if (result == wire::FrameDecoder::Result::Error) {
                if (m_link->IsSocket()) {
                    m_broken = true;
                    return TVL_ERR_BAD_REPLY;
                }
                m_decoder.Resynchronise(); // line noise on a serial link
                continue;
            }
            // Replies to requests that timed out earlier arrive late: skip them.
            if (frame.kind != wire::Kind::Reply || frame.sequence != sequence)
                continue;
            wire::Reader r(frame.payload);
            // The first four bytes of a reply are the status, and the caller gets only what
            // follows. A reply with the right sequence but the wrong op is rejected.
            int32_t status = r.I32();
            if (!r.Ok() || frame.op != uint16_t(op))
                return TVL_ERR_BAD_REPLY;
            reply.assign(frame.payload.substr(4));
            return status;
        }
        size_t got = 0;
        // Reads straight into the decoder's buffer and then commits the bytes that arrived. A
        // time-out returns without marking the connection broken.
        int32_t code = m_link->ReadSome(m_decoder.Space(kReadSize), kReadSize, got, deadline);
        if (code == TVL_ERR_CONNECTION_LOST)
            m_broken = true;
        if (code != 0)
            return code;
        m_decoder.Commit(got);
    }
}

std::unique_lock<std::mutex> Connection::Acquire() {
    // m_waiting counts callers blocked on the lock while they wait.
    ++m_waiting;
    std::unique_lock guard(m_lock);
    --m_waiting;
    return guard;
}

// The lock is held for the Batch's whole life, so its requests and replies are not interleaved
// with other callers.
Connection::Batch::Batch(Connection& connection)
    : m_connection(connection), m_guard(connection.Acquire()) {}

int32_t Connection::Batch::Send(wire::Op op, std::initializer_list<std::string_view> payload,
                                uint32_t& sequence) {
    // Each send and each receive in a batch gets a fresh deadline of the handle's time-out, not
    // one shared deadline.
    return m_connection.SendFrame(wire::Kind::Request, op, payload, sequence,
                                  DeadlineIn(m_connection.TimeOut()));
}

int32_t Connection::Batch::Receive(wire::Op op, uint32_t sequence, std::string& reply) {
    return m_connection.ReceiveReply(op, sequence, reply, DeadlineIn(m_connection.TimeOut()));
}

int32_t Connection::Call(wire::Op op, std::string_view payload, std::string& reply,
                         uint32_t timeoutMs) {
    if (payload.size() > wire::kMaxPayload)
        return TVL_ERR_FRAME_TOO_LARGE;
    // The deadline is set before the lock is taken, so time spent waiting behind other callers
    // counts against timeoutMs.
    auto deadline = DeadlineIn(timeoutMs);
    auto guard = Acquire();
    uint32_t sequence = 0;
    if (int32_t code = SendFrame(wire::Kind::Request, op, {payload}, sequence, deadline); code != 0)
        return code;
    return ReceiveReply(op, sequence, reply, deadline);
}

int32_t Connection::Post(wire::Op op, std::string_view payload, uint32_t timeoutMs) {
    if (payload.size() > wire::kMaxPayload)
        return TVL_ERR_FRAME_TOO_LARGE;
    auto deadline = DeadlineIn(timeoutMs);
    auto guard = Acquire();
    uint32_t sequence = 0;
    // RequestNoReply frames get no answer, so nothing is read back. The sequence number is still
    // used up.
    return SendFrame(wire::Kind::RequestNoReply, op, {payload}, sequence, deadline);
}

} // namespace tarvel
