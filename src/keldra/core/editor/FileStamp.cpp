#include "editor/FileStamp.h"

#include <filesystem>
#include <sys/stat.h>

bool ReadFileStamp(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
#if defined(__APPLE__)
    const auto& time = info.st_mtimespec;
#else
    const auto& time = info.st_mtim;
#endif
    stamp.modifiedNs = static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    stamp.size = static_cast<int64_t>(info.st_size);
    return true;
}

bool IsReadOnlyFile(const std::string& path) {
    // The permission bit, not access(): an administrator may write anything,
    // yet a file marked read-only still opens read-only for them.
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return false;
    return (status.permissions() & std::filesystem::perms::owner_write) ==
           std::filesystem::perms::none;
}
