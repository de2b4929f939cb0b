/*
 * Accepts Modbus TCP clients on one listening socket and serves each on its own thread through
 * ClientDoor. Listen must succeed before Run starts the accept thread. Stop, which the destructor
 * also calls, stops the door, joins that thread, waits for the clients and only then closes the
 * socket. Each client thread buffers what it receives, cuts whole requests with RequestLength,
 * answers them on the controller's image, and sends the replies of one receive together.
 */
#include "ModbusServer.h"

#include "ModbusRequest.h"
#include "SocketUtil.h"

#include <cerrno>
#include <chrono>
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
    if (m_listenFd < 0)
        return;
    m_acceptThread = std::thread(
        [this] { m_door.AcceptLoop(m_listenFd, m_limits, [this](int fd) { ServeClient(fd); }); });
}

// Nothing more runs when the door's Stop returns false. Otherwise the accept loop has ended before
// the descriptor it uses is closed.
void ModbusServer::Stop() {
    if (!m_door.Stop())
        return;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    m_door.WaitForClients();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
}

void ModbusServer::ServeClient(int fd) {
    using Clock = std::chrono::steady_clock;
    // The read-only register span is fetched once per client, not per request.
    const std::pair<uint32_t, uint32_t> readOnly = m_controller.ReadOnlyRegisters();
    std::string buffer;
    auto lastRequest = Clock::now(), requestStart = lastRequest;
    bool requested = false;
    for (;;) {
        // A new client has firstRequestMs for its first request, then idleMs for each next
        // one; once a request has begun, partialRequestMs to finish it.
        int limit = !buffer.empty() ? m_limits.partialRequestMs
                    : requested     ? m_limits.idleMs
                                    : m_limits.firstRequestMs;
        // While a request is partial, the deadline runs from requestStart. For example, a request
        // begun at t must be complete by t + partialRequestMs, however its bytes trickle in.
        auto deadline =
            (buffer.empty() ? lastRequest : requestStart) + std::chrono::milliseconds(limit);
        if (!m_door.WaitReadable(fd, deadline))
            return;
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
        // Answers every whole request in the buffer and leaves a partial tail for the next
        // receive. A length of -1 closes the connection without any reply.
        for (;;) {
            int length = modbus::RequestLength(buffer);
            if (length < 0)
                return; // not Modbus TCP
            if (length == 0)
                break;
            // The answer is built inside ExchangeImage's callback, and the Image refers to bits
            // and regs only during that call.
            m_controller.ExchangeImage(
                [&](std::vector<uint8_t>& bits, std::vector<uint16_t>& regs) {
                    modbus::Image image{bits, regs, readOnly.first, readOnly.second};
                    bool changed = false;
                    replies += modbus::Answer(std::string_view(buffer).substr(0, size_t(length)),
                                              image, changed);
                });
            buffer.erase(0, size_t(length));
            lastRequest = requestStart = Clock::now();
            requested = true;
        }
        // The replies of one receive go out in a single SendAll, and a failed send ends the
        // client. The slot is counted as used only after a successful send.
        if (!replies.empty() && !SendAll(fd, replies))
            return;
        if (!replies.empty())
            m_door.RequestAnswered(fd); // this client uses its slot
    }
}

} // namespace rhxsimu
