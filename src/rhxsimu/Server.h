// Serves the controller on TCP (several clients at once), on a serial device and answers UDP
// discovery. A client that sends a damaged or hostile frame loses its connection; nothing a
// client sends ends the server.
#pragma once

#include "ClientDoor.h"
#include "Controller.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rhxsimu {

// What a TCP client may take of the server: a slot among maxClients, and time. A new
// connection greets within greetingMs; a greeted one that sends nothing for idleMs is closed;
// a frame must be complete within partialFrameMs of its first byte.
struct ServerLimits {
    int maxClients = 8;
    int greetingMs = 5000;
    int idleMs = 300000;
    int partialFrameMs = 10000;

    // The limits for an idle time-out of seconds (the others never exceed it).
    static ServerLimits WithIdleTimeout(int seconds);
};

class Server {
public:
    explicit Server(Controller& controller, ServerLimits limits = {})
        : m_controller(controller), m_limits(limits) {}
    ~Server();

    // Binds "ADDR:PORT" (port 0: any free one); false with a message on failure.
    bool ListenTcp(const std::string& address, std::string& error);
    uint16_t TcpPort() const { return m_port; }
    bool OpenSerial(const std::string& path, std::string& error);
    // Serves until Stop; returns at once, the work runs on threads.
    void Run();
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    void AcceptLoop();
    void DiscoveryLoop();
    void ServeStream(int fd, bool serial);
    // Tells a client turned away that the controller is busy, in reply to its greeting.
    void RefuseBusy(int fd);

    Controller& m_controller;
    ServerLimits m_limits;
    int m_listenFd = -1;
    int m_udpFd = -1;
    int m_serialFd = -1;
    uint16_t m_port = 0;
    std::string m_host;
    ClientDoor m_door;
    std::mutex m_threadsLock;
    std::vector<std::thread> m_threads;
};

} // namespace rhxsimu
