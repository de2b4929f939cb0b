// Project images (64-byte header, 36-byte entries) and pack files (.tpk), docs/tpk-format.md.
#pragma once

#include <cstdint>
#include <string>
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
std::vector<ImageEntry> ImageEntries(const std::string& image);
void SetImageEntryValues(uint8_t* image, size_t index, uint32_t size, uint32_t crc);

struct PackFile {
    ImageEntry entry;
    std::string bytes;
};

struct Pack {
    std::string image; // header and entries, with size and CRC-32 of every file
    std::vector<PackFile> files;
};

std::string EncodePack(const Pack& pack);
// The CRC-32 of a pack's data as its header records it (0 when bytes is no pack); DecodePack
// checks the data against it.
uint32_t PackDataCrc(const std::string& bytes);
// 0, or TVL_ERR_BAD_PACK with a detail recorded.
int32_t DecodePack(const std::string& bytes, Pack& pack);

// Reads the project's files named by image from projectDir into a pack, filling the size and
// CRC-32 of every entry. 0 or a code (TVL_ERR_FILE_READ names the file).
int32_t ReadPackFiles(const uint8_t* image, const std::string& projectDir, Pack& pack);

// Joins a project folder (with or without a trailing separator) and a project-relative name
// whose separators may be backslashes.
std::string ProjectPath(const std::string& projectDir, const std::string& name);

} // namespace tarvel
