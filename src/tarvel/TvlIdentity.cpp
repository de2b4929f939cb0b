// What the controller is: specification, versions, identity, axes and IO cards; its errors.
#include "ApiSupport.h"
#include "ErrorTable.h"

using namespace tarvel;
using wire::Op;

extern "C" {

// The reply must be exactly the size of the packed record, and it is copied byte for byte, so its
// little-endian fields land at their fixed offsets. A reply of any other length gives
// TVL_ERR_BAD_REPLY and leaves specRecord untouched.
int32_t TVL_CALL TVL_GetSysSpecification(TVL_HANDLE handle, TVL_SYS_SPECIFICATION* specRecord) {
    if (specRecord == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetSpecification, {}, reply); code != 0)
        return code;
    if (reply.size() != sizeof *specRecord)
        return TVL_ERR_BAD_REPLY;
    std::memcpy(specRecord, reply.data(), sizeof *specRecord);
    return 0;
}

int32_t TVL_CALL TVL_GetSoftVersion(TVL_HANDLE handle, float* version, char* typeText,
                                    uint32_t* date) {
    if (Missing({version, typeText, date}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetVersion, {}, reply); code != 0)
        return code;
    // The reply holds a 32-bit word with the version's float bits, then a text of at most 4096
    // bytes, then the date word. Nothing is written unless the reader got all three.
    wire::Reader r(reply);
    uint32_t bits = r.U32();
    std::string type = r.Bytes(4096);
    uint32_t d = r.U32();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    // The float arrives as its raw bits, and memcpy puts them into the float without any numeric
    // conversion.
    std::memcpy(version, &bits, 4);
    // The text is cut to fit the caller's TVL_TYPE_TEXT_SIZE-byte buffer.
    CopyText(type, typeText, TVL_TYPE_TEXT_SIZE);
    *date = d;
    return 0;
}

int32_t TVL_CALL TVL_GetHardId(TVL_HANDLE handle, uint32_t* hardId) {
    if (Missing({hardId}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetHardId, {}, reply); code != 0)
        return code;
    wire::Reader r(reply);
    uint32_t id = r.U32();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    *hardId = id;
    return 0;
}

int32_t TVL_CALL TVL_GetControllerIDDate(TVL_HANDLE handle, uint32_t* controllerId, uint32_t* year,
                                         uint32_t* month, uint32_t* day, uint32_t* reserved) {
    if (Missing({controllerId}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetIdDate, {}, reply); code != 0)
        return code;
    wire::Reader r(reply);
    // The four words come in a fixed order: id, year, month and day. One Ok check covers all of
    // them, so a short reply writes none.
    uint32_t id = r.U32(), y = r.U32(), m = r.U32(), d = r.U32();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    // Only controllerId is required. The other outputs are written only when they are not null,
    // and reserved always gets 0 rather than anything from the reply.
    for (auto [out, value] :
         {std::pair{controllerId, id}, {year, y}, {month, m}, {day, d}, {reserved, 0u}})
        if (out != nullptr)
            *out = value;
    return 0;
}

int32_t TVL_CALL TVL_GetCurIpAddr(TVL_HANDLE handle, char* text) {
    if (text == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t code = Request(handle, Op::GetIpAddress, {}, reply); code != 0)
        return code;
    wire::Reader r(reply);
    std::string ip = r.Bytes(4096);
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    CopyText(ip, text, TVL_IP_TEXT_SIZE);
    return 0;
}

int32_t TVL_CALL TVL_GetAxisFeatures(TVL_HANDLE handle, uint32_t axis, uint32_t* bits) {
    if (Missing({bits}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    // The axis number goes out as one 32-bit word, and the reply is one 32-bit mask of TVL_AXIS_*
    // bits.
    if (int32_t code = Request(handle, Op::GetAxisFeatures, wire::Writer().U32(axis).Take(), reply);
        code != 0)
        return code;
    wire::Reader r(reply);
    uint32_t b = r.U32();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    *bits = b;
    return 0;
}

int32_t TVL_CALL TVL_EnumChildCard(TVL_HANDLE handle, uint16_t previous, TVL_CHILD_CARD* card) {
    if (card == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    // previous goes out as a 16-bit CAN id, and TVL_ENUM_FIRST_CARD starts the list. The end of
    // the list arrives as a non-zero code from Request, not as an empty card.
    if (int32_t code = Request(handle, Op::EnumCard, wire::Writer().U16(previous).Take(), reply);
        code != 0)
        return code;
    if (reply.size() != sizeof *card)
        return TVL_ERR_BAD_REPLY;
    std::memcpy(card, reply.data(), sizeof *card);
    return 0;
}

uint8_t TVL_CALL TVL_GetAxises(TVL_HANDLE handle) {
    std::string reply;
    // The call returns a count, not a code, so any failure reads as 0 axes. That covers a bad
    // handle, a time-out, or a reply that is not exactly one byte.
    if (Request(handle, Op::GetAxes, {}, reply) != 0 || reply.size() != 1)
        return 0;
    // The cast through uint8_t keeps a count above 127 from being sign-extended from char.
    return uint8_t(reply[0]);
}

int32_t TVL_CALL TVL_GetError(TVL_HANDLE handle, int32_t* code) {
    if (Missing({code}))
        return TVL_ERR_BAD_ARGUMENT;
    std::string reply;
    if (int32_t result = Request(handle, Op::GetError, {}, reply); result != 0)
        return result;
    wire::Reader r(reply);
    // The code is read as a signed 32-bit value and written out only when the reply held all four
    // bytes.
    int32_t c = r.I32();
    if (!r.Ok())
        return TVL_ERR_BAD_REPLY;
    *code = c;
    return 0;
}

const char* TVL_CDECL TVL_GetErrcodeDescription(int32_t code) {
    // No handle and no request are involved; the text comes from the library's own table of codes.
    return Description(code);
}

} // extern "C"
