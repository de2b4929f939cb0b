// The controller's identity requests: the greeting, what the controller is and has, and its
// pending error.
#include "Controller.h"
#include "Protocol.h"
#include "tarvel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace rhxsimu {

// The client sends the lowest and highest versions it speaks. The request fails if it is cut
// short, if the range is inverted, or if the range does not overlap the controller's own range.
// Otherwise the session is marked greeted and bound to this controller. The reply carries the
// chosen version and the type text.
std::string Controller::OnHello(ControllerRequest& r) {
    uint16_t low = r.in.U16(), high = r.in.U16();
    if (!r.in.Ok() || low > high || low > tarvel::wire::kProtocolVersion ||
        high < tarvel::wire::kLowestProtocolVersion)
        return Status(TVL_ERR_PROTOCOL_VERSION);
    // The newest version both sides speak.
    r.session.version = std::min(high, tarvel::wire::kProtocolVersion);
    r.session.greeted = true;
    r.session.controller = this;
    r.out.U16(r.session.version).Bytes(m_model.typeText);
    return r.Ok();
}

std::string Controller::OnGetSpecification(ControllerRequest& r) {
    // The record's locked flag comes from the controller's lock state at the moment of the
    // request.
    TVL_SYS_SPECIFICATION s = m_model.Specification(Locked());
    r.out.Raw(&s, sizeof s);
    return r.Ok();
}

std::string Controller::OnGetVersion(ControllerRequest& r) {
    uint32_t bits;
    // Sends the float's four bytes unchanged as a 32-bit word, not a conversion of its value.
    std::memcpy(&bits, &m_model.version, 4);
    r.out.U32(bits).Bytes(FixedText(m_model.typeText, TVL_TYPE_TEXT_SIZE)).U32(m_model.date);
    return r.Ok();
}

std::string Controller::OnGetHardId(ControllerRequest& r) {
    r.out.U32(m_model.hardId);
    return r.Ok();
}

std::string Controller::OnGetIdDate(ControllerRequest& r) {
    r.out.U32(m_model.controllerId)
        .U32(m_model.madeYear)
        .U32(m_model.madeMonth)
        .U32(m_model.madeDay);
    return r.Ok();
}

std::string Controller::OnGetIpAddress(ControllerRequest& r) {
    // A model address overrides the listen address. An empty result and "none" both answer that
    // there is no address.
    std::string ip = m_model.ipAddress.empty() ? m_listenAddress : m_model.ipAddress;
    if (ip.empty() || ip == "none")
        return Status(TVL_ERR_NO_IP_ADDRESS);
    r.out.Bytes(FixedText(ip, TVL_IP_TEXT_SIZE));
    return r.Ok();
}

std::string Controller::OnGetAxisFeatures(ControllerRequest& r) {
    uint32_t axis = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    // With 8 virtual axes, axes 0 to 7 pass and 8 gets TVL_ERR_BAD_AXIS.
    if (axis >= uint32_t(m_model.virtualAxes))
        return Status(TVL_ERR_BAD_AXIS);
    r.out.U32(m_model.AxisFeatures(int(axis)));
    return r.Ok();
}

// Walks cards in ascending CAN id, since the loader sorts them. The first-card sentinel returns
// the first card; otherwise the first card with a larger id is returned. For example, with cards
// 0, 3 and 5, previous 3 returns card 5, and previous 5 returns no more cards.
std::string Controller::OnEnumCard(ControllerRequest& r) {
    uint16_t previous = r.in.U16();
    if (!r.in.Ok())
        return BadArgument();
    for (const CardModel& c : m_model.cards) {
        if (previous == TVL_ENUM_FIRST_CARD || c.canId > previous) {
            TVL_CHILD_CARD card{};
            card.hardId = c.hardId;
            card.canId = c.canId;
            card.digitalInputs = c.inputs;
            card.digitalOutputs = c.outputs;
            card.analogueInputs = c.analogueInputs;
            card.analogueOutputs = c.analogueOutputs;
            card.axes = c.axes;
            r.out.Raw(&card, sizeof card);
            return r.Ok();
        }
    }
    return Status(TVL_ERR_NO_MORE_CARDS);
}

std::string Controller::OnGetAxes(ControllerRequest& r) {
    // The reply field is one byte, so a model with 256 virtual axes reports 255.
    r.out.U8(uint8_t(std::min(m_model.virtualAxes, 255)));
    return r.Ok();
}

std::string Controller::OnGetError(ControllerRequest& r) {
    // Reading the error clears it, so a second request returns 0.
    r.out.I32(std::exchange(m_pendingError, 0));
    return r.Ok();
}

} // namespace rhxsimu
