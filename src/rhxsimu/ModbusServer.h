// Standard Modbus TCP on the controller's image, so that an HMI or SCADA tool can be developed
// against the simulator: coils are the 0x bit image (inputs at 10000, outputs at 20000),
// holding registers the 4x image (DPOS floats at 10000 + 2a, read only). Each client is served
// on its own thread, so that a slow or silent one holds up nobody else; one that sends nothing
// soon, or holds a slot without using it, gives way (ClientLimits).
#pragma once

#include "ClientDoor.h"
#include "Controller.h"

#include <string>
#include <thread>

namespace rhxsimu {

class ModbusServer {
public:
    explicit ModbusServer(Controller& controller,
                          ClientLimits limits = ClientLimits::Modbus(ClientLimits{}.idleMs / 1000))
        : m_controller(controller), m_limits(limits) {}
    ~ModbusServer();

    // Binds "ADDR:PORT" (port 0: any free one); false with a message on failure.
    bool Listen(const std::string& address, std::string& error);
    uint16_t Port() const { return m_port; }
    void Run();
    void Stop();

private:
    void ServeClient(int fd);

    Controller& m_controller;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    ClientLimits m_limits;
    ClientDoor m_door;
    std::thread m_acceptThread;
};

} // namespace rhxsimu
