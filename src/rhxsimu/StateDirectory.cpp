#include "StateDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rhxsimu {

StateDirectory::StateDirectory(std::string path) : m_path(std::move(path)) {
    if (!m_path.empty())
        ::mkdir(m_path.c_str(), 0700);
}

bool StateDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
    if (m_path.empty())
        return true;
    std::string target = m_path + "/" + name;
    std::string temp = target + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += size_t(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> StateDirectory::ReadFile(const std::string& name) const {
    if (m_path.empty())
        return std::nullopt;
    FILE* f = std::fopen((m_path + "/" + name).c_str(), "rb");
    if (f == nullptr)
        return std::nullopt;
    std::string out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    std::fclose(f);
    return out;
}

std::optional<std::string> StateDirectory::ReadRom() const {
    return ReadFile("rom.tpk");
}

bool StateDirectory::WriteRom(const std::string& pack) const {
    return WriteFile("rom.tpk", pack);
}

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
    auto bytes = ReadFile("lock");
    if (!bytes || bytes->size() != 64)
        return std::nullopt;
    return std::make_pair(bytes->substr(0, 32), bytes->substr(32));
}

bool StateDirectory::WriteLock(const std::string& salt, const std::string& verifier) const {
    return WriteFile("lock", salt + verifier);
}

bool StateDirectory::RemoveLock() const {
    if (m_path.empty())
        return true;
    return ::unlink((m_path + "/lock").c_str()) == 0 || errno == ENOENT;
}

} // namespace rhxsimu
