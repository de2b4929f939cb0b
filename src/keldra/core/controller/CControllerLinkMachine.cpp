// The verbs the monitoring panes reach the machine through: command lines, the IO image and
// traces.
#include "controller/CControllerLink.h"

int CControllerLink::Checked(int code) {
    // A link that is gone stays gone: close it now rather than let every pane's timer find
    // out on its own (a jog must not go on being polled as if the link were there).
    if (code == TVL_ERR_CONNECTION_LOST && m_handle != nullptr && !m_closing) {
        ReportError(code);
        CloseLink(true);
    }
    return code;
}

int CControllerLink::AxisCount() {
    return m_handle ? m_api.GetAxises(m_handle) : 0;
}

CommandResult CControllerLink::DirectQuery(const std::string& line, CommandUse use) {
    CommandResult result{TVL_ERR_BAD_HANDLE, {}, {}};
    if (m_handle) {
        CommandLimits limits = LimitsFor(use);
        std::string buffer(limits.replySize, '\0');
        result.code = Checked(
            m_api.DirectCommand(m_handle, line.c_str(), buffer.data(), limits.replySize - 1));
        result.reply = buffer.c_str();
    }
    WordRefusal(m_api, line, result);
    return result;
}

int CControllerLink::ReadBits(uint16_t first, uint16_t count, std::vector<uint8_t>& bits) {
    bits.assign((size_t(count) + 7) / 8, 0);
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    return Checked(m_api.Modbus_Get0x(m_handle, first, count, bits.data()));
}

int CControllerLink::WriteBits(uint16_t first, uint16_t count, const std::vector<uint8_t>& bits) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    if (bits.size() < (size_t(count) + 7) / 8)
        return TVL_ERR_BAD_ARGUMENT;
    return Checked(m_api.Modbus_Set0x(m_handle, first, count, bits.data()));
}

int CControllerLink::ReadRegisters(uint16_t first, uint16_t count,
                                   std::vector<uint16_t>& registers) {
    registers.assign(count, 0);
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    return Checked(m_api.Modbus_Get4x(m_handle, first, count, registers.data()));
}

int CControllerLink::TraceStart(const TVL_TRACE_SETUP& setup) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    return Checked(m_api.TraceStart(m_handle, &setup));
}

int CControllerLink::TraceRead(uint64_t from, uint32_t maxSamples, std::vector<double>& values,
                               TVL_TRACE_BLOCK& block) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    values.resize(size_t(maxSamples) * TVL_TRACE_MAX_CHANNELS);
    return Checked(m_api.TraceRead(m_handle, from, maxSamples, values.data(), &block));
}

int CControllerLink::TraceStop() {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    return Checked(m_api.TraceStop(m_handle));
}
