// SHA-256 and HMAC-SHA-256, for the lock's password digests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvel {

using Digest = std::array<uint8_t, 32>;

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);

// A lock password's salted digest, stretched so that guessing passwords is slow.
Digest StretchedPassword(std::string_view password, std::string_view salt);

inline std::string_view AsView(const Digest& d) {
    return {reinterpret_cast<const char*>(d.data()), d.size()};
}

} // namespace tarvel
