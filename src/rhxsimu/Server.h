// Serves the controller on TCP (several clients at once), on a serial device and answers UDP
// discovery. A TCP client that sends a damaged or hostile frame loses its connection; on the
// serial line such bytes are skipped. Nothing a client sends ends the server.
#pragma once

#include "ClientDoor.h"
#include "Controller.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rhxsimu {

class Server {
public:
    explicit Server(Controller& controller, ClientLimits limits = {})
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
    ClientLimits m_limits;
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
