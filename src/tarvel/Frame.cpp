/*
 * Encodes frames and cuts a received byte stream back into them. A frame is a little-endian header
 * (magic bytes, frame version, kind, op, a zero reserved field, sequence and payload length), then
 * the payload, then a CRC-32 over both. The decoder keeps unconsumed bytes in one buffer with a
 * start offset. Feed appends, and Next returns one frame, asks for more bytes, or reports an error
 * without consuming anything.
 */
#include "Frame.h"

#include "Crc32.h"

namespace tarvel::wire {
namespace {

void PutU16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

std::string EncodeFrame(const Frame& frame) {
    std::string out;
    out.reserve(kHeaderSize + frame.payload.size() + kTrailerSize);
    out.push_back(char(kMagic0));
    out.push_back(char(kMagic1));
    out.push_back(char(kFrameVersion));
    out.push_back(char(frame.kind));
    PutU16(out, frame.op);
    PutU16(out, 0);
    PutU32(out, frame.sequence);
    PutU32(out, uint32_t(frame.payload.size()));
    out += frame.payload;
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

void FrameDecoder::Feed(const void* data, size_t size) {
    // Consumed bytes are erased only once they make up at least half the buffer, so a run of small
    // frames does not shift it each time. Example: a start of 600 in a 1000-byte buffer is erased
    // before appending.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(static_cast<const char*>(data), size);
}

// Moves past at least one byte when any is buffered, then on to the next byte equal to the first
// magic byte, or to the end.
void FrameDecoder::Resynchronise() {
    if (m_start < m_buffer.size())
        ++m_start;
    // Skip straight to the next possible start of a frame.
    while (m_start < m_buffer.size() && uint8_t(m_buffer[m_start]) != kMagic0)
        ++m_start;
}

FrameDecoder::Result FrameDecoder::Next(Frame& frame) {
    size_t available = m_buffer.size() - m_start;
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_start);
    // Reject a bad header as soon as its bytes are there, not after a long wait.
    if (available >= 1 && p[0] != kMagic0)
        return m_error = "bad magic", Result::Error;
    if (available >= 2 && p[1] != kMagic1)
        return m_error = "bad magic", Result::Error;
    if (available >= 3 && p[2] != kFrameVersion)
        return m_error = "unsupported frame version", Result::Error;
    if (available >= 4 && (p[3] < uint8_t(Kind::Request) || p[3] > uint8_t(Kind::RequestNoReply)))
        return m_error = "unknown frame kind", Result::Error;
    // The reserved field must be zero: with magic, version and kind it keeps line noise on a
    // serial link from passing for a header that announces a long payload.
    if (available >= 8 && (p[6] != 0 || p[7] != 0))
        return m_error = "bad header", Result::Error;
    if (available < kHeaderSize)
        return Result::NeedMore;
    // The length is bounded before the total is computed, so an oversize frame fails without its
    // payload ever being waited for.
    uint32_t length = GetU32(p + 12);
    if (length > m_maxPayload)
        return m_error = "frame too large", Result::Error;
    size_t total = kHeaderSize + size_t(length) + kTrailerSize;
    if (available < total)
        return Result::NeedMore;
    uint32_t crc = GetU32(p + kHeaderSize + length);
    if (crc != Crc32(p, kHeaderSize + length))
        return m_error = "checksum mismatch", Result::Error;
    frame.kind = Kind(p[3]);
    frame.op = uint16_t(p[4] | p[5] << 8);
    frame.sequence = GetU32(p + 8);
    frame.payload.assign(reinterpret_cast<const char*>(p + kHeaderSize), length);
    m_start += total;
    // An emptied buffer is reset at once, leaving Feed nothing to erase.
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return Result::Frame;
}

} // namespace tarvel::wire
