// One request to the simulated controller as the handler of its area sees it: the payload to
// read, the reply's data to fill, the client that sent it. ControllerDispatch.cpp routes each
// request to its handler; the handlers live by area (ControllerIdentity.cpp, ...).
#pragma once

#include "Payload.h"
#include "tarvel.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rhxsimu {

struct ClientSession;

struct ControllerRequest {
    ControllerRequest(uint16_t op, std::string_view payload, ClientSession& session, bool noReply)
        : op(op), payload(payload), in(payload), session(session), noReply(noReply) {}

    // Success: status 0, then the data the handler wrote to out.
    std::string Ok() const { return tarvel::wire::Writer().I32(0).Take() + out.Data(); }

    const uint16_t op;
    const std::string_view payload;
    tarvel::wire::Reader in;
    tarvel::wire::Writer out; // the reply's data, after its status
    ClientSession& session;
    // Sent without waiting for the reply: a command leaves its reply text for GetReceive.
    const bool noReply;
};

// A reply of a status code alone.
inline std::string Status(int32_t code) {
    return tarvel::wire::Writer().I32(code).Take();
}

// The reply to a payload that does not read as the request's arguments.
inline std::string BadArgument() {
    return Status(TVL_ERR_BAD_ARGUMENT);
}

// A text cut to fit a fixed buffer of the library's API (size bytes with the terminating zero).
inline std::string FixedText(const std::string& s, size_t size) {
    return s.substr(0, size - 1);
}

} // namespace rhxsimu
