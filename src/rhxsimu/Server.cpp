#include "Server.h"

#include "Frame.h"
#include "Payload.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace rhxsimu {

using namespace tarvel::wire;

namespace {

constexpr char kDiscoverRequest[] = "TVL-DISCOVER 1";
constexpr int kPartialFrameTimeoutMs = 10000;
constexpr char kDiscoverAnswer[] = "TVL-HERE 1 ";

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

// Replies held back while requests keep coming are written out anyway once they are this
// big, or answer this many bytes of requests (so that a client keeping a window of requests
// on their way hears of the oldest ones in time).
constexpr size_t kHeldReplies = 64 * 1024;
constexpr size_t kHeldRequestBytes = 1024 * 1024;

bool InputPending(int fd) {
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0;
}

bool WriteAll(int fd, const std::string& bytes, bool socket) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                           : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false; // a client that does not read its replies is dropped
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

Server::~Server() {
    Stop();
}

bool Server::ListenTcp(const std::string& address, std::string& error) {
    std::string host, port;
    if (!SplitAddress(address, host, port)) {
        error = "bad listen address " + address + " (expected ADDR:PORT)";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "cannot resolve " + address;
        return false;
    }
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0) {
        error = "cannot listen on " + address + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        freeaddrinfo(found);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    m_port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    m_listenFd = fd;
    m_host = host;
    // Discovery answers on the same address and port over UDP.
    int udp = ::socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udp >= 0) {
        sockaddr_storage addr{};
        std::memcpy(&addr, &bound, len);
        if (::bind(udp, reinterpret_cast<sockaddr*>(&addr), len) == 0)
            m_udpFd = udp;
        else
            ::close(udp);
    }
    freeaddrinfo(found);
    m_controller.SetListenAddress(host == "0.0.0.0" || host == "::" ? "" : host);
    return true;
}

bool Server::OpenSerial(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    m_serialFd = fd;
    return true;
}

void Server::Run() {
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        m_wakePipe[0] = m_wakePipe[1] = -1;
    std::lock_guard guard(m_threadsLock);
    if (m_listenFd >= 0)
        m_threads.emplace_back([this] { AcceptLoop(); });
    if (m_udpFd >= 0)
        m_threads.emplace_back([this] { DiscoveryLoop(); });
    if (m_serialFd >= 0)
        m_threads.emplace_back([this] { ServeStream(m_serialFd, true); });
}

void Server::Stop() {
    if (m_stop.exchange(true))
        return;
    if (m_wakePipe[1] >= 0) {
        char c = 1;
        (void)!::write(m_wakePipe[1], &c, 1);
    }
    std::vector<std::thread> threads;
    {
        std::lock_guard guard(m_threadsLock);
        threads.swap(m_threads);
    }
    for (auto& t : threads)
        if (t.joinable())
            t.join();
    {
        std::unique_lock guard(m_threadsLock);
        m_clientsGone.wait(guard, [this] { return m_clients == 0; });
    }
    for (int* fd : {&m_listenFd, &m_udpFd, &m_serialFd, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void Server::AcceptLoop() {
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
        if (m_clients >= kMaxClients) {
            ::close(fd); // too many clients: this one is turned away, the others stay
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++m_clients;
        // Detached, so that clients coming and going leave nothing behind; Stop waits for
        // the count to drop to zero.
        std::thread([this, fd] {
            ServeStream(fd, false);
            ::close(fd);
            std::lock_guard guard(m_threadsLock);
            --m_clients;
            m_clientsGone.notify_all();
        }).detach();
    }
}

void Server::DiscoveryLoop() {
    std::string answer = std::string(kDiscoverAnswer) + m_host + ":" + std::to_string(m_port);
    while (!m_stop) {
        pollfd p[2] = {{m_udpFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        if (m_stop || (p[1].revents & POLLIN))
            break;
        char buffer[64];
        sockaddr_storage from{};
        socklen_t len = sizeof from;
        ssize_t n =
            ::recvfrom(m_udpFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n == ssize_t(sizeof kDiscoverRequest - 1) &&
            std::memcmp(buffer, kDiscoverRequest, size_t(n)) == 0)
            ::sendto(m_udpFd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                     len);
    }
}

void Server::ServeStream(int fd, bool serial) {
    FrameDecoder decoder;
    ClientSession session;
    // Big enough for a whole download chunk in one read.
    constexpr size_t kReadSize = 256 * 1024;
    std::string replies;
    size_t answered = 0; // bytes of the requests that replies holds the answers to
    while (!m_stop) {
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        // A TCP client that leaves a frame half-sent for long holds a slot for nothing.
        int wait = !serial && decoder.Buffered() > 0 ? kPartialFrameTimeoutMs : -1;
        int ready = ::poll(p, 2, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready == 0)
            return;
        if (m_stop || (p[1].revents & POLLIN))
            return;
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        ssize_t n = ::read(fd, decoder.Space(kReadSize), kReadSize);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            if (serial) {
                // The other end of a serial line went away; wait for it to come back.
                ::usleep(50000);
                continue;
            }
            return;
        }
        decoder.Commit(size_t(n));
        FrameView frame;
        for (;;) {
            auto result = decoder.Next(frame);
            if (result == FrameDecoder::Result::NeedMore)
                break;
            if (result == FrameDecoder::Result::Error) {
                if (!serial)
                    return; // a damaged frame costs the client its connection
                decoder.Resynchronise();
                continue;
            }
            if (frame.kind == Kind::Reply)
                continue;
            // Nothing but the greeting before the greeting.
            if (!session.greeted && frame.op != uint16_t(Op::Hello)) {
                if (!serial)
                    return;
                continue;
            }
            // The reply goes out as the request came in (the greeting's with a checksum).
            bool checksum = serial || session.version < 2;
            std::string reply = m_controller.Handle(frame.op, frame.payload, session,
                                                    frame.kind == Kind::RequestNoReply);
            // Version 2 on TCP: TCP's own checksums guard the frames from here on.
            decoder.SetChecksum(serial || session.version < 2);
            if (frame.kind != Kind::RequestNoReply) {
                AppendFrame(replies, Kind::Reply, frame.op, frame.sequence, reply, checksum);
                answered += kHeaderSize + frame.payload.size() + kTrailerSize;
            }
        }
        // Replies wait while more requests are already arriving (a download's chunks): writes
        // in the middle of a stream of requests cost the sender dearly. They go together once
        // the input pauses, which it does whenever the client waits for them.
        if (replies.empty() ||
            (replies.size() < kHeldReplies && answered < kHeldRequestBytes && InputPending(fd)))
            continue;
        if (!WriteAll(fd, replies, !serial) && !serial)
            return;
        replies.clear();
        answered = 0;
    }
}

} // namespace rhxsimu
