// Feeds arbitrary bytes to the simulator's Modbus TCP request reader as a client would send
// them, and answers every request found on a small image: no request may read or write
// outside it, touch the read-only registers or make a reply longer than an ADU.
#include "ModbusRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rhxsimu::modbus;
    std::vector<uint8_t> bits(64, 0);
    std::vector<uint16_t> regs(300, 0x5A5A);
    Image image{bits, regs, 200, 210};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        int length = RequestLength(rest);
        if (length <= 0)
            break;
        if (size_t(length) > kMaxAduSize || size_t(length) > rest.size())
            std::abort();
        bool changed = false;
        std::string reply = Answer(rest.substr(0, size_t(length)), image, changed);
        if (reply.size() > kMaxAduSize || RequestLength(reply) != int(reply.size()))
            std::abort();
        for (size_t i = 200; i < 210; ++i)
            if (regs[i] != 0x5A5A)
                std::abort();
        if (bits.size() != 64 || regs.size() != 300)
            std::abort();
        rest.remove_prefix(size_t(length));
    }
    return 0;
}
