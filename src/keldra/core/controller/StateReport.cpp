/*
 * Writes the controller state report as tab-separated lines ending in CRLF. Capacities come from
 * the link's stored specification. Version, IP address, hardware and controller ids, axis features
 * and CAN cards are queried live through the link's TvlApi; a section whose call fails is skipped
 * or marked. The link's handle and table are read directly, and lang supplies only the word that
 * replaces "TVL" in the soft type.
 */
#include "controller/StateReport.h"

#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"

#include <cstdio>
#include <cstring>

namespace {

// Each piece is cut at 511 characters by snprintf.
template <typename... Args> void Append(std::string& text, const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    text += buffer;
}

struct FeatureWord {
    uint32_t bit;
    const char* word;
};
// An axis line names its features in this table's order, not in bit order.
constexpr FeatureWord kFeatureWords[] = {
    {TVL_AXIS_STEP, " Step"},       {TVL_AXIS_ENCODER, " Encoder"}, {TVL_AXIS_SSI, " Ssi"},
    {TVL_AXIS_TAMA, " Tama"},       {TVL_AXIS_ENDAT, " Endat"},     {TVL_AXIS_SERVO, " Servo"},
    {TVL_AXIS_CANOPEN, " Canopen"},
};

// A card's channel count with the first channel number when it has any.
void AppendChannels(std::string& text, int count, int first) {
    // A card on CAN id 2 with 16 inputs gives "16(48-)\t"; a card with none gives "0\t" and no
    // start number.
    Append(text, "%d", count);
    if (count != 0)
        Append(text, "(%d-)\t", first);
    else
        text += "\t";
}

} // namespace

std::string BuildStateReport(const CControllerLink& link, CLangTable& lang) {
    std::string text;
    TVL_HANDLE handle = link.m_handle;
    if (!handle)
        return text;
    const TvlApi& api = link.m_api;
    const ControllerSpec& specRecord = link.Spec();

    Append(text, "VirtualAxises:\t%d\r\n", specRecord.virtualAxes);
    Append(text, "RealAxises:\t%d\r\n", specRecord.realAxes);
    Append(text, "Taskes:    \t%d\r\n", specRecord.taskSlots - 1);
    Append(text, "Files/3Files:\t%d/%d\r\n", specRecord.files,
           link.FirmwareDate() >= 20150101 ? specRecord.threeFiles : 0);
    Append(text, "Modbus0x Bits:\t%d\r\n", specRecord.modbus0xBits);
    Append(text, "Modbus4x Regs:\t%d\r\n", specRecord.modbus4xRegs);
    Append(text, "VR Regs:\t%d\r\n", static_cast<int>(specRecord.vrRegs));
    Append(text, "TABLE Regs:\t%d\r\n", static_cast<int>(specRecord.tableRegs));
    Append(text, "RomSize:\t%dKB\r\n", static_cast<int>(specRecord.romSizeKb));
    Append(text, "FlashSize:\t%dKB\r\n", static_cast<int>(specRecord.flashSizeKb));

    float version = 0;
    char typeText[TVL_TYPE_TEXT_SIZE] = {};
    uint32_t date = 0;
    if (api.GetSoftVersion(handle, &version, typeText, &date) == 0) {
        // strnlen bounds a type text that fills its buffer without a terminator.
        std::string type(typeText, strnlen(typeText, sizeof typeText));
        std::string prefix;
        lang.LookupInfo("TVL", prefix);
        // The search resumes after the inserted prefix, so a prefix that itself holds "TVL" is not
        // replaced again.
        for (size_t at = type.find("TVL"); at != std::string::npos;
             at = type.find("TVL", at + prefix.size()))
            type.replace(at, 3, prefix);
        text += "SoftType:\t" + type + "\r\n";
        Append(text, "SoftVersion:\t%.3f-%d\r\n", static_cast<double>(version),
               static_cast<int>(date));
    }

    char ip[TVL_IP_TEXT_SIZE] = {};
    int ipCode = api.GetCurIpAddr(handle, ip);
    // The library's no-address code is shown as None and any other failure as Error, so the line
    // always appears.
    if (ipCode == 0)
        text += "IpAddress:\t" + std::string(ip, strnlen(ip, sizeof ip)) + "\r\n";
    else if (ipCode == TVL_ERR_NO_IP_ADDRESS)
        text += "IpAddress:\tNone\r\n";
    else
        text += "IpAddress:\tError\r\n";

    uint32_t hardId = 0;
    if (api.GetHardId(handle, &hardId) == 0)
        Append(text, "HardVersion:\t%d-%d\r\n", static_cast<int>(hardId & 0xFFFF),
               static_cast<int>(hardId >> 16));
    uint32_t controllerId = 0;
    if (api.GetControllerIDDate(handle, &controllerId, nullptr, nullptr, nullptr, nullptr) == 0)
        Append(text, "ControllerID:\t%d\r\n", static_cast<int>(controllerId));

    text += "\r\nAxis features list:\r\n";
    // Axes whose query fails or that report no feature bits are left out of the list.
    for (unsigned axis = 0; axis < specRecord.virtualAxes; ++axis) {
        uint32_t bits = 0;
        if (api.GetAxisFeatures(handle, axis, &bits) != 0 || bits == 0)
            continue;
        Append(text, "%d:", static_cast<int>(axis));
        for (const FeatureWord& feature : kFeatureWords)
            if (bits & feature.bit)
                text += feature.word;
        text += "\r\n";
    }

    text += "\r\nIo list:\r\nCanID\tHardId\tAxises\tMaxIn\tMaxOut\tMaxAin\tMaxAout\r\n";
    Append(text, "Local\t\t\t%d\t%d\t%d\t%d\r\n", specRecord.digitalInputs,
           specRecord.digitalOutputs, specRecord.analogueInputs, specRecord.analogueOutputs);
    int cards = 0;
    // Cards are walked by handing each call the previous card's CAN id, starting from
    // TVL_ENUM_FIRST_CARD.
    uint16_t previous = TVL_ENUM_FIRST_CARD;
    // A bus holds CAN ids below 128; the count bound keeps a confused
    // controller from listing forever.
    for (int guard = 0; guard < 128; ++guard) {
        TVL_CHILD_CARD card{};
        if (api.EnumChildCard(handle, previous, &card) != 0 || card.canId >= 128)
            break;
        int can = card.canId;
        Append(text, "%d\t%d\t%d\t", can, static_cast<int>(card.hardId), card.axes);
        // Channel numbers start past the local block: (id + 1) × 16 for digital, × 8 for analogue
        // inputs and × 4 for analogue outputs. CAN id 0 gives inputs from 16.
        AppendChannels(text, card.digitalInputs, (can + 1) * 16);
        AppendChannels(text, card.digitalOutputs, (can + 1) * 16);
        AppendChannels(text, card.analogueInputs, (can + 1) * 8);
        AppendChannels(text, card.analogueOutputs, (can + 1) * 4);
        text += "\r\n";
        ++cards;
        previous = card.canId;
    }
    // Reached both when the first call fails and when the bus has no cards.
    if (cards == 0)
        text += "No Io card find.";
    return text;
}
