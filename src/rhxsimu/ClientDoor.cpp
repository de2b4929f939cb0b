#include "ClientDoor.h"

#include "SocketUtil.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rhxsimu {

namespace {

ClientLimits Scaled(ClientLimits limits, int idleSeconds) {
    limits.idleMs = idleSeconds * 1000;
    for (int* ms : {&limits.firstRequestMs, &limits.partialRequestMs, &limits.evictableIdleMs})
        *ms = std::min(*ms, limits.idleMs);
    return limits;
}

} // namespace

ClientLimits ClientLimits::Protocol(int idleSeconds) {
    return Scaled(ClientLimits{}, idleSeconds);
}

ClientLimits ClientLimits::Modbus(int idleSeconds) {
    ClientLimits limits;
    limits.maxClients = 32;
    limits.partialRequestMs = 5000;
    return Scaled(limits, idleSeconds);
}

ClientDoor::ClientDoor() {
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        m_wakePipe[0] = m_wakePipe[1] = -1;
}

ClientDoor::~ClientDoor() {
    Stop();
    WaitForClients();
    for (int fd : m_wakePipe)
        if (fd >= 0)
            ::close(fd);
}

bool ClientDoor::Stop() {
    if (m_stop.exchange(true))
        return false;
    if (m_wakePipe[1] >= 0) {
        char c = 1;
        (void)!::write(m_wakePipe[1], &c, 1);
    }
    return true;
}

void ClientDoor::WaitForClients() {
    std::unique_lock guard(m_lock);
    m_gone.wait(guard, [this] { return m_clients == 0 && m_refusing == 0; });
}

bool ClientDoor::WaitReadable(int fd, std::optional<Clock::time_point> deadline) const {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            timeout = int(left.count());
        }
        if (m_stop)
            return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        int ready = ::poll(p, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || m_stop || (p[1].revents & POLLIN))
            return false;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR))
            return true;
    }
}

void ClientDoor::AcceptLoop(int listenFd, const ClientLimits& limits, const Handler& serve,
                            const Handler& refuse, int maxRefusing) {
    while (WaitReadable(listenFd)) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        PrepareClientSocket(fd);
        std::lock_guard guard(m_lock);
        if (m_clients - m_evicted >= limits.maxClients) {
            // A client that holds its slot without using it gives it up. Its thread sees its
            // connection end and leaves; the newcomer need not wait for that.
            if (int victim = EvictionVictim(limits); victim >= 0) {
                m_slots[victim].evicted = true;
                ++m_evicted;
                ::shutdown(victim, SHUT_RDWR);
            }
        }
        if (m_clients - m_evicted < limits.maxClients)
            Spawn(fd, serve, m_clients, true);
        else if (refuse && m_refusing < maxRefusing)
            Spawn(fd, refuse, m_refusing, false);
        else
            ::close(fd); // every slot in use: this one is turned away, the others stay
    }
}

int ClientDoor::EvictionVictim(const ClientLimits& limits) const {
    // One that never asked anything goes first, then the one idle the longest, once idle
    // long enough that it is not merely between two requests.
    const auto idleEnough = Clock::now() - std::chrono::milliseconds(limits.evictableIdleMs);
    int victim = -1;
    const Slot* chosen = nullptr;
    for (const auto& [fd, slot] : m_slots) {
        if (slot.evicted || slot.answering || (slot.requested && slot.lastUse > idleEnough))
            continue;
        bool better = chosen == nullptr || (!slot.requested && chosen->requested) ||
                      (slot.requested == chosen->requested && slot.lastUse < chosen->lastUse);
        if (better) {
            victim = fd;
            chosen = &slot;
        }
    }
    return victim;
}

void ClientDoor::RequestStarted(int fd) {
    std::lock_guard guard(m_lock);
    if (auto it = m_slots.find(fd); it != m_slots.end()) {
        it->second.requested = it->second.answering = true;
        it->second.lastUse = Clock::now();
    }
}

void ClientDoor::RequestAnswered(int fd) {
    std::lock_guard guard(m_lock);
    if (auto it = m_slots.find(fd); it != m_slots.end()) {
        it->second.requested = true;
        it->second.answering = false;
        it->second.lastUse = Clock::now();
    }
}

// Under m_lock. Detached, so that clients coming and going leave nothing behind;
// WaitForClients waits for the count to drop to zero. A served client's slot is forgotten
// before its socket closes, so that an eviction never reaches a number used again.
void ClientDoor::Spawn(int fd, const Handler& handler, int& count, bool served) {
    ++count;
    if (served)
        m_slots[fd] = Slot{Clock::now()};
    std::thread([this, fd, handler, &count, served] {
        handler(fd);
        std::lock_guard guard(m_lock);
        if (served) {
            if (m_slots[fd].evicted)
                --m_evicted;
            m_slots.erase(fd);
        }
        ::close(fd);
        --count;
        m_gone.notify_all();
    }).detach();
}

} // namespace rhxsimu
