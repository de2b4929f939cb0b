// The controller's lock: the salt and SRP-6a verifier of the password in the state directory
// (readable by its owner only), set once and checked by an SRP exchange, so that neither the
// stored values nor anything on the wire unlocks the controller without the password. Each
// wrong password makes the next try wait longer.
#pragma once

#include "Srp.h"
#include "StateDirectory.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace rhxsimu {

class ControllerLock {
public:
    using Clock = std::chrono::steady_clock;

    explicit ControllerLock(const StateDirectory& state);

    bool Locked() const { return !m_verifier.empty(); }
    // The salt a client uses (the stored one when locked, a fresh one otherwise) and, when
    // locked, the controller's half of the client's next unlock.
    void Challenge(std::string& salt, tarvel::srp::ServerEphemeral& ephemeral);
    // Locks with the verifier a client made from its password and salt.
    int32_t Lock(const std::string& salt, const std::string& verifier);
    // Checks the client's public value and proof against ephemeral, which is used up whatever
    // the outcome; on success serverProof shows the client that this controller holds the
    // verifier. While wrong passwords make the controller wait: TVL_ERR_UNLOCK_DELAYED and the
    // seconds left in waitSeconds.
    int32_t Unlock(const std::string& clientPublic, const std::string& clientProof,
                   tarvel::srp::ServerEphemeral& ephemeral, std::string& serverProof,
                   uint32_t& waitSeconds, Clock::time_point now = Clock::now());

    // The wait after failures wrong passwords in a row.
    static std::chrono::seconds DelayAfter(int failures);

private:
    const StateDirectory& m_state;
    std::string m_salt, m_verifier;
    int m_failures = 0;
    Clock::time_point m_notBefore{};
};

} // namespace rhxsimu
