#include "ControllerLock.h"

#include "Sha256.h"
#include "tarvel.h"

#include <cstring>
#include <random>

namespace rhxsimu {
namespace {

constexpr size_t kSize = 32;

std::string RandomBytes(size_t n) {
    std::random_device rd;
    std::string out(n, '\0');
    for (char& c : out)
        c = char(rd() & 0xFF);
    return out;
}

} // namespace

ControllerLock::ControllerLock(const StateDirectory& state) : m_state(state) {
    if (auto stored = m_state.ReadLock()) {
        m_salt = stored->first;
        m_verifier = stored->second;
    }
}

void ControllerLock::Challenge(std::string& salt, std::string& challenge) {
    if (!Locked())
        m_salt = RandomBytes(kSize);
    salt = m_salt;
    challenge = RandomBytes(kSize);
}

int32_t ControllerLock::Lock(const std::string& salt, const std::string& verifier) {
    if (salt.size() != kSize || verifier.size() != kSize)
        return TVL_ERR_BAD_ARGUMENT;
    if (Locked())
        return TVL_ERR_ALREADY_LOCKED;
    if (!m_state.WriteLock(salt, verifier))
        return TVL_ERR_ROM_WRITE;
    m_salt = salt;
    m_verifier = verifier;
    return 0;
}

int32_t ControllerLock::Unlock(const std::string& response, std::string& challenge) {
    std::string used = std::move(challenge); // one try per challenge
    challenge.clear();
    if (response.size() != kSize)
        return TVL_ERR_BAD_ARGUMENT;
    if (!Locked())
        return TVL_ERR_NOT_LOCKED;
    if (used.empty())
        return TVL_ERR_WRONG_PASSWORD;
    tarvel::Digest stored;
    std::memcpy(stored.data(), m_verifier.data(), kSize);
    tarvel::Digest expected = tarvel::ChallengeResponse(stored, used);
    // Compared without an early exit.
    uint8_t diff = 0;
    for (size_t i = 0; i < kSize; ++i)
        diff |= uint8_t(expected[i] ^ uint8_t(response[i]));
    if (diff != 0)
        return TVL_ERR_WRONG_PASSWORD;
    if (!m_state.RemoveLock())
        return TVL_ERR_ROM_WRITE;
    m_verifier.clear();
    return 0;
}

} // namespace rhxsimu
