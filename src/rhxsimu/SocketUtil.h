// The socket work both of the simulator's TCP services share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rhxsimu {

// Binds and listens on "ADDR:PORT" (port 0: any free one; "[::1]:PORT" for IPv6) with a
// backlog that takes a burst of connections. Returns the socket, or -1 with a message; host
// and port are those bound.
int ListenOn(const std::string& address, std::string& host, uint16_t& port, std::string& error);

// Sets up an accepted client: no Nagle delay, and sends that give up when the client stops
// reading.
void PrepareClientSocket(int fd);

// Writes all of bytes; false when the other end is gone or has not taken any of them for
// a few seconds (a client that does not read its replies is not waited for).
bool WriteAll(int fd, std::string_view bytes, bool socket = true);
inline bool SendAll(int fd, std::string_view bytes) {
    return WriteAll(fd, bytes, true);
}

} // namespace rhxsimu
