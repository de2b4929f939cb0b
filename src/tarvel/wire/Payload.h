// Little-endian payload writing and bounds-checked reading.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tarvel::wire {

class Writer {
public:
    Writer& U8(uint8_t v) { return Raw(&v, 1); }
    Writer& U16(uint16_t v) { return Le(v, 2); }
    Writer& U32(uint32_t v) { return Le(v, 4); }
    Writer& I32(int32_t v) { return Le(uint32_t(v), 4); }
    Writer& U64(uint64_t v) { return Le(v, 8); }
    Writer& F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return Le(bits, 8);
    }
    // A text or blob: u32 length, then the bytes.
    Writer& Bytes(std::string_view v) {
        U32(uint32_t(v.size()));
        m_out.append(v);
        return *this;
    }
    Writer& Raw(const void* p, size_t n) {
        m_out.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string Take() { return std::move(m_out); }
    const std::string& Data() const { return m_out; }

private:
    Writer& Le(uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            m_out.push_back(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string m_out;
};

// Reads what a Writer wrote. Reading past the end sets a failure flag and yields zeros, so a
// decoder reads everything and checks Ok() once.
class Reader {
public:
    explicit Reader(std::string_view data) : m_data(data) {}

    uint8_t U8() { return uint8_t(Le(1)); }
    uint16_t U16() { return uint16_t(Le(2)); }
    uint32_t U32() { return uint32_t(Le(4)); }
    int32_t I32() { return int32_t(uint32_t(Le(4))); }
    uint64_t U64() { return Le(8); }
    double F64() {
        uint64_t bits = Le(8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    std::string Bytes(size_t limit = SIZE_MAX) { return std::string(View(limit)); }
    // A text or blob without a copy: valid as long as the data read.
    std::string_view View(size_t limit = SIZE_MAX) {
        uint32_t n = U32();
        if (!m_ok || n > m_data.size() - m_pos || n > limit) {
            m_ok = false;
            return {};
        }
        std::string_view out = m_data.substr(m_pos, n);
        m_pos += n;
        return out;
    }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_data.size(); }

private:
    uint64_t Le(int n) {
        if (!m_ok || m_data.size() - m_pos < size_t(n)) {
            m_ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint64_t(uint8_t(m_data[m_pos + i])) << (8 * i);
        m_pos += n;
        return v;
    }
    std::string_view m_data;
    size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace tarvel::wire
