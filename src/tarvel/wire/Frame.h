// Framing of protocol messages: encoding and an incremental, bounds-checked decoder.
#pragma once

#include "Protocol.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::wire {

struct Frame {
    Kind kind = Kind::Request;
    uint16_t op = 0;
    uint32_t sequence = 0;
    std::string payload;
};

// A decoded frame whose payload points into the decoder's buffer.
struct FrameView {
    Kind kind = Kind::Request;
    uint16_t op = 0;
    uint32_t sequence = 0;
    std::string_view payload;
};

// The 16 header bytes of a frame with a payload of payloadSize bytes.
std::array<char, kHeaderSize> FrameHeader(Kind kind, uint16_t op, uint32_t sequence,
                                          uint32_t payloadSize);
// The trailer after header and payload: their CRC-32, or zero on a link that goes without.
std::array<char, kTrailerSize> FrameTrailer(const std::array<char, kHeaderSize>& header,
                                            std::initializer_list<std::string_view> payload,
                                            bool checksum);
std::string EncodeFrame(const Frame& frame, bool checksum = true);
// Encodes a frame at the end of out, after frames already there.
void AppendFrame(std::string& out, Kind kind, uint16_t op, uint32_t sequence,
                 std::string_view payload, bool checksum = true);

// Collects bytes from a stream and cuts them into frames. A damaged frame (wrong magic or
// version, unknown kind, oversize length, wrong checksum) is an error: a stream link drops the
// connection; a serial link calls Resynchronise and goes on.
class FrameDecoder {
public:
    enum class Result { NeedMore, Frame, Error };

    explicit FrameDecoder(uint32_t maxPayload = kMaxPayload) : m_maxPayload(maxPayload) {}

    void Feed(const void* data, size_t size);
    // Room for at least size bytes, to read into directly; Commit tells how many arrived.
    char* Space(size_t size);
    void Commit(size_t size) { m_end += size; }

    Result Next(Frame& frame);
    // The payload stays valid until the next Feed or Space.
    Result Next(FrameView& frame);
    // Drops the first buffered byte so that the search for the next frame starts after it.
    void Resynchronise();
    // Off: the trailer is not checked (a link whose transport checks the bytes itself).
    void SetChecksum(bool on) { m_checksum = on; }
    const std::string& LastError() const { return m_error; }
    size_t Buffered() const { return m_end - m_start; }

private:
    std::vector<char> m_buffer;
    size_t m_start = 0, m_end = 0;
    uint32_t m_maxPayload;
    bool m_checksum = true;
    std::string m_error;
};

} // namespace tarvel::wire
