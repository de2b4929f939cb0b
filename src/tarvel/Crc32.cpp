/*
 * Computes the reflected CRC-32 eight input bytes per step, using eight lookup tables built at
 * compile time, then handles the last zero to seven bytes one at a time with the first table.
 * Passing an earlier result as previous continues a checksum over further buffers, because the
 * running value is inverted on entry and inverted again on exit.
 */
#include "Crc32.h"

#include <array>
#include <cstring>

namespace tarvel {
namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

// Slicing by eight: eight table lookups per eight bytes.
constexpr Tables MakeTables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Table s maps a byte to its effect after s further zero bytes, so eight independent lookups
    // cover one 8-byte step.
    for (uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr Tables kTables = MakeTables();

} // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t previous) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = previous ^ 0xFFFFFFFFu;
    while (size >= 8) {
        uint32_t lo =
            uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        uint32_t hi =
            uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        lo ^= c;
        c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
            kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
            kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    while (size-- > 0)
        c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace tarvel
