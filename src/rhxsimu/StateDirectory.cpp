/*
 * Keeps the controller's persistent state as named files in one directory: the ROM pack, the VR
 * registers as raw doubles, and the lock's salt and verifier. Every public method goes through
 * WriteFile or ReadFile, which join the name to the path and use AtomicFile and WholeFile. With an
 * empty path these do nothing, writes report success and reads give nullopt. The lock file is
 * written owner-only and is told apart by whether it exists at all.
 */
#include "StateDirectory.h"

#include "common/AtomicFile.h"
#include "common/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rhxsimu {

// The mkdir result is ignored, so an existing directory is fine. A failure shows up later as
// failed writes.
StateDirectory::StateDirectory(std::string path) : m_path(std::move(path)) {
    if (m_path.empty())
        return;
    ::mkdir(m_path.c_str(), 0700);
    // A download or save killed half-way left its temporary file here.
    AtomicFile::RemoveStaleTemporaries(m_path);
}

bool StateDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
    if (m_path.empty())
        return true;
    return AtomicFile::Write(m_path + "/" + name, bytes);
}

std::optional<std::string> StateDirectory::ReadFile(const std::string& name) const {
    if (m_path.empty())
        return std::nullopt;
    std::string out;
    if (!WholeFile::Read(m_path + "/" + name, out))
        return std::nullopt;
    return out;
}

std::optional<std::string> StateDirectory::ReadRom() const {
    return ReadFile("rom.tpk");
}

bool StateDirectory::WriteRom(const std::string& pack) const {
    return WriteFile("rom.tpk", pack);
}

// Copies only as many doubles as both the vector and the file hold, in native byte order. With
// 1024 registers and an 800-byte file, the first 100 are set and the rest keep their values. Bytes
// beyond the vector, or a trailing partial double, are ignored.
void StateDirectory::ReadVr(std::vector<double>& vr) const {
    auto bytes = ReadFile("vr.bin");
    if (!bytes)
        return;
    size_t count = std::min(vr.size(), bytes->size() / sizeof(double));
    std::memcpy(vr.data(), bytes->data(), count * sizeof(double));
}

bool StateDirectory::WriteVr(const std::vector<double>& vr) const {
    return WriteFile("vr.bin", std::string(reinterpret_cast<const char*>(vr.data()),
                                           vr.size() * sizeof(double)));
}

std::optional<std::pair<std::string, std::string>> StateDirectory::ReadLock() const {
    if (m_path.empty())
        return std::nullopt;
    struct stat st {};
    // Only ENOENT means "not locked". Any other lstat failure falls through to the read, so an
    // unreadable lock still reports locked.
    if (::lstat((m_path + "/lock").c_str(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    std::string bytes = ReadFile("lock").value_or("");
    // A file shorter than the 32-byte salt, or one that could not be read (""), gives two empty
    // strings.
    if (bytes.size() < kLockSaltSize)
        return std::make_pair(std::string(), std::string());
    return std::make_pair(bytes.substr(0, kLockSaltSize), bytes.substr(kLockSaltSize));
}

bool StateDirectory::WriteLock(const std::string& salt, const std::string& verifier) const {
    if (m_path.empty())
        return true;
    // Readable by its owner only: the verifier does not unlock, but it lets passwords be
    // guessed at leisure.
    return AtomicFile::Write(m_path + "/lock", salt + verifier, AtomicFile::Access::OwnerOnly);
}

bool StateDirectory::RemoveLock() const {
    if (m_path.empty())
        return true;
    // A lock that is already gone counts as removed.
    return ::unlink((m_path + "/lock").c_str()) == 0 || errno == ENOENT;
}

} // namespace rhxsimu
