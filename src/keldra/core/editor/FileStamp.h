// What the outside-change check remembers of a file: its whole modification
// time and its size. A rewrite by another program at the same time of day on
// another day, or within the same second with another length, still counts.
#pragma once

#include <cstdint>
#include <string>

struct FileStamp {
    int64_t modifiedNs = 0; // nanoseconds since the epoch
    int64_t size = -1;

    bool operator==(const FileStamp&) const = default;
};

// The file's stamp; false when the file cannot be found.
bool ReadFileStamp(const std::string& path, FileStamp& stamp);

// Whether the file carries no write permission bit (it opens read-only).
bool IsReadOnlyFile(const std::string& path);
