// SHA-256 and HMAC-SHA-256, for the lock's password digests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvel {

using Digest = std::array<uint8_t, 32>;

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);

// The verifier a controller keeps for a lock password: the salted digest, stretched.
Digest PasswordVerifier(std::string_view password, std::string_view salt);

// What a client proves it knows the password with: HMAC of the challenge, keyed with the
// verifier.
Digest ChallengeResponse(const Digest& verifier, std::string_view challenge);

inline std::string_view AsView(const Digest& d) {
    return {reinterpret_cast<const char*>(d.data()), d.size()};
}

} // namespace tarvel
