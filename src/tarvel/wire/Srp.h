// The lock's password check: SRP-6a (the 2048-bit group of RFC 5054, SHA-256) on OpenSSL's
// big numbers. The controller stores a salt and the verifier v = g^x; neither it nor anything
// that crosses the wire lets anyone unlock without the password. docs/protocol.md has the
// exchange.
#pragma once

#include <string>
#include <string_view>

namespace tarvel::srp {

constexpr size_t kSaltSize = 32;
// Numbers travel big-endian, padded to the group's size.
constexpr size_t kNumberSize = 256;

// Fresh random bytes from the system's generator.
std::string RandomBytes(size_t count);

// x: the password's private key, H(salt | stretched password), the stretch making guesses
// from a stolen verifier slow.
std::string PrivateKey(std::string_view password, std::string_view salt);
// v = g^x mod N.
std::string Verifier(std::string_view privateKey);

// The controller's side of one unlock. Start makes its ephemeral pair (b, B = kv + g^b);
// Check takes the client's A and proof M1 and, when they show the password, gives the proof
// M2 that the controller knows v.
struct ServerEphemeral {
    std::string secret, pub; // b, B
};
bool ServerStart(std::string_view verifier, ServerEphemeral& ephemeral);
bool ServerCheck(std::string_view verifier, std::string_view salt, const ServerEphemeral& ephemeral,
                 std::string_view clientPublic, std::string_view clientProof,
                 std::string& serverProof);

// The client's side: from x, the salt and B, its public A, its proof M1 and the M2 it
// expects. False when B is not acceptable (a multiple of N).
bool ClientProve(std::string_view privateKey, std::string_view salt, std::string_view serverPublic,
                 std::string& clientPublic, std::string& clientProof,
                 std::string& expectedServerProof);

} // namespace tarvel::srp
