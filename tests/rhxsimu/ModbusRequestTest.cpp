// Modbus TCP requests taken apart and answered on a small image.
#include "ModbusRequest.h"

#include <gtest/gtest.h>

using namespace rhxsimu::modbus;

namespace {

// An ADU for transaction 7, unit 1 around pdu.
std::string Adu(const std::string& pdu) {
    // MBAP header: transaction 7, protocol 0, a big-endian length that counts the unit byte plus
    // the PDU, then unit 1. A 5-byte PDU gives length 6 and a 12-byte ADU.
    std::string adu = {0, 7, 0, 0, char((pdu.size() + 1) >> 8), char((pdu.size() + 1) & 0xFF), 1};
    return adu + pdu;
}

} // namespace

TEST(ModbusRequest, LengthIsKnownOnceTheHeaderIsInAndForeignHeadersAreRefused) {
    std::string read = Adu(std::string("\x03\x00\x10\x00\x02", 5));
    // 7 header bytes plus the 5-byte PDU give 12. Bytes past that belong to the next request and
    // are not counted.
    EXPECT_EQ(RequestLength(read), 12);
    EXPECT_EQ(RequestLength(read + "\x00\x08"), 12); // the next request's first bytes
    // 0 asks for more bytes, both when the header is whole but the PDU short and when the header
    // itself is cut.
    EXPECT_EQ(RequestLength(read.substr(0, 11)), 0);
    EXPECT_EQ(RequestLength(read.substr(0, 3)), 0);
    EXPECT_EQ(RequestLength(std::string("\x00\x07\x00\x01", 4)), -1);             // not protocol 0
    EXPECT_EQ(RequestLength(std::string("\x00\x07\x00\x00\x00\x01\x01", 7)), -1); // no function
    // A length field of 0x0100 is refused at once rather than waited for.
    EXPECT_EQ(RequestLength(std::string("\x00\x07\x00\x00\x01\x00\x01", 7)), -1); // too long
}

TEST(ModbusRequest, AnswersAndExceptions) {
    struct Case {
        const char* what;
        std::string pdu, reply;
    };
    // An exception reply sets the top bit of the function code (0x03 becomes 0x83), then one code.
    // 01 is an unknown function, 02 an address outside the image or a read-only one, and 03 a bad
    // count, value or length.
    const Case cases[] = {
        {"read registers", {"\x03\x00\x02\x00\x02", 5}, {"\x03\x04\x00\x02\x00\x03", 6}},
        {"read coils", {"\x01\x00\x00\x00\x0A", 5}, {"\x01\x02\x05\x00", 4}},
        {"read past the end", {"\x03\x00\x0F\x00\x02", 5}, {"\x83\x02", 2}},
        {"read nothing", {"\x03\x00\x00\x00\x00", 5}, {"\x83\x03", 2}},
        {"short request", {"\x03\x00", 2}, {"\x83\x03", 2}},
        {"unknown function", {"\x2B\x0E\x01\x00", 4}, {"\xAB\x01", 2}},
        {"input registers", {"\x04\x00\x00\x00\x01", 5}, {"\x84\x02", 2}},
        {"coil value not on or off", {"\x05\x00\x01\x12\x34", 5}, {"\x85\x03", 2}},
        {"write register", {"\x06\x00\x01\xAB\xCD", 5}, {"\x06\x00\x01\xAB\xCD", 5}},
        {"write read-only register", {"\x06\x00\x0A\x00\x01", 5}, {"\x86\x02", 2}},
        {"write registers into read-only",
         {"\x10\x00\x09\x00\x02\x04\x00\x01\x00\x02", 10},
         {"\x90\x02", 2}},
        {"byte count that disagrees", {"\x10\x00\x00\x00\x02\x03\x00\x01\x00", 9}, {"\x90\x03", 2}},
        {"read/write into read-only",
         {"\x17\x00\x00\x00\x01\x00\x0B\x00\x01\x02\x00\x05", 12},
         {"\x97\x02", 2}},
    };
    for (const Case& c : cases) {
        // Coils 0 and 2 are on, so reading 10 coils gives a first byte of 0x05, with bit 0 as coil
        // 0.
        std::vector<uint8_t> bits = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::vector<uint16_t> regs(16);
        // Register i holds i, so reading two from address 2 answers 0x0002 and 0x0003.
        for (size_t i = 0; i < regs.size(); ++i)
            regs[i] = uint16_t(i);
        // In the cases below, a write that touches register 10 or 11 gets code 02, while register
        // 1 takes a write.
        Image image{bits, regs, 10, 12};
        bool changed = false;
        std::string request = Adu(c.pdu);
        // Each ADU must be seen as exactly one complete request before it is answered.
        ASSERT_EQ(RequestLength(request), int(request.size())) << c.what;
        EXPECT_EQ(Answer(request, image, changed), Adu(c.reply)) << c.what;
        // Register 10 keeps its value after every case, so no refused write touched it.
        EXPECT_EQ(regs[10], 10) << c.what;
    }
}
