/*
 * Implements the descriptor link and the functions that open one. Reads and writes retry after
 * EINTR. When the descriptor would block, they wait in WaitFor, which polls it together with an
 * eventfd that Abort signals, so a deadline or an abort ends any wait. ConnectTcp and
 * OpenSerialDevice produce the descriptors.
 */
#include "FdLink.h"

#include "tarvel.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace tarvel {
namespace {

// The wait is capped at 1000000 ms so the count fits poll's int argument. A deadline already
// passed gives 0, which makes poll return at once.
int MsUntil(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0)
        return 0;
    return left > 1000000 ? 1000000 : int(left);
}

// Waits for events on fd until the deadline, or until wake is signalled; 1 ready, 0 time-out,
// -1 error or woken.
int WaitFor(int fd, short events, Clock::time_point deadline, int wake = -1) {
    // With wake below 0, only the first entry is polled. A signal restarts poll with the time left
    // recomputed. The wake event is checked before fd, so an abort wins over data that arrived at
    // the same moment.
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
        int r = poll(p, wake >= 0 ? 2 : 1, MsUntil(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            return 0;
        if (wake >= 0 && (p[1].revents & POLLIN))
            return -1;
        return 1;
    }
}

} // namespace

FdLink::FdLink(int fd, bool isSocket)
    : m_fd(fd), m_socket(isSocket), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

FdLink::~FdLink() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_wake >= 0)
        ::close(m_wake);
}

// Nothing reads the eventfd, so after one Abort it stays readable and every later wait on this
// link reports the connection lost at once. shutdown also makes a socket's own calls fail.
void FdLink::Abort() {
    if (m_wake >= 0) {
        uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
    }
    if (m_socket)
        ::shutdown(m_fd, SHUT_RDWR);
}

// Gathers up to eight unwritten parts into one call, then steps past what was taken. Example: with
// parts of 10 and 20 bytes and 15 written, first moves to the second part with skip 5, so the next
// call sends its last 15 bytes.
int32_t FdLink::WriteAll(const std::string_view* parts, size_t count, Clock::time_point deadline) {
    constexpr size_t kMaxParts = 8;
    iovec io[kMaxParts];
    size_t first = 0, skip = 0; // the first part not yet written, and how much of it went
    while (first < count) {
        int n = 0;
        for (size_t i = first; i < count && n < int(kMaxParts); ++i) {
            size_t from = i == first ? skip : 0;
            if (parts[i].size() > from)
                io[n++] = {const_cast<char*>(parts[i].data() + from), parts[i].size() - from};
        }
        if (n == 0)
            break;
        msghdr message{};
        message.msg_iov = io;
        message.msg_iovlen = size_t(n);
        ssize_t written =
            m_socket ? ::sendmsg(m_fd, &message, MSG_NOSIGNAL) : ::writev(m_fd, io, n);
        if (written > 0) {
            size_t left = size_t(written);
            while (first < count && left >= parts[first].size() - skip) {
                left -= parts[first].size() - skip;
                ++first;
                skip = 0;
            }
            skip += left;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int w = WaitFor(m_fd, POLLOUT, deadline, m_wake);
            if (w == 0)
                return TVL_ERR_TIMEOUT;
            if (w < 0)
                return TVL_ERR_CONNECTION_LOST;
            continue;
        }
        return TVL_ERR_CONNECTION_LOST;
    }
    return 0;
}

// A read of zero bytes (end of stream) means a lost connection, as does any error other than EINTR
// or would-block. On would-block it waits for input until the deadline and reads again.
int32_t FdLink::ReadSome(char* buffer, size_t capacity, size_t& size, Clock::time_point deadline) {
    for (;;) {
        ssize_t n = ::read(m_fd, buffer, capacity);
        if (n > 0) {
            size = size_t(n);
            return 0;
        }
        if (n == 0)
            return TVL_ERR_CONNECTION_LOST;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return TVL_ERR_CONNECTION_LOST;
        int w = WaitFor(m_fd, POLLIN, deadline, m_wake);
        if (w == 0)
            return TVL_ERR_TIMEOUT;
        if (w < 0)
            return TVL_ERR_CONNECTION_LOST;
    }
}

// An unbracketed address is split only when it has exactly one colon, so a bare IPv6 address keeps
// its colons and uses defaultPort. A bracketed one may add ':port' after the bracket. Example:
// "plc:502" gives host plc and port 502.
int32_t ConnectTcp(const std::string& address, uint16_t defaultPort, uint32_t timeoutMs, int& fd) {
    std::string host = address, port = std::to_string(defaultPort);
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos)
            return TVL_ERR_BAD_ADDRESS;
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':')
                return TVL_ERR_BAD_ADDRESS;
            port = host.substr(close + 2);
        }
        host = host.substr(1, close - 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        size_t colon = host.find(':');
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    // Only digits pass, and at most six are converted, so stoul cannot overflow. "1234567" becomes
    // 123456 and is rejected, as is "65536".
    if (host.empty() || port.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(port.substr(0, 6)) > 65535)
        return TVL_ERR_BAD_ADDRESS;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr)
        return TVL_ERR_BAD_ADDRESS;
    // One deadline covers all resolved addresses, so a slow first attempt leaves less time for the
    // rest.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int32_t result = TVL_ERR_CONNECT_FAILED;
    for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         ai->ai_protocol);
        if (s < 0)
            continue;
        int r = ::connect(s, ai->ai_addr, ai->ai_addrlen);
        // For a non-blocking connect, writability followed by a zero SO_ERROR means success. Once
        // an attempt times out, the result stays TVL_ERR_TIMEOUT even if a later address fails in
        // another way.
        if (r < 0 && errno == EINPROGRESS) {
            int w = WaitFor(s, POLLOUT, deadline);
            int err = 0;
            socklen_t len = sizeof err;
            if (w == 1 && getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                r = 0;
            else if (w == 0)
                result = TVL_ERR_TIMEOUT;
        }
        if (r == 0) {
            int one = 1;
            // Small requests go out at once rather than being held back for coalescing. A failure
            // to set the option is ignored.
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fd = s;
            freeaddrinfo(found);
            return 0;
        }
        ::close(s);
    }
    freeaddrinfo(found);
    return result;
}

// Every unsupported setting is rejected before any is applied. Bytes already queued in either
// direction are discarded once the settings take effect.
int32_t OpenSerialDevice(const std::string& path, const SerialSettings& settings, int& fd) {
    int f = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0)
        return TVL_ERR_PORT_OPEN;
    termios tio{};
    if (tcgetattr(f, &tio) != 0) {
        ::close(f);
        return TVL_ERR_PORT_OPEN;
    }
    cfmakeraw(&tio);
    static const std::pair<uint32_t, speed_t> kBauds[] = {
        {1200, B1200},     {2400, B2400},     {4800, B4800},    {9600, B9600},
        {19200, B19200},   {38400, B38400},   {57600, B57600},  {115200, B115200},
        {230400, B230400}, {460800, B460800}, {921600, B921600}};
    speed_t speed = 0;
    for (auto [rate, code] : kBauds)
        if (rate == settings.baud)
            speed = code;
    if (speed == 0 || settings.parity > 2 || (settings.dataBits != 7 && settings.dataBits != 8) ||
        settings.stopBits > 1) {
        ::close(f);
        return TVL_ERR_PORT_SETTINGS;
    }
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= (settings.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    if (settings.parity == 1)
        tio.c_cflag |= PARENB | PARODD;
    if (settings.parity == 2)
        tio.c_cflag |= PARENB;
    if (settings.stopBits == 1)
        tio.c_cflag |= CSTOPB;
    if (tcsetattr(f, TCSANOW, &tio) != 0) {
        ::close(f);
        return TVL_ERR_PORT_SETTINGS;
    }
    tcflush(f, TCIOFLUSH);
    fd = f;
    return 0;
}

// The environment override applies to any number, including 0, which otherwise gives an empty
// path. From 100 up, ttyUSB devices sorted by name come first, then ttyACM ones. Because names
// sort as strings, ttyUSB10 comes before ttyUSB2. A number past the list gives an empty path.
std::string SerialDeviceOf(uint32_t port) {
    std::string key = "TVL_COM" + std::to_string(port);
    if (const char* over = std::getenv(key.c_str()); over != nullptr && over[0] != '\0')
        return over;
    if (port >= 1 && port < 100)
        return "/dev/ttyS" + std::to_string(port - 1);
    if (port >= 100) {
        std::vector<std::string> usb, acm;
        if (DIR* d = opendir("/dev")) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n.rfind("ttyUSB", 0) == 0)
                    usb.push_back("/dev/" + n);
                else if (n.rfind("ttyACM", 0) == 0)
                    acm.push_back("/dev/" + n);
            }
            closedir(d);
        }
        std::sort(usb.begin(), usb.end());
        std::sort(acm.begin(), acm.end());
        usb.insert(usb.end(), acm.begin(), acm.end());
        if (port - 100 < usb.size())
            return usb[port - 100];
    }
    return {};
}

} // namespace tarvel
