// Standard Modbus TCP on the controller's image through libmodbus, so that an HMI or SCADA
// tool can be developed against the simulator: coils are the 0x bit image (inputs at 10000,
// outputs at 20000), holding registers the 4x image (DPOS floats at 10000 + 2a).
#pragma once

#include "Controller.h"

#include <atomic>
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
    void Run();
    void Stop();

    static constexpr int kMaxClients = 8;

private:
    void Serve();

    Controller& m_controller;
    void* m_context = nullptr; // modbus_t
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace rhxsimu
