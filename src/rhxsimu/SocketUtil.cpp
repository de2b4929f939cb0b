/*
 * Opens the listening sockets and writes to client sockets for the simulator's TCP services.
 * ListenOn splits an "ADDR:PORT" text with SplitAddress, resolves it numerically, binds and
 * listens on the first address found, and reports the port actually bound. Accepted sockets go
 * through PrepareClientSocket, which sets a five-second send time-out. WriteAll then treats a peer
 * that takes nothing for that long as gone. Both rely on kWriteStallMs, so changing it changes
 * both limits.
 */
#include "SocketUtil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rhxsimu {

namespace {

constexpr int kWriteStallMs = 5000;

// Splits at the last colon, so IPv6 hosts keep their inner colons: "[::1]:5000" gives host "::1"
// and port "5000", and ":5000" fails because the host is empty.
bool SplitAddress(const std::string& address, std::string& host, std::string& port) {
    size_t colon = address.rfind(':');
    if (colon == std::string::npos)
        return false;
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return !host.empty() && !port.empty();
}

} // namespace

int ListenOn(const std::string& address, std::string& host, uint16_t& port, std::string& error) {
    std::string service;
    if (!SplitAddress(address, host, service)) {
        error = "bad listen address " + address + " (expected ADDR:PORT)";
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV rejects service names, so the port must be digits.
    hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "cannot resolve " + address;
        return -1;
    }
    // Only the first resolved address is tried.
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        error = "cannot listen on " + address + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        freeaddrinfo(found);
        return -1;
    }
    freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    // Reading the address back gives the port the kernel chose when the request was port 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return fd;
}

void PrepareClientSocket(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The time-out is whole seconds, so kWriteStallMs of 5000 gives 5 s. A blocking send that
    // cannot progress for that long returns EAGAIN or EWOULDBLOCK instead of hanging.
    timeval stall{kWriteStallMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);
}

bool WriteAll(int fd, std::string_view bytes, bool socket) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error rather than SIGPIPE. The plain
        // write branch serves descriptors that are not sockets.
        ssize_t n = socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                           : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Whether the socket is non-blocking or hit its send time-out, the peer gets one more wait
        // of up to kWriteStallMs for room. A poll time-out or poll error ends the write with
        // false.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, kWriteStallMs) <= 0)
                return false;
            continue;
        }
        // A zero-byte write or any other error counts as a lost peer.
        return false;
    }
    return true;
}

} // namespace rhxsimu
