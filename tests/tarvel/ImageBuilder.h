// Builds project images the way the IDE does, for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct ImageFile {
    std::string name;
    uint8_t type;
    int8_t autorun;
};

// The result is a 64-byte header followed by one 36-byte entry per file. The header holds "TVJ"
// with its terminating zero, the file count at 12 and 13 (low byte first) and 3300 at 22. Each
// entry holds the name at 0, cut to 25 bytes, the type at 26 and autorun at 27. Two files give 64
// + 72 = 136 bytes.
inline std::vector<uint8_t> BuildImage(const std::vector<ImageFile>& files) {
    std::vector<uint8_t> image(64 + 36 * files.size(), 0);
    std::memcpy(image.data(), "TVJ", 4);
    image[12] = uint8_t(files.size() & 0xFF);
    image[13] = uint8_t(files.size() >> 8);
    image[22] = 3300 & 0xFF;
    image[23] = 3300 >> 8;
    for (size_t i = 0; i < files.size(); ++i) {
        uint8_t* e = image.data() + 64 + 36 * i;
        std::memcpy(e, files[i].name.data(), std::min<size_t>(files[i].name.size(), 25));
        e[26] = files[i].type;
        e[27] = uint8_t(files[i].autorun);
    }
    return image;
}
