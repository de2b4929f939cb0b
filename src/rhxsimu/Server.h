// Serves the controller on TCP (several clients at once), on a serial device and answers UDP
// discovery. A client that sends a damaged or hostile frame loses its connection; nothing a
// client sends ends the server.
#pragma once

#include "Controller.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rhxsimu {

class Server {
public:
    explicit Server(Controller& controller) : m_controller(controller) {}
    ~Server();

    // Binds "ADDR:PORT" (port 0: any free one); false with a message on failure.
    bool ListenTcp(const std::string& address, std::string& error);
    uint16_t TcpPort() const { return m_port; }
    bool OpenSerial(const std::string& path, std::string& error);
    // Serves until Stop; returns at once, the work runs on threads.
    void Run();
    void Stop();

    static constexpr int kMaxClients = 8;

private:
    void AcceptLoop();
    void DiscoveryLoop();
    void ServeStream(int fd, bool serial);

    Controller& m_controller;
    int m_listenFd = -1;
    int m_udpFd = -1;
    int m_serialFd = -1;
    int m_wakePipe[2] = {-1, -1};
    uint16_t m_port = 0;
    std::string m_host;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_clients{0};
    std::mutex m_threadsLock;
    std::condition_variable m_clientsGone;
    std::vector<std::thread> m_threads;
};

} // namespace rhxsimu
