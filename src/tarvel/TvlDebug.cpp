// Breakpoints, stepping, tasks, stack levels, locals and names.
#include "ApiSupport.h"

using namespace tarvel;
using wire::Op;

extern "C" {

// The file name must be 1 to 255 characters. The trailing enable flag is unnamed and not sent, and
// no reply is read.
int32_t TVL_CALL TVL_BreakAdd(TVL_HANDLE handle, const char* file, uint32_t line, uint32_t) {
    if (file == nullptr || file[0] == '\0' || std::strlen(file) > 255)
        return TVL_ERR_BAD_ARGUMENT;
    return Request(handle, Op::BreakAdd, wire::Writer().Bytes(file).U32(line).Take());
}

// The version is checked before anything is sent, so an older controller gets
// TVL_ERR_PROTOCOL_VERSION with no request made. A placed line of -1 is accepted, any lower value
// gives TVL_ERR_BAD_REPLY, and *placedLine is written only on success.
int32_t TVL_CALL TVL_BreakAddPlaced(TVL_HANDLE handle, const char* file, uint32_t line,
                                    int32_t* placedLine) {
    if (file == nullptr || file[0] == '\0' || std::strlen(file) > 255 || placedLine == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    if (connection->Version() < wire::kBreakPlaceVersion)
        return TVL_ERR_PROTOCOL_VERSION;
    std::string reply;
    if (int32_t code =
            connection->Call(Op::BreakAdd, wire::Writer().Bytes(file).U32(line).Take(), reply);
        code != 0)
        return code;
    wire::Reader r(reply);
    int32_t placed = r.I32();
    if (!r.Ok() || placed < -1)
        return TVL_ERR_BAD_REPLY;
    *placedLine = placed;
    return 0;
}

int32_t TVL_CALL TVL_BreakDel(TVL_HANDLE handle, const char* file, uint32_t line) {
    if (file == nullptr || file[0] == '\0' || std::strlen(file) > 255)
        return TVL_ERR_BAD_ARGUMENT;
    return Request(handle, Op::BreakDel, wire::Writer().Bytes(file).U32(line).Take());
}

int32_t TVL_CALL TVL_BreakSetCondition(TVL_HANDLE handle, const char* file, uint32_t line,
                                       const char* condition, uint32_t hitCount, char* message,
                                       uint32_t size) {
    // message is optional, but a non-null message needs a size above 0. hitCount must fit in 31
    // bits, so 0x80000000 is refused.
    if (file == nullptr || file[0] == '\0' || std::strlen(file) > 255 || condition == nullptr ||
        std::strlen(condition) > wire::kMaxBreakCondition || hitCount > 0x7fffffff ||
        (message != nullptr && size == 0))
        return TVL_ERR_BAD_ARGUMENT;
    // message is emptied before the handle and version checks, so those failures leave it empty
    // instead of holding stale text.
    CopyText({}, message, size);
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    if (connection->Version() < wire::kBreakConditionVersion)
        return TVL_ERR_PROTOCOL_VERSION;
    std::string reply;
    // The wire order is file, line, hitCount, condition, which is not the parameter order.
    int32_t code = connection->Call(
        Op::BreakCondition,
        wire::Writer().Bytes(file).U32(line).U32(hitCount).Bytes(condition).Take(), reply);
    if (code != 0) {
        // A refused condition brings the compiler's message.
        wire::Reader r(reply);
        std::string text = r.Bytes(4096);
        // The text is copied only if the reply parses; otherwise message stays empty and Call's
        // code is returned.
        if (r.Ok())
            CopyText(text, message, size);
    }
    return code;
}

int32_t TVL_CALL TVL_StepRun(TVL_HANDLE handle, uint16_t task, uint32_t mode, uint32_t,
                             uint32_t fileIndex, uint32_t line) {
    // The unnamed flag argument is not sent, and task is widened to U32 on the wire.
    return Request(handle, Op::StepRun,
                   wire::Writer().U32(task).U32(mode).U32(fileIndex).U32(line).Take());
}

int32_t TVL_CALL TVL_GetTaskState(TVL_HANDLE handle, uint32_t task, uint8_t* state,
                                  uint8_t* fileIndex, uint16_t* stackDepth, int32_t* line,
                                  char* fileName) {
    // All five outputs are required. Nothing is written until the whole reply has parsed, so after
    // TVL_ERR_BAD_REPLY the outputs keep their old values.
    if (Missing({state, fileIndex, stackDepth, line, fileName}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetTaskState, wire::Writer().U32(task).Take(), reply);
        code != 0)
        return code;
    wire::Reader r(reply);
    uint8_t s = r.U8(), f = r.U8();
    uint16_t depth = r.U16();
    int32_t l = r.I32();
    std::string name = r.Bytes(4096);
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    *state = s;
    *fileIndex = f;
    *stackDepth = depth;
    *line = l;
    // fileName is filled with TVL_NAME_SIZE as its size, so the caller's buffer must hold that
    // many bytes.
    CopyText(name, fileName, TVL_NAME_SIZE);
    return 0;
}

int32_t TVL_CALL TVL_GetTaskStackState(TVL_HANDLE handle, uint32_t task, uint32_t level,
                                       uint8_t* fileIndex, int32_t* line, char* subName) {
    if (Missing({fileIndex, line, subName}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code =
            Request(handle, Op::GetStackLevel, wire::Writer().U32(task).U32(level).Take(), reply);
        code != 0)
        return code;
    // The reply holds a U8 file index, an I32 line and then a name; the name is copied with
    // TVL_NAME_SIZE as the size of subName.
    wire::Reader r(reply);
    uint8_t f = r.U8();
    int32_t l = r.I32();
    std::string name = r.Bytes(4096);
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    *fileIndex = f;
    *line = l;
    CopyText(name, subName, TVL_NAME_SIZE);
    return 0;
}

int32_t TVL_CALL TVL_EnumLocal(TVL_HANDLE handle, uint32_t index, uint32_t task, uint32_t level,
                               uint32_t* nextIndex, double* value, char* name) {
    if (Missing({nextIndex, value, name}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::EnumLocal,
                               wire::Writer().U32(index).U32(task).U32(level).Take(), reply);
        code != 0)
        return code;
    // The reply holds the next index, the value as F64 and then a name. The outputs are written
    // only after all three have parsed, and name must hold TVL_NAME_SIZE bytes.
    wire::Reader r(reply);
    uint32_t next = r.U32();
    double v = r.F64();
    std::string n = r.Bytes(4096);
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    *nextIndex = next;
    *value = v;
    CopyText(n, name, TVL_NAME_SIZE);
    return 0;
}

int32_t TVL_CALL TVL_GetStopPauseTaskid(TVL_HANDLE handle, uint8_t* task) {
    if (Missing({task}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetStoppedTask, {}, reply); code != 0)
        return code;
    // The reply is one raw byte with no Bytes field, so any other length is refused.
    if (reply.size() != 1)
        return TVL_ERR_BAD_REPLY;
    *task = uint8_t(reply[0]);
    return 0;
}

int32_t TVL_CALL TVL_GetStringType(TVL_HANDLE handle, const char* word, uint16_t fileIndex,
                                   uint16_t* type, uint32_t* intValue, double* value) {
    // The word is checked for null before strlen is called on it.
    if (Missing({word, type, intValue, value}) || std::strlen(word) > 255)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetStringType,
                               wire::Writer().Bytes(word).U16(fileIndex).Take(), reply);
        code != 0)
        return code;
    wire::Reader r(reply);
    uint16_t t = r.U16();
    double v = r.F64();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    *type = t;
    *intValue = uint32_t(int64_t(v));
    *value = v;
    return 0;
}

int32_t TVL_CALL TVL_UpCurTvjToMem(TVL_HANDLE handle, uint8_t* buffer, uint32_t size,
                                   uint32_t* length) {
    if (buffer == nullptr || size == 0)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::UploadImage, {}, reply); code != 0)
        return code;
    wire::Reader r(reply);
    std::string image = r.Bytes();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    // The image is copied raw, with no terminator, so a buffer exactly as long as the image is
    // enough; when it is too small, buffer is left untouched.
    if (image.size() > size)
        return TVL_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, image.data(), image.size());
    if (length != nullptr)
        *length = uint32_t(image.size());
    return 0;
}

} // extern "C"
