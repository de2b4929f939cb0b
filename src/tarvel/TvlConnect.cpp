// Opening, probing, closing and finding controllers.
#include "ApiSupport.h"
#include "FdLink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvel;

namespace {

// Used for both the TCP connect and the greeting whenever the caller gives no time-out of its own
// (TVL_OpenCom and TVL_OpenEth).
constexpr uint32_t kConnectTimeoutMs = 3000;

// Guards g_serial, which TVL_SetComDefaultBaud writes and OpenSerial reads. OpenSerial copies the
// settings under the lock and opens the device outside it.
std::mutex g_serialLock;
SerialSettings g_serial;

// The port is mapped to a device name, opened with the copied settings, wrapped in an FdLink and
// greeted within timeoutMs. Only a greeted connection is added and gets a handle. On any failure
// *handle is left as it was, and a connection that fails its greeting is dropped here.
int32_t OpenSerial(uint32_t port, uint32_t timeoutMs, TVL_HANDLE* handle) {
    if (handle == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    std::string device = SerialDeviceOf(port);
    // A port with no device name is reported as a failed open, not as a bad argument.
    if (device.empty())
        return TVL_ERR_PORT_OPEN;
    SerialSettings settings;
    {
        std::lock_guard guard(g_serialLock);
        settings = g_serial;
    }
    int fd = -1;
    if (int32_t code = OpenSerialDevice(device, settings, fd); code != 0)
        return code;
    auto connection =
        std::make_shared<Connection>(std::make_unique<FdLink>(fd, false), TVL_CONNECT_SERIAL);
    if (int32_t code = connection->Greet(timeoutMs); code != 0)
        return code;
    *handle = AddConnection(std::move(connection));
    return 0;
}

} // namespace

extern "C" {

int32_t TVL_CALL TVL_OpenCom(uint32_t port, TVL_HANDLE* handle) {
    return OpenSerial(port, kConnectTimeoutMs, handle);
}

// The same as TVL_OpenCom, except that the greeting waits for the caller's timeoutMs instead of
// 3000 ms.
int32_t TVL_CALL TVL_PeakCom(uint32_t port, uint32_t timeoutMs, TVL_HANDLE* handle) {
    return OpenSerial(port, timeoutMs, handle);
}

int32_t TVL_CALL TVL_OpenEth(const char* address, TVL_HANDLE* handle) {
    if (address == nullptr || handle == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    int fd = -1;
    // The connect and the greeting each get 3000 ms, so a slow controller can hold this call for
    // about 6 s.
    if (int32_t code = ConnectTcp(address, TVL_DEFAULT_PORT, kConnectTimeoutMs, fd); code != 0)
        return code;
    auto connection =
        std::make_shared<Connection>(std::make_unique<FdLink>(fd, true), TVL_CONNECT_ETHERNET);
    if (int32_t code = connection->Greet(kConnectTimeoutMs); code != 0)
        return code;
    *handle = AddConnection(std::move(connection));
    return 0;
}

// Allowed values are parity 0 to 2, stopBits 0 or 1, and dataBits 7 or 8; baud is not checked. For
// example, (9600, 8, 0, 0) is stored, while (9600, 8, 3, 0) is refused and the previous settings
// stay. Only ports opened later use the new settings.
int32_t TVL_CALL TVL_SetComDefaultBaud(uint32_t baud, uint32_t dataBits, uint32_t parity,
                                       uint32_t stopBits) {
    if (parity > 2 || stopBits > 1 || (dataBits != 7 && dataBits != 8))
        return TVL_ERR_BAD_ARGUMENT;
    std::lock_guard guard(g_serialLock);
    g_serial = {baud, dataBits, parity, stopBits};
    return 0;
}

int32_t TVL_CALL TVL_Close(TVL_HANDLE handle) {
    // The handle is removed before Abort, so any later lookup of it already fails while the abort
    // runs.
    auto connection = RemoveConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    // A download or poll still running on another thread gives up now instead of at its
    // time-out; the connection goes with the last call that holds it.
    connection->Abort();
    return 0;
}

uint8_t TVL_CALL TVL_GetConnectType(TVL_HANDLE handle) {
    auto connection = FindConnection(handle);
    // An unknown handle gives type 0.
    return connection ? connection->Type() : 0;
}

// Discovery: a datagram to every target of TVL_SEARCH_TARGETS (blank-separated host or
// host:port; default the broadcast address), answers collected until the time-out.
int32_t TVL_CALL TVL_SearchEth(char* buffer, uint32_t size, uint32_t timeoutMs) {
    if (buffer == nullptr || size == 0)
        return TVL_ERR_BAD_ARGUMENT;
    // The buffer is emptied first, so after any failure below it reads as an empty string.
    buffer[0] = '\0';
    const char* setting = std::getenv("TVL_SEARCH_TARGETS");
    std::string targets = setting != nullptr && setting[0] != '\0' ? setting : "255.255.255.255";
    // One IPv4 datagram socket both sends every request and receives every answer. SO_BROADCAST
    // allows the default broadcast target; the result of setsockopt is not checked.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return TVL_ERR_SEARCH;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    static const char kRequest[] = "TVL-DISCOVER 1";
    std::istringstream list(targets);
    std::string target;
    int sent = 0;
    while (list >> target) {
        std::string host = target, port = std::to_string(TVL_DEFAULT_PORT);
        if (size_t colon = target.rfind(':'); colon != std::string::npos) {
            host = target.substr(0, colon);
            port = target.substr(colon + 1);
        }
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr)
            continue;
        // Only the first resolved address of each target is sent to.
        if (::sendto(fd, kRequest, sizeof kRequest - 1, 0, found->ai_addr, found->ai_addrlen) > 0)
            ++sent;
        freeaddrinfo(found);
    }
    // If no request went out at all, the call fails at once instead of waiting out the time-out.
    if (sent == 0) {
        ::close(fd);
        return TVL_ERR_SEARCH;
    }
    // There is one deadline for the whole collection, and each poll waits only for the time still
    // left. A timed-out or failed poll ends the loop.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::set<std::string> seen;
    std::string result;
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            break;
        char answer[256];
        // One byte of answer is kept in reserve, so at most 255 bytes are read; an empty datagram
        // or a receive error just moves on to the next one.
        ssize_t n = ::recv(fd, answer, sizeof answer - 1, 0);
        if (n <= 0)
            continue;
        std::string text(answer, size_t(n));
        static const std::string kPrefix = "TVL-HERE 1 ";
        if (text.rfind(kPrefix, 0) != 0)
            continue;
        std::string address = text.substr(kPrefix.size());
        // Everything after the prefix must be non-empty and free of blanks, so an answer ending in
        // a newline is dropped.
        if (address.empty() || address.find_first_of(" \t\r\n") != std::string::npos)
            continue;
        // The default port goes without saying.
        std::string suffix = ":" + std::to_string(TVL_DEFAULT_PORT);
        // The size test keeps a bare ":port" from being cut down to an empty address.
        if (address.size() > suffix.size() &&
            address.compare(address.size() - suffix.size(), suffix.size(), suffix) == 0)
            address.resize(address.size() - suffix.size());
        // seen drops repeats, such as one controller reached through two targets. Addresses join
        // the result with single blanks, in the order they arrived.
        if (seen.insert(address).second)
            result += (result.empty() ? "" : " ") + address;
    }
    ::close(fd);
    // One extra byte is needed for the terminator; if it does not fit, the buffer stays as the
    // empty string set at the start.
    if (result.size() + 1 > size)
        return TVL_ERR_BUFFER_TOO_SMALL;
    CopyText(result, buffer, size);
    return 0;
}

} // extern "C"
