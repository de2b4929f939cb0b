// Project images (64-byte header, 36-byte entries) and pack files (.tpk), docs/tpk-format.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
// What is wrong with the name of the image entry at entry (26 bytes, zero-terminated and
// zero-filled, a plain file name), or nullptr when it is a good name.
const char* EntryNameFault(const uint8_t* entry);
void SetImageEntryValues(uint8_t* image, size_t index, uint32_t size, uint32_t crc);

// A pack's header; its data (image and files) follows.
constexpr size_t kPackHeaderSize = 32;

// A pack as views into its bytes: nothing is copied, so the bytes must outlive it.
struct PackFileView {
    ImageEntry entry;
    std::string_view bytes;
};

struct PackView {
    std::string_view image; // header and entries, with size and CRC-32 of every file
    std::vector<PackFileView> files;
};

// Running CRC-32s of a pack's data (what follows its 32-byte header) taken while it arrived
// piece by piece, so that the CRC of a long stretch needs only its ends read again.
class DataCrcMarks {
public:
    // The data has grown to end bytes, whose CRC-32 is crc. Ends only grow.
    void Mark(size_t end, uint32_t crc) { m_marks.push_back({end, crc}); }
    void Clear() { m_marks.clear(); }
    // The CRC-32 of data[from, to), from the marks when that reads fewer bytes.
    uint32_t Range(std::string_view data, size_t from, size_t to) const;

private:
    // The last mark at or before at: its end and CRC-32 ({0, 0}: none).
    std::pair<size_t, uint32_t> LastMark(size_t at) const;
    std::vector<std::pair<size_t, uint32_t>> m_marks;
};

// The CRC-32 of a pack's data as its header records it (0 when bytes is no pack); DecodePack
// checks the data against it.
uint32_t PackDataCrc(std::string_view bytes);
// Checks magic, version, lengths, the data CRC and every file against its entry, in one pass
// over the bytes (less with the marks of the bytes as they arrived). 0, or TVL_ERR_BAD_PACK
// with a detail recorded.
int32_t DecodePack(std::string_view bytes, PackView& pack, const DataCrcMarks* marks = nullptr);

// Reads the project's files named by image from projectDir straight into a pack: bytes is the
// whole .tpk with the size and CRC-32 of every entry filled in, pack views it. 0 or a code
// (TVL_ERR_FILE_READ names the file).
int32_t ReadPack(const uint8_t* image, const std::string& projectDir, std::string& bytes,
                 PackView& pack);

// Where the file open as fd really lies when that is not inside projectDir (a symbolic link
// that leads out of it), else empty.
std::string FileOutsideProjectFolder(int fd, const std::string& projectDir);
// True when the file at path can be opened and lies inside projectDir.
bool InsideProjectFolder(const std::string& path, const std::string& projectDir);

// Joins a project folder (with or without a trailing separator) and a project-relative name
// whose separators may be backslashes.
std::string ProjectPath(const std::string& projectDir, const std::string& name);

} // namespace tarvel
