// What survives a restart of the simulated controller: the ROM program, the VR registers and
// the lock verifier, kept as files in one directory. Writes are atomic.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rhxsimu {

class StateDirectory {
public:
    // An empty path keeps nothing (every write succeeds and is forgotten).
    explicit StateDirectory(std::string path);

    bool Enabled() const { return !m_path.empty(); }
    std::optional<std::string> ReadRom() const;
    bool WriteRom(const std::string& pack) const;
    void ReadVr(std::vector<double>& vr) const;
    bool WriteVr(const std::vector<double>& vr) const;
    // The lock: a 32-byte salt and the verifier, both as raw bytes, in a file only its owner
    // may read; nullopt when not locked, which only a missing file means. Anything else there
    // comes back as it reads (empty when it cannot be read), for the lock to refuse.
    static constexpr size_t kLockSaltSize = 32;
    std::optional<std::pair<std::string, std::string>> ReadLock() const;
    bool WriteLock(const std::string& salt, const std::string& verifier) const;
    bool RemoveLock() const;

private:
    bool WriteFile(const std::string& name, const std::string& bytes) const;
    std::optional<std::string> ReadFile(const std::string& name) const;
    std::string m_path;
};

} // namespace rhxsimu
