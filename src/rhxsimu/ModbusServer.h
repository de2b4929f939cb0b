// Standard Modbus TCP on the controller's image, so that an HMI or SCADA tool can be developed
// against the simulator: coils are the 0x bit image (inputs at 10000, outputs at 20000),
// holding registers the 4x image (DPOS floats at 10000 + 2a, read only). Each client is served
// on its own thread, so that a slow or silent one holds up nobody else.
#pragma once

#include "ClientDoor.h"
#include "Controller.h"

#include <string>
#include <thread>

namespace rhxsimu {

class ModbusServer {
public:
    explicit ModbusServer(Controller& controller) : m_controller(controller) {}
    ~ModbusServer();

    // Binds "ADDR:PORT" (port 0: any free one); false with a message on failure.
    bool Listen(const std::string& address, std::string& error);
    uint16_t Port() const { return m_port; }
    // A client that sends no request for idleMs is closed; a request must be complete
    // within partialMs of its first byte.
    void SetTimeouts(int idleMs, int partialMs) {
        m_idleMs = idleMs;
        m_partialMs = partialMs;
    }
    void Run();
    void Stop();

    static constexpr int kMaxClients = 32;

private:
    void ServeClient(int fd);

    Controller& m_controller;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    int m_idleMs = 60000;
    int m_partialMs = 5000;
    ClientDoor m_door;
    std::thread m_acceptThread;
};

} // namespace rhxsimu
