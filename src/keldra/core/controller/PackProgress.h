#pragma once
// Which file of a pack a download is sending, from the fraction of the pack's
// bytes sent: a pack is a 32-byte header, the project image, then each file
// in image order as a 4-byte length and its bytes.

#include <cstdint>
#include <string>
#include <vector>

class PackProgress {
public:
    PackProgress() = default;
    // The files in image order with their sizes, and the image's size.
    PackProgress(std::vector<std::string> names, std::vector<uint64_t> sizes, uint64_t imageSize);

    // The index of the file being sent at this fraction (0..1); -1 while the
    // header and image go, or when there are no files.
    int FileAt(double fraction) const;
    const std::string& Name(int index) const { return m_names.at(index); }
    uint64_t TotalBytes() const { return m_total; }

    static constexpr uint64_t kPackHeaderSize = 32;
    static constexpr uint64_t kLengthSize = 4;

private:
    std::vector<std::string> m_names;
    std::vector<uint64_t> m_ends; // offset just past each file
    uint64_t m_filesStart = 0;
    uint64_t m_total = 0;
};
