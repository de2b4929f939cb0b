#include "ControllerLock.h"

#include "tarvel.h"

#include <algorithm>
#include <utility>

namespace rhxsimu {

namespace srp = tarvel::srp;

namespace {

// A lock file of another format (an older version's, one cut short, an empty one, or anything
// that cannot be read in its place) keeps the controller locked: its verifier cannot be
// checked, so every unlock fails until the file is removed.
constexpr char kUncheckableVerifier[] = "?";

constexpr std::chrono::seconds kLongestDelay{300};

} // namespace

ControllerLock::ControllerLock(const StateDirectory& state) : m_state(state) {
    if (auto stored = m_state.ReadLock()) {
        bool checkable =
            stored->second.size() == srp::kNumberSize && stored->first.size() == srp::kSaltSize;
        m_verifier = checkable ? stored->second : kUncheckableVerifier;
        // A client still gets a salt it can use, and then a wrong password.
        m_salt = checkable ? stored->first : std::string(srp::kSaltSize, '\0');
    }
}

std::chrono::seconds ControllerLock::DelayAfter(int failures) {
    // One mistyped password costs nothing; from the second on, 1 s doubling up to 5 minutes.
    if (failures < 2)
        return std::chrono::seconds(0);
    int doublings = std::min(failures - 2, 16);
    return std::min(std::chrono::seconds(int64_t(1) << doublings), kLongestDelay);
}

void ControllerLock::Challenge(std::string& salt, srp::ServerEphemeral& ephemeral) {
    ephemeral = {};
    if (!Locked())
        m_salt = srp::RandomBytes(srp::kSaltSize);
    else if (m_verifier.size() == srp::kNumberSize)
        srp::ServerStart(m_verifier, ephemeral);
    salt = m_salt;
}

int32_t ControllerLock::Lock(const std::string& salt, const std::string& verifier) {
    if (salt.size() != srp::kSaltSize || verifier.size() != srp::kNumberSize ||
        verifier == std::string(srp::kNumberSize, '\0'))
        return TVL_ERR_BAD_ARGUMENT;
    if (Locked())
        return TVL_ERR_ALREADY_LOCKED;
    if (!m_state.WriteLock(salt, verifier))
        return TVL_ERR_ROM_WRITE;
    m_salt = salt;
    m_verifier = verifier;
    m_failures = 0;
    return 0;
}

int32_t ControllerLock::Unlock(const std::string& clientPublic, const std::string& clientProof,
                               srp::ServerEphemeral& ephemeral, std::string& serverProof,
                               uint32_t& waitSeconds, Clock::time_point now) {
    srp::ServerEphemeral used = std::exchange(ephemeral, {}); // one try per challenge
    if (!Locked())
        return TVL_ERR_NOT_LOCKED;
    if (now < m_notBefore) {
        auto left = std::chrono::ceil<std::chrono::seconds>(m_notBefore - now);
        waitSeconds = uint32_t(std::max<int64_t>(1, left.count()));
        return TVL_ERR_UNLOCK_DELAYED;
    }
    if (used.secret.empty() ||
        !srp::ServerCheck(m_verifier, m_salt, used, clientPublic, clientProof, serverProof)) {
        ++m_failures;
        m_notBefore = now + DelayAfter(m_failures);
        return TVL_ERR_WRONG_PASSWORD;
    }
    if (!m_state.RemoveLock())
        return TVL_ERR_ROM_WRITE;
    m_verifier.clear();
    m_failures = 0;
    return 0;
}

} // namespace rhxsimu
