#pragma once
// The project image handed to the controller library: a 64-byte header
// ("TVJ", version, file count, build time, controller type) and one 36-byte
// entry per file (name, type, autorun, two values the library may fill).
// Little-endian.

#include <cstdint>
#include <string>
#include <vector>

class ProjectImage {
public:
    static constexpr size_t kHeaderSize = 64;
    static constexpr size_t kEntrySize = 36;
    static constexpr size_t kNameSize = 26;

    explicit ProjectImage(size_t fileCount = 0);
    // Adopts bytes as they came from the controller; false when they do not
    // hold a whole header and the entries it announces.
    bool Assign(const uint8_t* data, size_t size);

    std::vector<uint8_t>& Bytes() { return m_bytes; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    unsigned FileCount() const;
    uint8_t* Entry(size_t index) { return m_bytes.data() + kHeaderSize + kEntrySize * index; }
    const uint8_t* Entry(size_t index) const {
        return m_bytes.data() + kHeaderSize + kEntrySize * index;
    }
    std::string EntryName(size_t index) const;
    int EntryType(size_t index) const { return Entry(index)[26]; }
    int EntryAutoRun(size_t index) const { return static_cast<int8_t>(Entry(index)[27]); }
    uint32_t EntryValue(size_t index, int which) const; // which: 0 = offset 28, 1 = offset 32

    // Entries agree in autorun, type and both values; names are not compared.
    bool SameProgramAs(const ProjectImage& other) const;

    static void PutU16(uint8_t* at, unsigned value);
    static void PutU32(uint8_t* at, uint32_t value);
    static unsigned GetU16(const uint8_t* at);
    static uint32_t GetU32(const uint8_t* at);

private:
    std::vector<uint8_t> m_bytes;
};
