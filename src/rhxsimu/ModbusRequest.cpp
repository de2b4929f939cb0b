/*
 * Frames and answers Modbus TCP ADUs without any I/O. RequestLength measures one request from its
 * MBAP header. Answer strips the seven-byte header, lets a Responder pick the operation by the
 * function code, and wraps the reply or exception in a header that copies transaction, protocol
 * and unit with a recomputed length. Responder reads and writes the vectors the Image refers to,
 * refuses register writes that overlap the read-only span, and sets changed when it wrote.
 */
#include "ModbusRequest.h"

#include <algorithm>

namespace rhxsimu::modbus {

namespace {

// The length field may carry this plus the unit byte, so a request is at most 6 + 254 = 260 bytes,
// kMaxAduSize.
constexpr size_t kMaxPduSize = 253;

// Quantity limits of the standard, so that every reply fits into one ADU.
constexpr uint16_t kMaxReadBits = 2000;
constexpr uint16_t kMaxReadRegisters = 125;
constexpr uint16_t kMaxWriteBits = 1968;
constexpr uint16_t kMaxWriteRegisters = 123;
constexpr uint16_t kMaxReadWriteRegisters = 121;

// Big-endian; the caller must have two bytes at at. For example, bytes 0x01 0x02 give 258.
uint16_t Be16(std::string_view s, size_t at) {
    return uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1]));
}

void PutBe16(std::string& out, uint16_t v) {
    out += char(v >> 8);
    out += char(v & 0xFF);
}

// A request's PDU read field by field; a short PDU answers as a bad value.
class Pdu {
public:
    explicit Pdu(std::string_view pdu) : m_pdu(pdu) {}
    // Checks only the total size, so each case tests once for the largest fixed offset it reads.
    bool Has(size_t bytes) const { return m_pdu.size() >= bytes; }
    uint8_t U8(size_t at) const { return uint8_t(m_pdu[at]); }
    uint16_t U16(size_t at) const { return Be16(m_pdu, at); }
    std::string_view Tail(size_t at) const { return m_pdu.substr(at); }

private:
    std::string_view m_pdu;
};

// first and count hold two 16-bit fields in 32 bits, so first + count cannot overflow. For
// example, first 10000 and count 2 are Within a size of 10002. Touches is a half-open overlap test
// against [from, to).
struct Range {
    uint32_t first, count;
    bool Within(size_t size) const { return first + count <= size; }
    bool Touches(uint32_t from, uint32_t to) const { return first < to && from < first + count; }
};

class Responder {
public:
    Responder(uint8_t function, Image& image) : m_function(function), m_image(image) {}

    std::string Run(const Pdu& pdu, bool& changed);

private:
    // An exception reply is the function code with the high bit set, then the code. For example,
    // 0x03 with a bad address gives 0x83 0x02.
    std::string Fail(uint8_t code) { return std::string{char(m_function | 0x80), char(code)}; }
    bool Writable(Range r) const {
        return r.Within(m_image.regs.size()) &&
               !r.Touches(m_image.readOnlyFirst, m_image.readOnlyEnd);
    }
    std::string ReadBits(Range r);
    std::string ReadRegisters(Range r);

    uint8_t m_function;
    Image& m_image;
};

// Coils are packed LSB first. A count of 10 gives a byte count of 2, and coil first+9 sets bit 1
// of the second data byte.
std::string Responder::ReadBits(Range r) {
    std::string out{char(m_function), char((r.count + 7) / 8)};
    out.append((r.count + 7) / 8, '\0');
    for (uint32_t i = 0; i < r.count; ++i)
        if (m_image.bits[r.first + i] != 0)
            out[2 + i / 8] = char(uint8_t(out[2 + i / 8]) | 1u << (i % 8));
    return out;
}

std::string Responder::ReadRegisters(Range r) {
    std::string out{char(m_function), char(2 * r.count)};
    for (uint32_t i = 0; i < r.count; ++i)
        PutBe16(out, m_image.regs[r.first + i]);
    return out;
}

// A short PDU or a bad quantity is reported as an illegal value before any address is checked. The
// counts must be at least 1 and at most the standard limit.
std::string Responder::Run(const Pdu& pdu, bool& changed) {
    auto quantityOk = [](uint16_t n, uint16_t most) { return n >= 1 && n <= most; };
    switch (m_function) {
    case 0x01:   // read coils
    case 0x03: { // read holding registers
        if (!pdu.Has(5))
            return Fail(kIllegalDataValue);
        Range r{pdu.U16(1), pdu.U16(3)};
        bool bits = m_function == 0x01;
        if (!quantityOk(uint16_t(r.count), bits ? kMaxReadBits : kMaxReadRegisters))
            return Fail(kIllegalDataValue);
        if (!r.Within(bits ? m_image.bits.size() : m_image.regs.size()))
            return Fail(kIllegalDataAddress);
        return bits ? ReadBits(r) : ReadRegisters(r);
    }
    // Coils have no read-only span; only registers go through Writable. The reply echoes the first
    // five PDU bytes: function, address and value.
    case 0x05: { // write one coil
        if (!pdu.Has(5))
            return Fail(kIllegalDataValue);
        uint16_t value = pdu.U16(3);
        if (value != 0xFF00 && value != 0x0000)
            return Fail(kIllegalDataValue);
        Range r{pdu.U16(1), 1};
        if (!r.Within(m_image.bits.size()))
            return Fail(kIllegalDataAddress);
        m_image.bits[r.first] = value != 0 ? 1 : 0;
        changed = true;
        return std::string(pdu.Tail(0).substr(0, 5));
    }
    case 0x06: { // write one register
        if (!pdu.Has(5))
            return Fail(kIllegalDataValue);
        Range r{pdu.U16(1), 1};
        if (!Writable(r))
            return Fail(kIllegalDataAddress);
        m_image.regs[r.first] = pdu.U16(3);
        changed = true;
        return std::string(pdu.Tail(0).substr(0, 5));
    }
    case 0x0F:   // write coils
    case 0x10: { // write registers
        if (!pdu.Has(6))
            return Fail(kIllegalDataValue);
        Range r{pdu.U16(1), pdu.U16(3)};
        bool bits = m_function == 0x0F;
        // The count is converted to bytes, for example 10 coils to 2 bytes and 3 registers to 6.
        // Both the declared byte count and the data actually present must equal it.
        size_t bytes = bits ? (r.count + 7) / 8 : 2 * r.count;
        if (!quantityOk(uint16_t(r.count), bits ? kMaxWriteBits : kMaxWriteRegisters) ||
            pdu.U8(5) != bytes || pdu.Tail(6).size() != bytes)
            return Fail(kIllegalDataValue);
        if (bits ? !r.Within(m_image.bits.size()) : !Writable(r))
            return Fail(kIllegalDataAddress);
        std::string_view data = pdu.Tail(6);
        for (uint32_t i = 0; i < r.count; ++i) {
            if (bits)
                m_image.bits[r.first + i] = (uint8_t(data[i / 8]) >> (i % 8)) & 1;
            else
                m_image.regs[r.first + i] = Be16(data, 2 * i);
        }
        changed = true;
        std::string out{char(m_function)};
        PutBe16(out, uint16_t(r.first));
        PutBe16(out, uint16_t(r.count));
        return out;
    }
    // For example, register 0x12 with AND 0xF2 and OR 0x25 becomes (0x12 & 0xF2) | (0x25 & ~0xF2)
    // = 0x12 | 0x05 = 0x17. The seven-byte request is echoed.
    case 0x16: { // mask write register
        if (!pdu.Has(7))
            return Fail(kIllegalDataValue);
        Range r{pdu.U16(1), 1};
        if (!Writable(r))
            return Fail(kIllegalDataAddress);
        uint16_t andMask = pdu.U16(3), orMask = pdu.U16(5);
        uint16_t& reg = m_image.regs[r.first];
        reg = uint16_t((reg & andMask) | (orMask & ~andMask));
        changed = true;
        return std::string(pdu.Tail(0).substr(0, 7));
    }
    // The write happens before the read, so overlapping ranges read back the new values. The read
    // range may include read-only registers; the write range may not.
    case 0x17: { // write, then read registers
        if (!pdu.Has(10))
            return Fail(kIllegalDataValue);
        Range read{pdu.U16(1), pdu.U16(3)}, write{pdu.U16(5), pdu.U16(7)};
        if (!quantityOk(uint16_t(read.count), kMaxReadRegisters) ||
            !quantityOk(uint16_t(write.count), kMaxReadWriteRegisters) ||
            pdu.U8(9) != 2 * write.count || pdu.Tail(10).size() != 2 * write.count)
            return Fail(kIllegalDataValue);
        if (!read.Within(m_image.regs.size()) || !Writable(write))
            return Fail(kIllegalDataAddress);
        std::string_view data = pdu.Tail(10);
        for (uint32_t i = 0; i < write.count; ++i)
            m_image.regs[write.first + i] = Be16(data, 2 * i);
        changed = true;
        return ReadRegisters(read);
    }
    case 0x02: // discrete inputs and input registers: the image has none of them
    case 0x04:
        return Fail(kIllegalDataAddress);
    default:
        return Fail(kIllegalFunction);
    }
}

} // namespace

// Fewer than 7 bytes give 0, except that a nonzero protocol is refused once bytes 2 and 3 are in.
// A length below 2 cannot hold the unit and a function code. For example, a length of 6 gives a
// total of 12 bytes.
int RequestLength(std::string_view bytes) {
    if (bytes.size() < kHeaderSize)
        // A protocol other than Modbus (0) is refused as soon as its bytes are in.
        return bytes.size() >= 4 && Be16(bytes, 2) != 0 ? -1 : 0;
    uint16_t length = Be16(bytes, 4); // the unit byte and the PDU
    if (Be16(bytes, 2) != 0 || length < 2 || length > kMaxPduSize + 1)
        return -1;
    size_t total = 6 + size_t(length);
    return bytes.size() >= total ? int(total) : 0;
}

// The reply length counts the unit byte: a read of 2 registers answers 6 PDU bytes, so the length
// is 7. An empty PDU gets function 0, which falls to the illegal-function exception.
std::string Answer(std::string_view request, Image& image, bool& changed) {
    changed = false;
    std::string_view pdu = request.substr(kHeaderSize);
    Responder responder(pdu.empty() ? 0 : uint8_t(pdu[0]), image);
    std::string answer = responder.Run(Pdu(pdu), changed);
    std::string out(request.substr(0, 4)); // transaction and protocol
    PutBe16(out, uint16_t(answer.size() + 1));
    out += request[6]; // unit
    return out + answer;
}

} // namespace rhxsimu::modbus
