// Framing of protocol messages: encoding and an incremental, bounds-checked decoder.
#pragma once

#include "Protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvel::wire {

struct Frame {
    Kind kind = Kind::Request;
    uint16_t op = 0;
    uint32_t sequence = 0;
    std::string payload;
};

std::string EncodeFrame(const Frame& frame);

// Collects bytes from a stream and cuts them into frames. A damaged frame (wrong magic or
// version, unknown kind, oversize length, wrong checksum) is an error: a stream link drops the
// connection; a serial link calls Resynchronise and goes on.
class FrameDecoder {
public:
    enum class Result { NeedMore, Frame, Error };

    explicit FrameDecoder(uint32_t maxPayload = kMaxPayload) : m_maxPayload(maxPayload) {}

    void Feed(const void* data, size_t size);
    Result Next(Frame& frame);
    // Drops the first buffered byte so that the search for the next frame starts after it.
    void Resynchronise();
    const std::string& LastError() const { return m_error; }
    size_t Buffered() const { return m_buffer.size() - m_start; }

private:
    std::string m_buffer;
    size_t m_start = 0;
    uint32_t m_maxPayload;
    std::string m_error;
};

} // namespace tarvel::wire
