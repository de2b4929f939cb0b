/*
 * Replaces a file as a whole. The data goes to a new temporary file beside the target, opened
 * exclusively, written, synced and given the target's permissions, and is then renamed onto the
 * target. On any failure the temporary is removed and the target is left as it was. Temporary
 * names carry the writer's process id and a per-process counter; WriterOf parses them back so that
 * RemoveStaleTemporaries deletes only files whose writer no longer runs. g_failAfter is a one-shot
 * fault that the next Write consumes.
 */
#include "common/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <cstdio>
#include <process.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace AtomicFile {

namespace {
// No length can be below the largest size_t, so this value never triggers a fault.
constexpr size_t kNoFault = static_cast<size_t>(-1);
std::atomic<size_t> g_failAfter{kNoFault};
// Atomic, so Writes running at once in one process still get distinct names: ".a.ini.~4242-0.tmp",
// then ".a.ini.~4242-1.tmp".
std::atomic<unsigned> g_counter{0};

// ".<name>.~<pid>-<n>.tmp": hidden, in the target's folder, and naming the
// process that writes it so that a later start can tell it is abandoned.
constexpr std::string_view kMark = ".~";
constexpr std::string_view kSuffix = ".tmp";

long CurrentProcessId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// Target "cfg/a.ini" in process 4242 with counter 7 gives "cfg/.a.ini.~4242-7.tmp".
fs::path TempPathFor(const fs::path& target) {
    std::string name = "." + target.filename().string() + std::string(kMark) +
                       std::to_string(CurrentProcessId()) + "-" + std::to_string(g_counter++) +
                       std::string(kSuffix);
    return target.parent_path() / name;
}

// The writer's process id from a temporary name; -1 when it is not one.
long WriterOf(std::string_view name) {
    // ".a.ini.~4242-7.tmp" loses ".tmp", and rfind takes the last ".~", leaving "4242-7": the pid
    // is 4242. Both numbers must be consumed fully, and the pid must be positive.
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix))
        return -1;
    name.remove_suffix(kSuffix.size());
    size_t mark = name.rfind(kMark);
    // A mark at position 0 means there is no target name before it.
    if (mark == std::string_view::npos || mark == 0)
        return -1;
    std::string_view numbers = name.substr(mark + kMark.size());
    size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == numbers.size())
        return -1;
    long pid = 0;
    unsigned long serial = 0;
    auto [pidEnd, pidErr] = std::from_chars(numbers.data(), numbers.data() + dash, pid);
    auto [serialEnd, serialErr] =
        std::from_chars(numbers.data() + dash + 1, numbers.data() + numbers.size(), serial);
    if (pidErr != std::errc() || pidEnd != numbers.data() + dash || serialErr != std::errc() ||
        serialEnd != numbers.data() + numbers.size() || pid <= 0)
        return -1;
    return pid;
}

// Signal 0 only tests whether the process exists; EPERM means it exists under another user, so it
// counts as running. On Windows only the current process is recognised, so temporaries left by any
// other process count as stale.
bool ProcessRuns(long pid) {
#ifdef _WIN32
    return pid == CurrentProcessId();
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// A missing target, or one whose status fails, counts as writable. Only the owner's write bit is
// consulted.
bool IsReadOnly(const fs::path& target) {
    std::error_code ec;
    fs::file_status st = fs::status(target, ec);
    if (ec || !fs::exists(st))
        return false;
    return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

#ifndef _WIN32
// Loops because write may take fewer bytes than asked. EINTR retries; zero or any other error
// fails.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolder(const fs::path& folder) {
    // An empty parent means the target is in the current folder. Open and sync errors are ignored,
    // since the rename has already happened.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif
} // namespace

void FailNextWriteAfterForTest(size_t bytes) {
    g_failAfter = bytes;
}

bool IsTemporaryName(std::string_view fileName) {
    return WriterOf(fileName) > 0;
}

int RemoveStaleTemporaries(const std::string& folder) {
    std::error_code ec;
    int removed = 0;
    // An iteration error ends the loop quietly; the count then covers only what was removed so
    // far.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        long pid = WriterOf(it->path().filename().string());
        // Names that do not parse are kept, as are names whose writer still runs, this process
        // included.
        if (pid <= 0 || ProcessRuns(pid))
            continue;
        std::error_code removeError;
        // Only regular files are removed, so a folder with a matching name stays.
        if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

bool Write(const std::string& path, std::string_view data, Access access) {
    const fs::path target(path);
    // Checked first because a rename would replace a read-only file whenever the folder itself is
    // writable.
    if (IsReadOnly(target))
        return false;
    fs::path temp = TempPathFor(target);
    // exchange reads and disarms the fault in one step, so it hits one Write only. A limit of 10
    // with 25 bytes writes 10 bytes and fails; a limit of 30 with 25 bytes is no fault.
    const size_t limit = g_failAfter.exchange(kNoFault);
    const bool fault = limit != kNoFault && limit < data.size();
    bool ok;
#ifdef _WIN32
    // The "x" mode fails when the name already exists, so an existing file is never reused.
    std::FILE* f = std::fopen(temp.string().c_str(), "wbx");
    if (!f)
        return false;
    ok = std::fwrite(data.data(), 1, fault ? limit : data.size(), f) ==
         (fault ? limit : data.size());
    ok = ok && !fault;
    // Flush and close still run after a failed write so that the handle is released; ok keeps any
    // earlier failure.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
#else
    // Another copy of this code in the process (the controller library has its
    // own) may have taken the name: try the next one.
    int fd = -1;
    // O_EXCL gives EEXIST when the name is taken, and each retry draws a new counter value. Any
    // other error gives up at once, and so do 100 taken names in a row.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        if (attempt > 0)
            temp = TempPathFor(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    access == Access::OwnerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    ok = WriteAll(fd, data.data(), fault ? limit : data.size());
    // The data is synced before the rename, so the new name never points at data that is not yet
    // on disk.
    ok = ok && !fault && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
#endif
    std::error_code ec;
    if (ok) {
        // Keep the permissions of the file being replaced.
        fs::file_status old = fs::status(target, ec);
        // OwnerOnly sets owner read and write whatever the umask. Otherwise an existing target's
        // bits are copied, and a new file keeps the mode it was created with.
        if (access == Access::OwnerOnly)
            fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, ec);
        else if (!ec && fs::exists(old))
            fs::permissions(temp, old.permissions(), ec);
        // Errors from status and permissions are dropped; only the rename decides the result.
        ec.clear();
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        // The target is untouched here, because the rename either failed or never ran. An error
        // from the removal is ignored.
        fs::remove(temp, ec);
        return false;
    }
#ifndef _WIN32
    SyncFolder(target.parent_path());
#endif
    return true;
}

} // namespace AtomicFile
