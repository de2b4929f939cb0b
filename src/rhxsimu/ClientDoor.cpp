#include "ClientDoor.h"

#include "SocketUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rhxsimu {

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

void ClientDoor::AcceptLoop(int listenFd, int maxClients, const Handler& serve,
                            const Handler& refuse, int maxRefusing) {
    while (WaitReadable(listenFd)) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        PrepareClientSocket(fd);
        std::lock_guard guard(m_lock);
        if (m_clients < maxClients)
            Spawn(fd, serve, m_clients);
        else if (refuse && m_refusing < maxRefusing)
            Spawn(fd, refuse, m_refusing);
        else
            ::close(fd); // every slot taken: this one is turned away, the others stay
    }
}

// Under m_lock. Detached, so that clients coming and going leave nothing behind;
// WaitForClients waits for the count to drop to zero.
void ClientDoor::Spawn(int fd, const Handler& handler, int& count) {
    ++count;
    std::thread([this, fd, handler, &count] {
        handler(fd);
        ::close(fd);
        std::lock_guard guard(m_lock);
        --count;
        m_gone.notify_all();
    }).detach();
}

} // namespace rhxsimu
