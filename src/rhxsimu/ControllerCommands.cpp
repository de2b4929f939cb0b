// The controller's command requests: command lines for the command task, the message buffer,
// and the 0x bits and 4x registers of the Modbus image.
#include "Controller.h"
#include "Protocol.h"
#include "RequestChecks.h"
#include "tarvel.h"

#include <algorithm>
#include <utility>

namespace rhxsimu {

// Runs one command line in the command task of the VM; on a nonzero code the reply is rebuilt as
// that code followed by the command's text.
std::string Controller::OnExecute(ControllerRequest& r) {
    std::string command;
    if (!ReadCommandLine(r.payload, command))
        return BadArgument();
    if (Locked()) // a command can change what the program does
        return Status(TVL_ERR_LOCKED);
    std::string reply;
    // Taken before the command runs, so NoteJogs can tell which axes this command set moving and
    // charge them to the client's session.
    std::vector<bool> jogging = JoggingAxes();
    int code = m_vm->Execute(command, reply);
    NoteJogs(r.session, jogging);
    // A request sent without waiting keeps its reply text for a later GetReceive.
    if (r.noReply)
        AppendBounded(m_received, reply);
    r.out.Bytes(reply);
    if (code != 0)
        return tarvel::wire::Writer().I32(code).Bytes(reply).Take();
    return r.Ok();
}

std::string Controller::OnGetReceive(ControllerRequest& r) {
    // std::exchange hands over every reply collected so far and empties the buffer, so each reply
    // is read once.
    r.out.Bytes(std::exchange(m_received, {}));
    return r.Ok();
}

std::string Controller::OnReadMessage(ControllerRequest& r) {
    uint32_t limit = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    // n is the smallest of the asked limit, the buffered text and 64 bytes under the payload
    // limit; e.g. limit 100 with 30 bytes buffered sends all 30.
    size_t n = std::min<size_t>(
        limit, std::min(m_messages.size(), size_t(tarvel::wire::kMaxPayload - 64)));
    r.out.Bytes(m_messages.substr(0, n));
    // Text beyond n stays at the front of the buffer for the next read.
    m_messages.erase(0, n);
    return r.Ok();
}

std::string Controller::OnGetBits(ControllerRequest& r) {
    uint32_t first = r.in.U32(), count = r.in.U32();
    if (!r.in.Ok() || count > 65536)
        return BadArgument();
    // One bit per address, lowest first: for count 10 two bytes are sent, and bit 9 is bit 1 of
    // byte 1.
    std::string bits((count + 7) / 8, '\0');
    for (uint32_t i = 0; i < count; ++i) {
        bool on = false;
        if (m_machine.GetBit(first + i, on) != 0)
            return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
        if (on)
            bits[i / 8] = char(uint8_t(bits[i / 8]) | (1u << (i % 8)));
    }
    r.out.Bytes(bits);
    return r.Ok();
}

std::string Controller::OnSetBits(ControllerRequest& r) {
    uint32_t first = r.in.U32(), count = r.in.U32();
    std::string bits = r.in.Bytes(8192);
    if (!r.in.Ok() || bits.size() < (count + 7) / 8)
        return BadArgument();
    // Every address is checked before any is set, so a bad address leaves all bits unchanged.
    for (uint32_t i = 0; i < count; ++i) {
        bool probe;
        if (m_machine.GetBit(first + i, probe) != 0)
            return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
    }
    for (uint32_t i = 0; i < count; ++i)
        m_machine.SetBit(first + i, (uint8_t(bits[i / 8]) >> (i % 8)) & 1);
    return r.Ok();
}

std::string Controller::OnGetRegisters(ControllerRequest& r) {
    uint32_t first = r.in.U32(), count = r.in.U32();
    if (!r.in.Ok() || count > 65536)
        return BadArgument();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t v = 0;
        if (m_machine.GetRegister(first + i, v) != 0)
            return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
        r.out.U16(v);
    }
    return r.Ok();
}

std::string Controller::OnSetRegisters(ControllerRequest& r) {
    uint32_t first = r.in.U32(), count = r.in.U32();
    if (!r.in.Ok() || count > 65536)
        return BadArgument();
    // Each register is written as soon as it is read; a short payload or bad address stops the
    // loop with earlier registers already set.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t v = r.in.U16();
        if (!r.in.Ok())
            return BadArgument();
        if (m_machine.SetRegister(first + i, v) != 0)
            return Status(TVL_ERR_BAD_MODBUS_ADDRESS);
    }
    return r.Ok();
}

} // namespace rhxsimu
