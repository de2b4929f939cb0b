/*
 * Builds and parses frames made of a header, the payload and a trailer holding the CRC-32 of
 * header and payload. The encoders write header, payload and trailer in that order; FrameDecoder
 * keeps a byte buffer whose unread part runs from m_start to m_end, filled by Feed or by Space
 * then Commit. Next checks the header byte by byte, then the length and checksum, before cutting
 * off one whole frame.
 */
#include "Frame.h"

#include "Crc32.h"

#include <cstring>

namespace tarvel::wire {
namespace {

// Multi-byte fields are little-endian: 0x1234 becomes the bytes 0x34, 0x12.
void Put16(char* p, uint16_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void Put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

std::array<char, kHeaderSize> FrameHeader(Kind kind, uint16_t op, uint32_t sequence,
                                          uint32_t payloadSize) {
    // Zero-initialised, so bytes 6 and 7, the reserved field the decoder insists on being zero,
    // need no write.
    std::array<char, kHeaderSize> h{};
    h[0] = char(kMagic0);
    h[1] = char(kMagic1);
    h[2] = char(kFrameVersion);
    h[3] = char(kind);
    Put16(&h[4], op);
    Put32(&h[8], sequence);
    Put32(&h[12], payloadSize);
    return h;
}

std::array<char, kTrailerSize> FrameTrailer(const std::array<char, kHeaderSize>& header,
                                            std::initializer_list<std::string_view> payload,
                                            bool checksum) {
    std::array<char, kTrailerSize> t{};
    // Without a checksum the trailer is all zero but keeps its size, so the frame layout does not
    // change.
    if (checksum) {
        uint32_t crc = Crc32(header.data(), header.size());
        // Chaining the running CRC through each part gives the same value as one pass over the
        // concatenated payload.
        for (std::string_view part : payload)
            crc = Crc32(part.data(), part.size(), crc);
        Put32(t.data(), crc);
    }
    return t;
}

void AppendFrame(std::string& out, Kind kind, uint16_t op, uint32_t sequence,
                 std::string_view payload, bool checksum) {
    auto header = FrameHeader(kind, op, sequence, uint32_t(payload.size()));
    auto trailer = FrameTrailer(header, {payload}, checksum);
    out.reserve(out.size() + kHeaderSize + payload.size() + kTrailerSize);
    out.append(header.data(), header.size());
    out.append(payload);
    out.append(trailer.data(), trailer.size());
}

std::string EncodeFrame(const Frame& frame, bool checksum) {
    std::string out;
    AppendFrame(out, frame.kind, frame.op, frame.sequence, frame.payload, checksum);
    return out;
}

char* FrameDecoder::Space(size_t size) {
    // Example: a 100-byte buffer with m_start 60 and m_end 90, asked for 30 bytes, has 10 free;
    // moving the 30 unread bytes to the front leaves 70 free, so nothing is resized.
    if (m_buffer.size() - m_end < size) {
        // Move the unread rest to the front first; grow only when that is not enough.
        if (m_start > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_end - m_start);
            m_end -= m_start;
            m_start = 0;
        }
        if (m_buffer.size() - m_end < size)
            m_buffer.resize(m_end + size);
    }
    return m_buffer.data() + m_end;
}

void FrameDecoder::Feed(const void* data, size_t size) {
    std::memcpy(Space(size), data, size);
    Commit(size);
}

// Advances at least one byte when anything is buffered, so the frame that just failed is not
// matched again, then stops at the next kMagic0 byte or the end.
void FrameDecoder::Resynchronise() {
    if (m_start < m_end)
        ++m_start;
    // Skip straight to the next possible start of a frame.
    while (m_start < m_end && uint8_t(m_buffer[m_start]) != kMagic0)
        ++m_start;
}

// Nothing is consumed on NeedMore or Error: m_start stays put, so after an error Next reports the
// same error until Resynchronise moves past the byte.
FrameDecoder::Result FrameDecoder::Next(FrameView& frame) {
    size_t available = m_end - m_start;
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_start);
    // Reject a bad header as soon as its bytes are there, not after a long wait.
    if (available >= 1 && p[0] != kMagic0)
        return m_error = "bad magic", Result::Error;
    if (available >= 2 && p[1] != kMagic1)
        return m_error = "bad magic", Result::Error;
    if (available >= 3 && p[2] != kFrameVersion)
        return m_error = "unsupported frame version", Result::Error;
    // Only kinds numbered from Request to RequestNoReply inclusive pass.
    if (available >= 4 && (p[3] < uint8_t(Kind::Request) || p[3] > uint8_t(Kind::RequestNoReply)))
        return m_error = "unknown frame kind", Result::Error;
    // The reserved field must be zero: with magic, version and kind it keeps line noise on a
    // serial link from passing for a header that announces a long payload.
    if (available >= 8 && (p[6] != 0 || p[7] != 0))
        return m_error = "bad header", Result::Error;
    if (available < kHeaderSize)
        return Result::NeedMore;
    uint32_t length = GetU32(p + 12);
    // The length is bounded before total is formed, which caps how much the decoder buffers while
    // waiting for one frame.
    if (length > m_maxPayload)
        return m_error = "frame too large", Result::Error;
    size_t total = kHeaderSize + size_t(length) + kTrailerSize;
    if (available < total)
        return Result::NeedMore;
    // The trailer must equal the CRC over header and payload, the same bytes FrameTrailer hashes.
    if (m_checksum && GetU32(p + kHeaderSize + length) != Crc32(p, kHeaderSize + length))
        return m_error = "checksum mismatch", Result::Error;
    frame.kind = Kind(p[3]);
    frame.op = uint16_t(p[4] | p[5] << 8);
    frame.sequence = GetU32(p + 8);
    frame.payload = std::string_view(reinterpret_cast<const char*>(p + kHeaderSize), length);
    m_start += total;
    if (m_start == m_end)
        m_start = m_end = 0; // the bytes stay where they are until the next Feed or Space
    return Result::Frame;
}

// Copies the payload out of the buffer, so the Frame stays valid after later Feed calls, at the
// cost of a copy.
FrameDecoder::Result FrameDecoder::Next(Frame& frame) {
    FrameView view;
    Result result = Next(view);
    if (result == Result::Frame) {
        frame.kind = view.kind;
        frame.op = view.op;
        frame.sequence = view.sequence;
        frame.payload.assign(view.payload);
    }
    return result;
}

} // namespace tarvel::wire
