// Command lines, message buffers and the Modbus image.
#include "ApiSupport.h"

using namespace tarvel;
using wire::Op;

namespace {

using wire::kMaxCommand;

// Shared by TVL_Execute and TVL_DirectCommand. Arguments are checked before the handle is looked
// up, so a null or over-long command gives TVL_ERR_BAD_ARGUMENT even for an unknown handle. The
// command goes out as one Bytes field, and the reply's first Bytes field is its text.
int32_t RunCommand(TVL_HANDLE handle, Op op, const char* command, uint32_t timeoutMs, char* reply,
                   uint32_t size) {
    if (command == nullptr || std::strlen(command) > kMaxCommand || reply == nullptr || size == 0)
        return TVL_ERR_BAD_ARGUMENT;
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    std::string answer;
    // answer is parsed below whatever code Call returns, since a refusal carries text too.
    int32_t code = connection->Call(op, wire::Writer().Bytes(command).Take(), answer, timeoutMs);
    wire::Reader r(answer);
    std::string text = r.Bytes();
    // A refused command still brings its error text, for the terminal to show.
    if (r.Ok())
        CopyText(text, reply, size);
    // A reply that does not parse is an error only when Call itself succeeded; otherwise Call's
    // own code is returned.
    if (code == 0 && !r.Ok())
        return TVL_ERR_BAD_REPLY;
    // The copy above has already been made. size must leave room for the terminator: with size 8,
    // a 7-character text passes and an 8-character text gives TVL_ERR_BUFFER_TOO_SMALL.
    if (code == 0 && text.size() >= size)
        return TVL_ERR_BUFFER_TOO_SMALL;
    return code;
}

// Reads one Bytes field of text into buffer. Unlike RunCommand, long text is not an error: *length
// reports what fits, as min(text size, size - 1), so size 10 with 25 characters of text gives 9.
int32_t ReadText(TVL_HANDLE handle, Op op, const std::string& payload, char* buffer, uint32_t size,
                 uint32_t* length) {
    if (buffer == nullptr || size == 0)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, op, payload, reply); code != 0)
        return code;
    wire::Reader r(reply);
    std::string text = r.Bytes();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    CopyText(text, buffer, size);
    // length is optional; a null pointer just skips the count.
    if (length != nullptr)
        *length = uint32_t(std::min<size_t>(text.size(), size - 1));
    return 0;
}

} // namespace

extern "C" {

int32_t TVL_CALL TVL_Execute(TVL_HANDLE handle, const char* command, uint32_t timeoutMs,
                             char* reply, uint32_t size) {
    return RunCommand(handle, Op::Execute, command, timeoutMs, reply, size);
}

int32_t TVL_CALL TVL_DirectCommand(TVL_HANDLE handle, const char* command, char* reply,
                                   uint32_t size) {
    auto connection = FindConnection(handle);
    // The handle is looked up twice. If it is unknown the time-out becomes 0 and RunCommand
    // returns TVL_ERR_BAD_HANDLE, unless the arguments were already refused.
    return RunCommand(handle, Op::DirectCommand, command, connection ? connection->TimeOut() : 0,
                      reply, size);
}

// Same argument limits as RunCommand, but Post is used instead of Call, so no reply is read and no
// reply buffer is needed.
int32_t TVL_CALL TVL_ExecuteNoAck(TVL_HANDLE handle, const char* command, uint32_t timeoutMs) {
    if (command == nullptr || std::strlen(command) > kMaxCommand)
        return TVL_ERR_BAD_ARGUMENT;
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    return connection->Post(Op::Execute, wire::Writer().Bytes(command).Take(), timeoutMs);
}

int32_t TVL_CALL TVL_ExecuteGetReceive(TVL_HANDLE handle, char* buffer, uint32_t size,
                                       uint32_t* length, uint32_t) {
    // The trailing reserved argument is unnamed and never sent.
    return ReadText(handle, Op::GetReceive, {}, buffer, size, length);
}

// With size 0 the request still names 0, but ReadText refuses the null size before anything is
// sent.
int32_t TVL_CALL TVL_ReadMessage(TVL_HANDLE handle, char* buffer, uint32_t size, uint32_t* length) {
    // Ask for no more than fits: the rest stays on the controller for the next read.
    return ReadText(handle, Op::ReadMessage, wire::Writer().U32(size > 0 ? size - 1 : 0).Take(),
                    buffer, size, length);
}

// The bits come packed, (count + 7) / 8 bytes, so count 10 takes 2 bytes. A reply of any other
// length gives TVL_ERR_BAD_REPLY, and bits is written only after that check.
int32_t TVL_CALL TVL_Modbus_Get0x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                  uint8_t* bits) {
    if (bits == nullptr || count == 0)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code =
            Request(handle, Op::GetBits, wire::Writer().U32(first).U32(count).Take(), reply);
        code != 0)
        return code;
    wire::Reader r(reply);
    std::string packed = r.Bytes();
    if (!r.Ok() || packed.size() != (size_t(count) + 7) / 8)
        return TVL_ERR_BAD_REPLY;
    std::memcpy(bits, packed.data(), packed.size());
    return 0;
}

int32_t TVL_CALL TVL_Modbus_Set0x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                  const uint8_t* bits) {
    if (bits == nullptr || count == 0)
        return TVL_ERR_BAD_ARGUMENT;
    // Exactly (count + 7) / 8 bytes are read from bits, so count 17 reads 3; the caller's array
    // must be at least that long.
    std::string packed(reinterpret_cast<const char*>(bits), (size_t(count) + 7) / 8);
    return Request(handle, Op::SetBits, wire::Writer().U32(first).U32(count).Bytes(packed).Take());
}

int32_t TVL_CALL TVL_Modbus_Get4x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                  uint16_t* registers) {
    if (registers == nullptr || count == 0)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code =
            Request(handle, Op::GetRegisters, wire::Writer().U32(first).U32(count).Take(), reply);
        code != 0)
        return code;
    // Written only once the whole reply has been found sound.
    if (reply.size() != size_t(count) * 2)
        return TVL_ERR_BAD_REPLY;
    wire::Reader r(reply);
    // The length check above makes every U16 read succeed, so r.Ok() need not be tested.
    for (uint16_t i = 0; i < count; ++i)
        registers[i] = r.U16();
    return 0;
}

} // extern "C"
