// CRC-32 (IEEE 802.3, reflected, as used by zip and PNG).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvel {

uint32_t Crc32(const void* data, size_t size, uint32_t previous = 0);

} // namespace tarvel
