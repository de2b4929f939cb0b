// Program control and the lock.
#include "ApiSupport.h"
#include "Sha256.h"

using namespace tarvel;
using wire::Op;

extern "C" {

int32_t TVL_CALL TVL_GetState(TVL_HANDLE handle, uint8_t* state) {
    std::string reply;
    if (int32_t code = Request(handle, Op::GetState, {}, reply); code != 0)
        return code;
    if (reply.size() != 1)
        return TVL_ERR_BAD_REPLY;
    if (state != nullptr)
        *state = uint8_t(reply[0]);
    return 0;
}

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

int32_t TVL_CALL TVL_RunTpkFile(TVL_HANDLE handle, uint32_t) {
    return Request(handle, Op::RunProgram);
}

} // extern "C"

namespace {

// Asks for the salt and a fresh challenge; the password itself never leaves this process.
int32_t LockExchange(TVL_HANDLE handle, const char* password, bool lock) {
    if (password == nullptr || password[0] == '\0')
        return TVL_ERR_BAD_ARGUMENT;
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    std::lock_guard operation(connection->OperationLock());
    std::string reply;
    if (int32_t code = connection->Call(Op::LockChallenge, {}, reply); code != 0)
        return code;
    wire::Reader r(reply);
    uint8_t locked = r.U8();
    std::string salt = r.Bytes(64), challenge = r.Bytes(64);
    if (!r.Ok() || salt.size() != 32)
        return TVL_ERR_BAD_REPLY;
    Digest verifier = PasswordVerifier(password, salt);
    if (lock) {
        if (locked)
            return TVL_ERR_ALREADY_LOCKED;
        return connection->Call(Op::Lock, wire::Writer().Bytes(salt).Bytes(AsView(verifier)).Take(),
                                reply);
    }
    if (!locked)
        return TVL_ERR_NOT_LOCKED;
    Digest response = ChallengeResponse(verifier, challenge);
    return connection->Call(Op::Unlock, wire::Writer().Bytes(AsView(response)).Take(), reply);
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
