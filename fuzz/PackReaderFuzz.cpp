// Feeds arbitrary bytes to the pack reader as a download would hand them to the controller,
// and checks that what it accepts is safe to store: plain names, files within the bytes.
#include "PackFormat.h"
#include "ProgramCheck.h"
#include "tarvel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tarvel::PackView pack;
    if (tarvel::DecodePack(bytes, pack) != 0)
        return 0;
    for (size_t i = 0; i < pack.files.size(); ++i) {
        const auto* entry = reinterpret_cast<const uint8_t*>(pack.image.data()) +
                            TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * i;
        if (tarvel::EntryNameFault(entry) != nullptr)
            std::abort();
        std::string_view file = pack.files[i].bytes;
        if (file.data() < bytes.data() || file.data() + file.size() > bytes.data() + bytes.size())
            std::abort();
    }
    // The program's sources as the controller would compile them.
    (void)tarvel::ProgramSources(pack);
    return 0;
}
