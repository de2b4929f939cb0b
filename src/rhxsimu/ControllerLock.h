// The controller's lock: a salted, stretched verifier of the password in the state directory,
// set once and checked by challenge and response. The password itself never gets here.
#pragma once

#include "StateDirectory.h"

#include <cstdint>
#include <string>

namespace rhxsimu {

class ControllerLock {
public:
    explicit ControllerLock(const StateDirectory& state);

    bool Locked() const { return !m_verifier.empty(); }
    // The salt a client uses (the stored one when locked, a fresh one otherwise) and a fresh
    // challenge for its next unlock.
    void Challenge(std::string& salt, std::string& challenge);
    // Locks with the verifier a client made from its password and salt (32 bytes each).
    int32_t Lock(const std::string& salt, const std::string& verifier);
    // Checks the response to challenge, which is used up whatever the outcome.
    int32_t Unlock(const std::string& response, std::string& challenge);

private:
    const StateDirectory& m_state;
    std::string m_salt, m_verifier;
};

} // namespace rhxsimu
