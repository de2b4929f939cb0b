/*
 * Works out, from the sizes given, the byte offset at which each file's record ends. FileAt then
 * maps a progress fraction to a file by a binary search over those ends.
 */
#include "controller/PackProgress.h"

#include <algorithm>

PackProgress::PackProgress(std::vector<std::string> names, std::vector<uint64_t> sizes,
                           uint64_t imageSize)
    : m_names(std::move(names)) {
    m_filesStart = kPackHeaderSize + imageSize;
    uint64_t at = m_filesStart;
    for (size_t i = 0; i < m_names.size(); ++i) {
        // Image 100 with sizes {10, 20} gives a files start of 132 and ends of 146 and 170. A
        // missing size counts 0.
        at += kLengthSize + (i < sizes.size() ? sizes[i] : 0);
        m_ends.push_back(at);
    }
    m_total = at;
}

int PackProgress::FileAt(double fraction) const {
    if (m_ends.empty())
        return -1;
    fraction = std::clamp(fraction, 0.0, 1.0);
    uint64_t offset = static_cast<uint64_t>(fraction * static_cast<double>(m_total));
    if (offset < m_filesStart)
        return -1;
    // The first end above the offset wins, so an offset equal to an end belongs to the next file.
    // At fraction 1 the offset equals the total, and the last file is returned.
    auto it = std::upper_bound(m_ends.begin(), m_ends.end(), offset);
    if (it == m_ends.end())
        return static_cast<int>(m_ends.size()) - 1;
    return static_cast<int>(it - m_ends.begin());
}
