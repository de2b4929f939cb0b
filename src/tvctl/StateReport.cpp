/*
 * Builds the controller state report as text with CRLF line endings. The capacity lines come
 * straight from spec. Then each library query adds its line only when the call returns 0, except
 * the address, which always gets a line (the address, None or Error). An axis section lists the
 * feature words for each axis. An IO table follows, with the local IO first and then the child
 * cards, walked one after another from TVL_ENUM_FIRST_CARD.
 */
#include "StateReport.h"

#include <cstdio>

namespace {

// Output longer than 511 characters is cut by snprintf, so one formatted line never overflows the
// buffer.
std::string Format(const char* format, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Each search resumes after the inserted text, so a replacement that contains from is not matched
// again. For example, "TVL" to "TVLX" on "TVL TVL" gives "TVLX TVLX".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string BuildStateReport(TVL_HANDLE handle, const TVL_SYS_SPECIFICATION& spec,
                             uint32_t firmwareDate,
                             const std::function<std::string(const std::string&)>& translateTvl) {
    std::string r;
    r += Format("VirtualAxises:\t%d\r\n", int(spec.virtualAxes));
    r += Format("RealAxises:\t%d\r\n", int(spec.realAxes));
    // The line shows the task slot count less one; for example, 9 slots print 8.
    r += Format("Taskes:    \t%d\r\n", int(spec.taskSlots) - 1);
    r += Format("Files/3Files:\t%d/%d\r\n", int(spec.files),
                firmwareDate >= 20150101 ? int(spec.threeFiles) : 0);
    r += Format("Modbus0x Bits:\t%d\r\n", int(spec.modbus0xBits));
    r += Format("Modbus4x Regs:\t%d\r\n", int(spec.modbus4xRegs));
    r += Format("VR Regs:\t%d\r\n", int(spec.vrRegs));
    r += Format("TABLE Regs:\t%d\r\n", int(spec.tableRegs));
    r += Format("RomSize:\t%dKB\r\n", int(spec.romSizeKb));
    r += Format("FlashSize:\t%dKB\r\n", int(spec.flashSizeKb));

    float version = 0;
    char type[TVL_TYPE_TEXT_SIZE] = {};
    uint32_t date = 0;
    if (TVL_GetSoftVersion(handle, &version, type, &date) == 0) {
        // With no translator given, "TVL" is kept as it is.
        std::string tvl = translateTvl ? translateTvl("TVL") : "TVL";
        r += "SoftType:\t" + ReplaceAll(type, "TVL", tvl) + "\r\n";
        r += Format("SoftVersion:\t%.3f-%d\r\n", double(version), int(date));
    }
    char ip[TVL_IP_TEXT_SIZE] = {};
    int32_t ipCode = TVL_GetCurIpAddr(handle, ip);
    if (ipCode == 0)
        r += std::string("IpAddress:\t") + ip + "\r\n";
    else if (ipCode == TVL_ERR_NO_IP_ADDRESS)
        r += "IpAddress:\tNone\r\n";
    else
        r += "IpAddress:\tError\r\n";
    uint32_t hard = 0;
    if (TVL_GetHardId(handle, &hard) == 0)
        r += Format("HardVersion:\t%d-%d\r\n", int(hard & 0xFFFF), int(hard >> 16));
    uint32_t id = 0;
    // Only the controller id is requested; the other outputs are passed as null.
    if (TVL_GetControllerIDDate(handle, &id, nullptr, nullptr, nullptr, nullptr) == 0)
        r += Format("ControllerID:\t%d\r\n", int(id));

    r += "\r\nAxis features list:\r\n";
    static const std::pair<uint32_t, const char*> kWords[] = {
        {TVL_AXIS_STEP, " Step"},      {TVL_AXIS_ENCODER, " Encoder"}, {TVL_AXIS_SSI, " Ssi"},
        {TVL_AXIS_TAMA, " Tama"},      {TVL_AXIS_ENDAT, " Endat"},     {TVL_AXIS_SERVO, " Servo"},
        {TVL_AXIS_CANOPEN, " Canopen"}};
    // An axis is left out entirely when its query fails or reports no feature bits; otherwise the
    // words for each set bit are added in table order.
    for (int axis = 0; axis < spec.virtualAxes; ++axis) {
        uint32_t bits = 0;
        if (TVL_GetAxisFeatures(handle, uint32_t(axis), &bits) != 0 || bits == 0)
            continue;
        r += Format("%d:", axis);
        for (auto [bit, word] : kWords)
            if (bits & bit)
                r += word;
        r += "\r\n";
    }

    r += "\r\nIo list:\r\nCanID\tHardId\tAxises\tMaxIn\tMaxOut\tMaxAin\tMaxAout\r\n";
    r += Format("Local\t\t\t%d\t%d\t%d\t%d\r\n", int(spec.digitalInputs), int(spec.digitalOutputs),
                int(spec.analogueInputs), int(spec.analogueOutputs));
    TVL_CHILD_CARD card{};
    uint16_t previous = TVL_ENUM_FIRST_CARD;
    int listed = 0;
    // Each call passes the previous card's CAN id. The walk stops at the first non-zero return or
    // at a CAN id of 128 or more.
    while (TVL_EnumChildCard(handle, previous, &card) == 0 && card.canId < 128) {
        int can = card.canId;
        r += Format("%d\t%d\t%d\t", can, int(card.hardId), int(card.axes));
        const int counts[4] = {card.digitalInputs, card.digitalOutputs, card.analogueInputs,
                               card.analogueOutputs};
        // The first numbers follow from the CAN id: digital in and out start at (id+1)*16,
        // analogue in at (id+1)*8 and analogue out at (id+1)*4. For example, id 2 gives 48, 48, 24
        // and 12. Each is shown in brackets only when its count is non-zero.
        const int firsts[4] = {(can + 1) * 16, (can + 1) * 16, (can + 1) * 8, (can + 1) * 4};
        for (int k = 0; k < 4; ++k) {
            r += Format("%d", counts[k]);
            r += counts[k] != 0 ? Format("(%d-)\t", firsts[k]) : std::string("\t");
        }
        r += "\r\n";
        ++listed;
        previous = card.canId;
    }
    // The line is added only when no child card was listed; the local row is always printed.
    if (listed == 0)
        r += "No Io card find.";
    return r;
}
