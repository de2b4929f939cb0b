// CRC-32 (IEEE 802.3, reflected, as used by zip and PNG).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvel {

uint32_t Crc32(const void* data, size_t size, uint32_t previous = 0);

// The CRC-32 of A followed by B from crcA, crcB and the length of B, without the bytes: lets a
// pack's data checksum be built from its files' checksums in one pass over the bytes.
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t sizeB);

} // namespace tarvel
