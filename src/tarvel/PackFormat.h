// Project images (64-byte header, 36-byte entries) and pack files (.tpk), docs/tpk-format.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

struct ImageEntry {
    std::string name;
    uint8_t type = 0;
    int8_t autorun = -1;
    uint32_t size = 0; // offset 28
    uint32_t crc = 0;  // offset 32
};

// Checks an image's magic and size; count is taken from the header. 0 or TVL_ERR_BAD_IMAGE.
int32_t ImageSize(const uint8_t* image, size_t available, size_t& size);
std::vector<ImageEntry> ImageEntries(std::string_view image);
void SetImageEntryValues(uint8_t* image, size_t index, uint32_t size, uint32_t crc);

// A pack as views into its bytes: nothing is copied, so the bytes must outlive it.
struct PackFileView {
    ImageEntry entry;
    std::string_view bytes;
};

struct PackView {
    std::string_view image; // header and entries, with size and CRC-32 of every file
    std::vector<PackFileView> files;
};

// The CRC-32 of a pack's data as its header records it (0 when bytes is no pack); DecodePack
// checks the data against it.
uint32_t PackDataCrc(std::string_view bytes);
// Checks magic, version, lengths, the data CRC and every file against its entry, in one pass
// over the bytes. 0, or TVL_ERR_BAD_PACK with a detail recorded.
int32_t DecodePack(std::string_view bytes, PackView& pack);

// Reads the project's files named by image from projectDir straight into a pack: bytes is the
// whole .tpk with the size and CRC-32 of every entry filled in, pack views it. 0 or a code
// (TVL_ERR_FILE_READ names the file).
int32_t ReadPack(const uint8_t* image, const std::string& projectDir, std::string& bytes,
                 PackView& pack);

// Joins a project folder (with or without a trailing separator) and a project-relative name
// whose separators may be backslashes.
std::string ProjectPath(const std::string& projectDir, const std::string& name);

} // namespace tarvel
