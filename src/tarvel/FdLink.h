// A byte stream to a controller over a file descriptor (TCP socket or serial device), with
// deadlines on every read and write.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

using Clock = std::chrono::steady_clock;

class FdLink {
public:
    FdLink(int fd, bool isSocket);
    ~FdLink();
    FdLink(const FdLink&) = delete;
    FdLink& operator=(const FdLink&) = delete;

    // 0, TVL_ERR_TIMEOUT or TVL_ERR_CONNECTION_LOST.
    int32_t WriteAll(std::string_view bytes, Clock::time_point deadline) {
        return WriteAll(&bytes, 1, deadline);
    }
    // The parts one after the other, in as few system calls as the link takes.
    int32_t WriteAll(const std::string_view* parts, size_t count, Clock::time_point deadline);
    // Reads what is there (at least one byte) into buffer; 0 with size set, or an error code.
    int32_t ReadSome(char* buffer, size_t capacity, size_t& size, Clock::time_point deadline);
    bool IsSocket() const { return m_socket; }
    // Wakes a read or write in progress on another thread, which then reports the connection
    // lost; the descriptor stays open until the link goes.
    void Abort();
    int Fd() const { return m_fd; }

private:
    int m_fd;
    bool m_socket;
    int m_wake; // signalled by Abort
};

// Connects to "host", "host:port" or "[v6]:port" within timeoutMs; 0 and a socket, or a code.
int32_t ConnectTcp(const std::string& address, uint16_t defaultPort, uint32_t timeoutMs, int& fd);

struct SerialSettings {
    uint32_t baud = 38400;
    uint32_t dataBits = 8;
    uint32_t parity = 0;   // 0 none, 1 odd, 2 even
    uint32_t stopBits = 0; // 0 one, 1 two
};

// Opens a serial device raw with the settings; 0 and a descriptor, or a code.
int32_t OpenSerialDevice(const std::string& path, const SerialSettings& settings, int& fd);

// The device of port number n: TVL_COM<n> in the environment when set (tests point it at a
// pseudo-terminal), /dev/ttyS(n-1) for 1..99, the k-th USB adapter for 100 + k.
std::string SerialDeviceOf(uint32_t port);

} // namespace tarvel
