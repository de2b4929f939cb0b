// How the simulator's TCP services take their clients: each one admitted is served on a
// thread of its own while a slot is free, so that a slow or silent client holds up nobody
// else; one that finds every slot taken is turned away. Stop wakes every thread waiting for
// input and returns once all of them have ended.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace rhxsimu {

class ClientDoor {
public:
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<void(int fd)>;

    ClientDoor();
    ~ClientDoor();
    ClientDoor(const ClientDoor&) = delete;
    ClientDoor& operator=(const ClientDoor&) = delete;

    // Accepts on listenFd until Stop, on the caller's thread: serve runs for each client
    // while fewer than maxClients are served; refuse, when given, for one that finds every
    // slot taken, at most maxRefusing at once (beyond that, or without it, the connection is
    // closed at once). Each runs on a thread of its own and the socket is closed after it.
    void AcceptLoop(int listenFd, int maxClients, const Handler& serve,
                    const Handler& refuse = {}, int maxRefusing = 0);

    // Waits until fd has input (or its other end has gone); false at the deadline (none:
    // no limit) or on Stop.
    bool WaitReadable(int fd, std::optional<Clock::time_point> deadline = std::nullopt) const;

    bool Stopping() const { return m_stop; }
    // Wakes every wait; false when already stopping. WaitForClients then waits for the
    // clients' threads.
    bool Stop();
    void WaitForClients();

private:
    void Spawn(int fd, const Handler& handler, int& count);

    std::atomic<bool> m_stop{false};
    int m_wakePipe[2] = {-1, -1};
    std::mutex m_lock;
    std::condition_variable m_gone;
    int m_clients = 0;  // under m_lock
    int m_refusing = 0; // under m_lock
};

} // namespace rhxsimu
