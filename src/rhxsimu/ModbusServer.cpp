#include "ModbusServer.h"

#include "ModbusRequest.h"
#include "SocketUtil.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rhxsimu {

ModbusServer::~ModbusServer() {
    Stop();
}

bool ModbusServer::Listen(const std::string& address, std::string& error) {
    std::string host;
    m_listenFd = ListenOn(address, host, m_port, error);
    if (m_listenFd < 0)
        error = "cannot serve Modbus: " + error;
    return m_listenFd >= 0;
}

void ModbusServer::Run() {
    if (m_listenFd < 0 || ::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        return;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void ModbusServer::Stop() {
    if (m_stop.exchange(true))
        return;
    if (m_wakePipe[1] >= 0) {
        char c = 1;
        (void)!::write(m_wakePipe[1], &c, 1);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        std::unique_lock guard(m_clientsLock);
        m_clientsGone.wait(guard, [this] { return m_clients == 0; });
    }
    for (int* fd : {&m_listenFd, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void ModbusServer::AcceptLoop() {
    while (!m_stop) {
        pollfd p[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        if (m_stop || (p[1].revents & POLLIN))
            break;
        if (!(p[0].revents & POLLIN))
            continue;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard guard(m_clientsLock);
            if (m_clients >= kMaxClients) {
                ::close(fd); // every slot taken: this one is turned away, the others stay
                continue;
            }
            ++m_clients;
        }
        PrepareClientSocket(fd);
        std::thread([this, fd] {
            ServeClient(fd);
            ::close(fd);
            std::lock_guard guard(m_clientsLock);
            --m_clients;
            m_clientsGone.notify_all();
        }).detach();
    }
}

void ModbusServer::ServeClient(int fd) {
    using Clock = std::chrono::steady_clock;
    const std::pair<uint32_t, uint32_t> readOnly = m_controller.ReadOnlyRegisters();
    std::string buffer;
    auto lastRequest = Clock::now(), requestStart = lastRequest;
    while (!m_stop) {
        // Idle, a client has idleMs for its next request; once it has begun, partialMs to
        // finish it.
        auto deadline = buffer.empty() ? lastRequest + std::chrono::milliseconds(m_idleMs)
                                       : requestStart + std::chrono::milliseconds(m_partialMs);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return;
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        int ready = ::poll(p, 2, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || m_stop || (p[1].revents & POLLIN))
            return;
        if (ready == 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char bytes[modbus::kMaxAduSize];
        ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return;
        if (buffer.empty())
            requestStart = Clock::now();
        buffer.append(bytes, size_t(n));
        std::string replies;
        for (;;) {
            int length = modbus::RequestLength(buffer);
            if (length < 0)
                return; // not Modbus TCP
            if (length == 0)
                break;
            m_controller.ExchangeImage(
                [&](std::vector<uint8_t>& bits, std::vector<uint16_t>& regs) {
                    modbus::Image image{bits, regs, readOnly.first, readOnly.second};
                    bool changed = false;
                    replies += modbus::Answer(std::string_view(buffer).substr(0, size_t(length)),
                                              image, changed);
                });
            buffer.erase(0, size_t(length));
            lastRequest = requestStart = Clock::now();
        }
        if (!replies.empty() && !SendAll(fd, replies))
            return;
    }
}

} // namespace rhxsimu
