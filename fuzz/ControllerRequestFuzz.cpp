// Arbitrary requests, as a hostile client could send them after the greeting, straight into
// the simulated controller's request handler: nothing may crash, hang or grow without bound.
#include "Controller.h"
#include "ControllerModel.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rhxsimu::Controller* controller = [] {
        auto* c = new rhxsimu::Controller(rhxsimu::DefaultModel(), "", true);
        c->Start();
        return c;
    }();
    if (size < 2)
        return 0;
    rhxsimu::ClientSession session;
    session.greeted = true;
    // Several requests per input share one session, so that multi-step exchanges (downloads,
    // the lock) are reached.
    size_t pos = 0;
    while (pos + 3 <= size) {
        uint16_t op = uint16_t(data[pos] | data[pos + 1] << 8);
        size_t length = data[pos + 2];
        pos += 3;
        if (length > size - pos)
            length = size - pos;
        std::string payload(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        controller->Handle(op, payload, session, (op & 1) != 0);
    }
    return 0;
}
