/*
 * Holds a project image as raw bytes and reads its fields in place. Assign adopts bytes from the
 * controller, trimmed to the header and the entries its count at offset 12 announces; the entry
 * accessors then index into that buffer, and the Get and Put helpers read and write little-endian
 * numbers.
 */
#include "project/ProjectImage.h"

#include <cstring>

ProjectImage::ProjectImage(size_t fileCount) : m_bytes(kHeaderSize + kEntrySize * fileCount, 0) {}

bool ProjectImage::Assign(const uint8_t* data, size_t size) {
    if (!data || size < kHeaderSize)
        return false;
    unsigned count = GetU16(data + 12);
    // A count of 2 needs 64 + 2 * 36 = 136 bytes; fewer fail, and any bytes beyond 136 are
    // dropped.
    if (size < kHeaderSize + kEntrySize * count)
        return false;
    m_bytes.assign(data, data + kHeaderSize + kEntrySize * count);
    return true;
}

unsigned ProjectImage::FileCount() const {
    // An image shorter than a header reports no entries.
    return m_bytes.size() >= kHeaderSize ? GetU16(m_bytes.data() + 12) : 0;
}

std::string ProjectImage::EntryName(size_t index) const {
    const char* name = reinterpret_cast<const char*>(Entry(index));
    // The name may fill all 26 bytes without a terminator; strnlen stops there. The index must be
    // below FileCount.
    return std::string(name, strnlen(name, kNameSize));
}

uint32_t ProjectImage::EntryValue(size_t index, int which) const {
    // Any which other than 0 reads offset 32.
    return GetU32(Entry(index) + (which == 0 ? 28 : 32));
}

bool ProjectImage::SameProgramAs(const ProjectImage& other) const {
    unsigned count = FileCount();
    if (count != other.FileCount())
        return false;
    // Entries are compared by position, so the same files in another order differ.
    for (unsigned i = 0; i < count; ++i) {
        if (EntryAutoRun(i) != other.EntryAutoRun(i) || EntryType(i) != other.EntryType(i) ||
            EntryValue(i, 0) != other.EntryValue(i, 0) ||
            EntryValue(i, 1) != other.EntryValue(i, 1))
            return false;
    }
    return true;
}

void ProjectImage::PutU16(uint8_t* at, unsigned value) {
    // Only the low 16 bits are stored: 0x1234 becomes the bytes 0x34, 0x12.
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void ProjectImage::PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

unsigned ProjectImage::GetU16(const uint8_t* at) {
    return static_cast<unsigned>(at[0]) | (static_cast<unsigned>(at[1]) << 8);
}

uint32_t ProjectImage::GetU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}
