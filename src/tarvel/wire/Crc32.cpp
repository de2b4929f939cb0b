#include "Crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TARVEL_CRC_CLMUL 1
#endif

namespace tarvel {
namespace {

constexpr uint32_t kPoly = 0xEDB88320u;

using Tables = std::array<std::array<uint32_t, 256>, 8>;

// Slicing by eight: eight table lookups per eight bytes.
constexpr Tables MakeTables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? kPoly ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr Tables kTables = MakeTables();

// c is the running register (not inverted).
uint32_t CrcTables(const uint8_t* p, size_t size, uint32_t c) {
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
    return c;
}

#ifdef TARVEL_CRC_CLMUL
#define TARVEL_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

TARVEL_CLMUL_TARGET inline __m128i Load(const uint8_t* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x times the two constants of k, lanes apart, plus the next block.
TARVEL_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Carry-less multiplication folding four 128-bit lanes at a time, then a Barrett reduction
// (the constants are powers of x modulo the reflected polynomial). x1..x4 hold the first 64
// bytes, the running register already added; p and size are the rest, a multiple of 16.
TARVEL_CLMUL_TARGET uint32_t CrcClmulLanes(__m128i x1, __m128i x2, __m128i x3, __m128i x4,
                                           const uint8_t* p, size_t size) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4); // x^(512-32), x^(512+32)
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0); // x^(128-32), x^(128+32)
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    while (size >= 64) {
        x1 = Fold(x1, k1k2, Load(p));
        x2 = Fold(x2, k1k2, Load(p + 16));
        x3 = Fold(x3, k1k2, Load(p + 32));
        x4 = Fold(x4, k1k2, Load(p + 48));
        p += 64;
        size -= 64;
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    while (size >= 16) {
        x1 = Fold(x1, k3k4, Load(p));
        p += 16;
        size -= 16;
    }
    // 128 bits to 64.
    __m128i x2r = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5, 0x00), x2r);
    // Barrett reduction to 32 bits.
    x2r = _mm_and_si128(x1, mask32);
    x2r = _mm_clmulepi64_si128(x2r, poly, 0x10);
    x2r = _mm_and_si128(x2r, mask32);
    x2r = _mm_clmulepi64_si128(x2r, poly, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

// size is at least 64 and a multiple of 16; c is the running register.
TARVEL_CLMUL_TARGET uint32_t CrcClmul(const uint8_t* p, size_t size, uint32_t c) {
    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(int(c)));
    return CrcClmulLanes(x1, Load(p + 16), Load(p + 32), Load(p + 48), p + 64, size - 64);
}

#define TARVEL_WIDE_TARGET __attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1")))

TARVEL_WIDE_TARGET inline __m512i FoldWide(__m512i x, __m512i k, __m512i next) {
    __m512i lo = _mm512_clmulepi64_epi128(x, k, 0x00);
    __m512i hi = _mm512_clmulepi64_epi128(x, k, 0x11);
    return _mm512_ternarylogic_epi64(lo, hi, next, 0x96); // lo ^ hi ^ next
}

// Sixteen lanes at a time in four 512-bit registers; the 128-bit code finishes. size is at
// least 256 and a multiple of 16.
TARVEL_WIDE_TARGET uint32_t CrcWide(const uint8_t* p, size_t size, uint32_t c) {
    const __m512i k2048 = _mm512_broadcast_i32x4(_mm_set_epi64x(0x01322d1430, 0x011542778a));
    const __m512i k512 = _mm512_broadcast_i32x4(_mm_set_epi64x(0x01c6e41596, 0x0154442bd4));
    auto* q = reinterpret_cast<const void*>(p);
    __m512i z0 =
        _mm512_xor_si512(_mm512_loadu_si512(q), _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(c))));
    __m512i z1 = _mm512_loadu_si512(p + 64), z2 = _mm512_loadu_si512(p + 128),
            z3 = _mm512_loadu_si512(p + 192);
    p += 256;
    size -= 256;
    while (size >= 256) {
        z0 = FoldWide(z0, k2048, _mm512_loadu_si512(p));
        z1 = FoldWide(z1, k2048, _mm512_loadu_si512(p + 64));
        z2 = FoldWide(z2, k2048, _mm512_loadu_si512(p + 128));
        z3 = FoldWide(z3, k2048, _mm512_loadu_si512(p + 192));
        p += 256;
        size -= 256;
    }
    z1 = FoldWide(z0, k512, z1);
    z2 = FoldWide(z1, k512, z2);
    z3 = FoldWide(z2, k512, z3);
    return CrcClmulLanes(_mm512_extracti32x4_epi32(z3, 0), _mm512_extracti32x4_epi32(z3, 1),
                         _mm512_extracti32x4_epi32(z3, 2), _mm512_extracti32x4_epi32(z3, 3), p,
                         size);
}

bool HasWide() {
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("vpclmulqdq") &&
                            __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

bool HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

// a * b modulo the polynomial, in the reflected representation.
uint32_t MultiplyModP(uint32_t a, uint32_t b) {
    uint32_t m = 1u << 31, product = 0;
    for (;;) {
        if (a & m) {
            product ^= b;
            if ((a & (m - 1)) == 0)
                break;
        }
        m >>= 1;
        b = (b & 1) ? (b >> 1) ^ kPoly : b >> 1;
    }
    return product;
}

} // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t previous) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = previous ^ 0xFFFFFFFFu;
#ifdef TARVEL_CRC_CLMUL
    if (size >= 64 && HasClmul()) {
        size_t bulk = size & ~size_t(15);
        c = bulk >= 256 && HasWide() ? CrcWide(p, bulk, c) : CrcClmul(p, bulk, c);
        p += bulk;
        size -= bulk;
    }
#endif
    return CrcTables(p, size, c) ^ 0xFFFFFFFFu;
}

uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t sizeB) {
    // Shifting crcA over sizeB zero bytes is multiplying it by x^(8 * sizeB): square-and-multiply
    // over the bits of sizeB with x^(2^k) for k = 3, 4, ...
    static const std::array<uint32_t, 64> kPowers = [] {
        std::array<uint32_t, 64> t{};
        uint32_t p = 1u << 30; // x^1
        t[0] = p;
        for (size_t k = 1; k < t.size(); ++k)
            t[k] = p = MultiplyModP(p, p);
        return t;
    }();
    uint32_t shift = 1u << 31; // x^0
    for (size_t k = 3; sizeB != 0; sizeB >>= 1, ++k)
        if (sizeB & 1)
            shift = MultiplyModP(kPowers[k % 64], shift);
    return MultiplyModP(shift, crcA) ^ crcB;
}

} // namespace tarvel
