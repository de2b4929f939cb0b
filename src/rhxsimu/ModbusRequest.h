// Modbus TCP requests as the simulator serves them: finding one request (an ADU) in the bytes
// a client sent, and answering it on a copy of the controller's image. No sockets here, so
// that every byte a client may send can be tried on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rhxsimu::modbus {

// MBAP header (transaction, protocol, length, unit) and the largest request.
constexpr size_t kHeaderSize = 7;
constexpr size_t kMaxAduSize = 260;

// The exception codes this server answers with.
enum Exception : uint8_t {
    kIllegalFunction = 0x01,
    kIllegalDataAddress = 0x02,
    kIllegalDataValue = 0x03,
};

// The length of the request at the front of bytes: 0 while more bytes are needed, -1 when
// they cannot begin a Modbus TCP request (the connection is then of no use).
int RequestLength(std::string_view bytes);

// The 0x bits (one byte per bit) and 4x registers a request works on, and the registers no
// client may write.
struct Image {
    std::vector<uint8_t>& bits;
    std::vector<uint16_t>& regs;
    uint32_t readOnlyFirst = 0, readOnlyEnd = 0;
};

// Answers one whole request (as RequestLength measured it) with the reply to send; changed
// is set when the request wrote to image.
std::string Answer(std::string_view request, Image& image, bool& changed);

} // namespace rhxsimu::modbus
