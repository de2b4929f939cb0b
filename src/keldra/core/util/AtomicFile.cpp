/*
 * Writes a file by filling a uniquely named temporary file beside it, flushing it to disk and
 * renaming it over the target, and removes the temporary file when any step fails. A process-wide
 * hook can make the next write stop short, and Read loads a whole file.
 */
#include "util/AtomicFile.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace AtomicFile {

namespace {
constexpr size_t kNoFault = static_cast<size_t>(-1);
std::atomic<size_t> g_failAfter{kNoFault};
std::atomic<unsigned> g_counter{0};

std::string TempNameFor(const std::string& path) {
#ifdef _WIN32
    unsigned long pid = 0;
#else
    unsigned long pid = static_cast<unsigned long>(getpid());
#endif
    // The counter makes each name within one process distinct; the pid separates processes (it is
    // 0 on Windows).
    return path + ".~" + std::to_string(pid) + "-" + std::to_string(g_counter++);
}

bool IsReadOnly(const fs::path& target) {
    std::error_code ec;
    fs::file_status st = fs::status(target, ec);
    if (ec || !fs::exists(st))
        return false;
    // A missing target, or one whose status cannot be read, counts as writable.
    return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}
} // namespace

void FailNextWriteAfterForTest(size_t bytes) {
    g_failAfter = bytes;
}

bool Write(const std::string& path, std::string_view data) {
    const fs::path target(path);
    if (IsReadOnly(target))
        return false;
    const std::string temp = TempNameFor(path);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;

    // exchange takes the hook and resets it, so it affects one Write only, even when its limit is
    // not below the data size and nothing fails.
    size_t limit = g_failAfter.exchange(kNoFault);
    bool ok = true;
    if (limit != kNoFault && limit < data.size()) {
        std::fwrite(data.data(), 1, limit, f);
        ok = false;
    } else {
        ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    }
    // fflush and fclose run before the && so they happen even after a failure; fsync is skipped
    // then, and otherwise it puts the bytes on disk before the rename makes them visible.
    ok = std::fflush(f) == 0 && ok;
#ifndef _WIN32
    ok = ok && fsync(fileno(f)) == 0;
#endif
    ok = std::fclose(f) == 0 && ok;

    std::error_code ec;
    if (ok) {
        // Keep the permissions of the file being replaced.
        fs::file_status old = fs::status(target, ec);
        if (!ec && fs::exists(old))
            fs::permissions(temp, old.permissions(), ec);
        ec.clear();
        // The rename replaces the target in one step; when it fails, the target keeps its old
        // contents.
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok)
        fs::remove(temp, ec);
    return ok;
}

bool Read(const std::string& path, std::string& data) {
    data.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    size_t n;
    // Reads in 64 KiB chunks until fread returns 0; ferror tells a read error from end of file,
    // and on an error data holds what was read so far.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.append(buffer, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace AtomicFile
