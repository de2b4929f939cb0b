/*
 * Both sides of an SRP-6a unlock over a fixed 2048-bit group with SHA-256, on OpenSSL big numbers
 * held in unique_ptrs that clear them when freed. N, g and k are built once, on first use, by
 * TheGroup and shared by every call. PrivateKey and Verifier turn a password into x and v. In an
 * unlock the controller calls ServerStart for b and B, the client answers from B with ClientProve,
 * and ServerCheck tests A and M1 and gives M2 for the client to compare. Numbers pass between the
 * sides as big-endian strings padded to kNumberSize bytes.
 */
#include "Srp.h"

#include "Sha256.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace tarvel::srp {

namespace {

// RFC 5054, appendix A: the 2048-bit group, generator 2.
constexpr char kGroupN[] = "AC6BDB41324A9A9BF166DE5E1389582FAF72B6651987EE07FC3192943DB56050"
                           "A37329CBB4A099ED8193E0757767A13DD52312AB4B03310DCD7F48A9DA04FD50"
                           "E8083969EDB767B0CF6095179A163AB3661A05FBD5FAAAE82918A9962F0B93B8"
                           "55F97993EC975EEAA80D740ADBF4FF747359D041D5C33EA71D281E446B14773B"
                           "CA97B43A23FB801676BD207A436C6481F1D2B9078717461A5B9D32E688F87748"
                           "544523B524B0D57D5EA77A2775D2ECFA032CFBDBF52FB3786160279004E57AE6"
                           "AF874E7303CE53299CCC041C7BC308D82A5698F3A8D0C38271AE35F8E9DBFBB6"
                           "94B5C803D89F7AE435DE236D525F54759B65E372FCD68EF20FA7111F9E4AFF73";
constexpr unsigned long kGroupG = 2;
// The lock has no user names: one identity for every controller.
constexpr char kIdentity[] = "rhx-lock";

// BN_clear_free wipes the number's memory before freeing it, so secret exponents and keys do not
// stay in freed memory.
struct BnFree {
    void operator()(BIGNUM* n) const { BN_clear_free(n); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// BN_new may give null; callers test every Bn before using it.
Bn NewBn() {
    return Bn(BN_new());
}

// Reads the bytes as an unsigned big-endian number. The result is null when allocation fails.
Bn FromBytes(std::string_view bytes) {
    return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                        nullptr));
}

// BN_bn2binpad left-pads with zeros to 256 bytes, so g = 2 becomes 255 zero bytes and then 0x02.
// It returns -1 when the number needs more than 256 bytes, which gives an empty string.
std::string ToBytes(const BIGNUM* n) {
    std::string out(kNumberSize, '\0');
    if (BN_bn2binpad(n, reinterpret_cast<unsigned char*>(out.data()), int(out.size())) < 0)
        return {};
    return out;
}

// The 32-byte binary digest, not hex.
std::string Hash(std::string_view bytes) {
    return std::string(AsView(Sha256(bytes)));
}

// N, g and k = H(N | PAD(g)), made once.
struct Group {
    Bn n, g, k;
    // BN_hex2bn allocates the number into raw because raw starts null. k hashes PAD(N) and PAD(g),
    // 512 bytes in all.
    Group() {
        BIGNUM* raw = nullptr;
        BN_hex2bn(&raw, kGroupN);
        n.reset(raw);
        g = NewBn();
        BN_set_word(g.get(), kGroupG);
        k = FromBytes(Hash(ToBytes(n.get()) + ToBytes(g.get())));
    }
};

// A function-local static, initialised once even with concurrent first calls.
const Group& TheGroup() {
    static const Group group;
    return group;
}

// A number the other side sent: exactly kNumberSize bytes and not 0 mod N.
Bn Acceptable(std::string_view bytes, BN_CTX* ctx) {
    // The size is checked first, so a number of any other length is refused before any arithmetic.
    if (bytes.size() != kNumberSize)
        return nullptr;
    // rest is n mod N. A failed allocation or BN_mod also refuses the number. An A that is 0 mod N
    // would make the server's S = (A·v^u)^b zero whatever the password.
    Bn n = FromBytes(bytes), rest = NewBn();
    if (!n || !rest || !BN_mod(rest.get(), n.get(), TheGroup().n.get(), ctx) ||
        BN_is_zero(rest.get()))
        return nullptr;
    return n;
}

// M1 = H(H(N) xor H(g) | H(I) | s | A | B | K).
std::string ClientProof(std::string_view salt, std::string_view a, std::string_view b,
                        std::string_view key) {
    const Group& group = TheGroup();
    // H(N) xor H(g), byte by byte; both are 32-byte digests.
    std::string hn = Hash(ToBytes(group.n.get())), hg = Hash(ToBytes(group.g.get()));
    for (size_t i = 0; i < hn.size(); ++i)
        hn[i] = char(hn[i] ^ hg[i]);
    // a, b and key are the padded A and B and K = H(S).
    return Hash(hn + Hash(kIdentity) + std::string(salt) + std::string(a) + std::string(b) +
                std::string(key));
}

// M2 = H(A | M1 | K).
std::string ServerProof(std::string_view a, std::string_view m1, std::string_view key) {
    return Hash(std::string(a) + std::string(m1) + std::string(key));
}

// u = H(PAD(A) | PAD(B)).
Bn Scrambler(std::string_view a, std::string_view b) {
    // Callers pass A and B already 256 bytes long, so this concatenation is PAD(A) | PAD(B).
    return FromBytes(Hash(std::string(a) + std::string(b)));
}

} // namespace

std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    // RAND_bytes returns 1 on success. Any other result gives an empty string, which ServerStart
    // and ClientProve treat as failure.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(count)) != 1)
        return {};
    return out;
}

// The stretched password is salted too, and the salt is hashed in again in front of it.
std::string PrivateKey(std::string_view password, std::string_view salt) {
    return Hash(std::string(salt) + std::string(AsView(StretchedPassword(password, salt))));
}

// Gives v padded to 256 bytes, or an empty string when allocation or the exponentiation fails.
std::string Verifier(std::string_view privateKey) {
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    Bn x = FromBytes(privateKey), v = NewBn();
    if (!ctx || !x || !v ||
        !BN_mod_exp(v.get(), TheGroup().g.get(), x.get(), TheGroup().n.get(), ctx.get()))
        return {};
    return ToBytes(v.get());
}

// b is 32 random bytes and B = (k·v + g^b) mod N. On false, ephemeral has no usable pub.
bool ServerStart(std::string_view verifier, ServerEphemeral& ephemeral) {
    const Group& group = TheGroup();
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    std::string secret = RandomBytes(32);
    Bn b = FromBytes(secret), v = FromBytes(verifier), gb = NewBn(), kv = NewBn(), pub = NewBn();
    if (!ctx || secret.empty() || !b || !v || !gb || !kv || !pub ||
        !BN_mod_exp(gb.get(), group.g.get(), b.get(), group.n.get(), ctx.get()) ||
        !BN_mod_mul(kv.get(), group.k.get(), v.get(), group.n.get(), ctx.get()) ||
        !BN_mod_add(pub.get(), kv.get(), gb.get(), group.n.get(), ctx.get()))
        return false;
    ephemeral.secret = std::move(secret);
    ephemeral.pub = ToBytes(pub.get());
    return !ephemeral.pub.empty();
}

bool ServerCheck(std::string_view verifier, std::string_view salt, const ServerEphemeral& ephemeral,
                 std::string_view clientPublic, std::string_view clientProof,
                 std::string& serverProof) {
    const Group& group = TheGroup();
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    // An empty secret means ServerStart did not succeed for this ephemeral.
    if (!ctx || ephemeral.secret.empty())
        return false;
    Bn a = Acceptable(clientPublic, ctx.get());
    if (!a)
        return false;
    // S = (A * v^u)^b mod N
    Bn u = Scrambler(clientPublic, ephemeral.pub), v = FromBytes(verifier),
       b = FromBytes(ephemeral.secret), vu = NewBn(), avu = NewBn(), s = NewBn();
    // u = 0 is refused: v^0 = 1 would leave S = A^b, which no longer depends on the verifier.
    if (!u || BN_is_zero(u.get()) || !v || !b || !vu || !avu || !s ||
        !BN_mod_exp(vu.get(), v.get(), u.get(), group.n.get(), ctx.get()) ||
        !BN_mod_mul(avu.get(), a.get(), vu.get(), group.n.get(), ctx.get()) ||
        !BN_mod_exp(s.get(), avu.get(), b.get(), group.n.get(), ctx.get()))
        return false;
    // K = H(PAD(S)).
    std::string key = Hash(ToBytes(s.get()));
    std::string expected = ClientProof(salt, clientPublic, ephemeral.pub, key);
    // The lengths are compared first because CRYPTO_memcmp reads expected.size() bytes from both.
    // Its time does not depend on where the proofs differ.
    if (clientProof.size() != expected.size() ||
        CRYPTO_memcmp(expected.data(), clientProof.data(), expected.size()) != 0)
        return false;
    // expected equals the client's M1 here, so M2 is built from the proof the client sent.
    serverProof = ServerProof(clientPublic, expected, key);
    return true;
}

bool ClientProve(std::string_view privateKey, std::string_view salt, std::string_view serverPublic,
                 std::string& clientPublic, std::string& clientProof,
                 std::string& expectedServerProof) {
    const Group& group = TheGroup();
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    if (!ctx)
        return false;
    Bn bPub = Acceptable(serverPublic, ctx.get());
    std::string secret = RandomBytes(32);
    Bn a = FromBytes(secret), aPub = NewBn();
    if (!bPub || secret.empty() || !a || !aPub ||
        !BN_mod_exp(aPub.get(), group.g.get(), a.get(), group.n.get(), ctx.get()))
        return false;
    // A = g^a mod N, padded, and used as given in u and M1.
    clientPublic = ToBytes(aPub.get());
    // S = (B - k * g^x)^(a + u * x) mod N
    Bn u = Scrambler(clientPublic, serverPublic), x = FromBytes(privateKey), gx = NewBn(),
       kgx = NewBn(), base = NewBn(), ux = NewBn(), exponent = NewBn(), s = NewBn();
    // B − k·g^x is reduced mod N. The exponent a + u·x is formed with plain BN_mul and BN_add,
    // unreduced, and BN_mod_exp takes it at full size.
    if (!u || BN_is_zero(u.get()) || !x || !gx || !kgx || !base || !ux || !exponent || !s ||
        !BN_mod_exp(gx.get(), group.g.get(), x.get(), group.n.get(), ctx.get()) ||
        !BN_mod_mul(kgx.get(), group.k.get(), gx.get(), group.n.get(), ctx.get()) ||
        !BN_mod_sub(base.get(), bPub.get(), kgx.get(), group.n.get(), ctx.get()) ||
        !BN_mul(ux.get(), u.get(), x.get(), ctx.get()) ||
        !BN_add(exponent.get(), a.get(), ux.get()) ||
        !BN_mod_exp(s.get(), base.get(), exponent.get(), group.n.get(), ctx.get()))
        return false;
    std::string key = Hash(ToBytes(s.get()));
    clientProof = ClientProof(salt, clientPublic, serverPublic, key);
    // The client keeps M2 to compare with the proof the controller returns; a match shows the
    // controller holds v.
    expectedServerProof = ServerProof(clientPublic, clientProof, key);
    return true;
}

} // namespace tarvel::srp
