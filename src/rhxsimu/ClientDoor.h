// How the simulator's TCP services take their clients: each one admitted is served on a
// thread of its own while a slot is free, so that a slow or silent client holds up nobody
// else. A newcomer that finds every slot taken takes the place of a client that holds its slot
// without using it (see ClientLimits); when there is none, it is turned away. Stop wakes every
// thread waiting for input and returns once all of them have ended.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace rhxsimu {

// What a client of a TCP service may take of the simulator: a slot among maxClients, and
// time. Every such limit is here with its default.
struct ClientLimits {
    int maxClients = 8;
    // A new connection sends its first request (the protocol's greeting) within this.
    int firstRequestMs = 5000;
    // A client that sends no request for this long is closed.
    int idleMs = 300000;
    // A request must be complete within this of its first byte.
    int partialRequestMs = 10000;
    // When every slot is taken, a newcomer takes the place of the client idle the longest
    // among those that never sent a request or have sent none for this long.
    int evictableIdleMs = 5000;

    // The controller protocol's clients, and Modbus TCP's, for an idle time-out of seconds
    // (the other time limits never exceed it).
    static ClientLimits Protocol(int idleSeconds);
    static ClientLimits Modbus(int idleSeconds);
};

class ClientDoor {
public:
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<void(int fd)>;

    ClientDoor();
    ~ClientDoor();
    ClientDoor(const ClientDoor&) = delete;
    ClientDoor& operator=(const ClientDoor&) = delete;

    // Accepts on listenFd until Stop, on the caller's thread: serve runs for each client
    // while fewer than limits.maxClients are served, or in the place of a client evicted for
    // it; refuse, when given, for one that finds every slot taken by clients in use, at most
    // maxRefusing at once (beyond that, or without it, the connection is closed at once). Each
    // runs on a thread of its own and the socket is closed after it.
    void AcceptLoop(int listenFd, const ClientLimits& limits, const Handler& serve,
                    const Handler& refuse = {}, int maxRefusing = 0);

    // A served client's request has come, and has been answered: it uses its slot, and while
    // a request is being answered (a download compiling) it is never evicted. (Any other fd:
    // nothing.)
    void RequestStarted(int fd);
    void RequestAnswered(int fd);

    // Waits until fd has input (or its other end has gone); false at the deadline (none:
    // no limit) or on Stop.
    bool WaitReadable(int fd, std::optional<Clock::time_point> deadline = std::nullopt) const;

    bool Stopping() const { return m_stop; }
    // Wakes every wait; false when already stopping. WaitForClients then waits for the
    // clients' threads.
    bool Stop();
    void WaitForClients();

private:
    // A served client, by its socket.
    struct Slot {
        Clock::time_point lastUse; // of its last request, or its connection before any
        bool requested = false;
        bool answering = false;
        bool evicted = false;
    };
    void Spawn(int fd, const Handler& handler, int& count, bool served);
    // Under m_lock: the client that gives its slot to a newcomer, or -1.
    int EvictionVictim(const ClientLimits& limits) const;

    std::atomic<bool> m_stop{false};
    int m_wakePipe[2] = {-1, -1};
    std::mutex m_lock;
    std::condition_variable m_gone;
    int m_clients = 0;           // under m_lock, evicted ones included until their thread ends
    int m_evicted = 0;           // under m_lock
    int m_refusing = 0;          // under m_lock
    std::map<int, Slot> m_slots; // under m_lock
};

} // namespace rhxsimu
