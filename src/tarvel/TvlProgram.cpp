// Program control and the lock.
#include "ApiSupport.h"
#include "ErrorTable.h"
#include "Srp.h"

using namespace tarvel;
using wire::Op;

extern "C" {

int32_t TVL_CALL TVL_GetState(TVL_HANDLE handle, uint8_t* state) {
    if (Missing({state}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetState, {}, reply); code != 0)
        return code;
    // The state must be exactly one byte, and a reply of any other length is refused.
    if (reply.size() != 1)
        return TVL_ERR_BAD_REPLY;
    *state = uint8_t(reply[0]);
    return 0;
}

// These calls send their operation with no payload and return Request's code as it is.
int32_t TVL_CALL TVL_Stop(TVL_HANDLE handle) {
    return Request(handle, Op::Stop);
}

int32_t TVL_CALL TVL_Pause(TVL_HANDLE handle) {
    return Request(handle, Op::Pause);
}

int32_t TVL_CALL TVL_Resume(TVL_HANDLE handle) {
    return Request(handle, Op::Resume);
}

int32_t TVL_CALL TVL_ResetController(TVL_HANDLE handle) {
    return Request(handle, Op::Reset);
}

int32_t TVL_CALL TVL_BreakClear(TVL_HANDLE handle) {
    return Request(handle, Op::BreakClear);
}

// The mode argument is not sent.
int32_t TVL_CALL TVL_RunTpkFile(TVL_HANDLE handle, uint32_t) {
    return Request(handle, Op::RunProgram);
}

} // extern "C"

namespace {

// Asks for the salt and the controller's half of an SRP exchange; the password itself never
// leaves this process, and what does cannot unlock without it.
int32_t LockExchange(TVL_HANDLE handle, const char* password, bool lock) {
    // An empty password is refused in the same way as a null one, before the handle is looked up.
    if (password == nullptr || password[0] == '\0')
        return TVL_ERR_BAD_ARGUMENT;
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    // The lock keeps the challenge and the lock or unlock call that answers it together, with no
    // other operation on this handle in between.
    std::lock_guard operation(connection->OperationLock());
    std::string reply;
    if (int32_t code = connection->Call(Op::LockChallenge, {}, reply); code != 0)
        return code;
    wire::Reader r(reply);
    uint8_t locked = r.U8();
    // The reply holds a locked flag, then a salt that must be srp::kSaltSize bytes, then the
    // controller's public value.
    std::string salt = r.Bytes(64), serverPublic = r.Bytes(1024);
    if (!r.Ok() || salt.size() != srp::kSaltSize)
        return TVL_ERR_BAD_REPLY;
    // The key derived from the password and salt serves both directions: it makes the verifier
    // when locking and the proof when unlocking.
    std::string key = srp::PrivateKey(password, salt);
    if (lock) {
        if (locked)
            return TVL_ERR_ALREADY_LOCKED;
        // Locking sends the salt and the verifier. An empty verifier is reported as
        // TVL_ERR_NO_MEMORY.
        std::string verifier = srp::Verifier(key);
        if (verifier.empty())
            return TVL_ERR_NO_MEMORY;
        return connection->Call(Op::Lock, wire::Writer().Bytes(salt).Bytes(verifier).Take(), reply);
    }
    if (!locked)
        return TVL_ERR_NOT_LOCKED;
    std::string clientPublic, proof, expected;
    if (!srp::ClientProve(key, salt, serverPublic, clientPublic, proof, expected))
        return TVL_ERR_BAD_REPLY;
    int32_t code =
        connection->Call(Op::Unlock, wire::Writer().Bytes(clientPublic).Bytes(proof).Take(), reply);
    wire::Reader answer(reply);
    // A delayed unlock's reply carries the seconds left. If that word cannot be read, the text
    // says 1 s.
    if (code == TVL_ERR_UNLOCK_DELAYED) {
        uint32_t seconds = answer.U32();
        return RecordDetail(code, "The controller is locked, try again in " +
                                      std::to_string(answer.Ok() ? seconds : 1) + " s");
    }
    if (code != 0)
        return code;
    // The controller proves it held the verifier: an impostor that merely says yes is caught.
    if (answer.Bytes(64) != expected || !answer.Ok())
        return TVL_ERR_BAD_REPLY;
    return 0;
}

} // namespace

extern "C" {

int32_t TVL_CALL TVL_Lock(TVL_HANDLE handle, const char* password) {
    return LockExchange(handle, password, true);
}

int32_t TVL_CALL TVL_UnLock(TVL_HANDLE handle, const char* password) {
    return LockExchange(handle, password, false);
}

} // extern "C"
