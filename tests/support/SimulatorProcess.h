// Starts a real rhxsimu on a free loopback port for a test and kills it afterwards (by its
// process id; it also dies with the test process).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class SimulatorProcess {
public:
    // extraArgs go to rhxsimu as they are; state is kept in stateDir (empty: none).
    explicit SimulatorProcess(std::vector<std::string> extraArgs = {}, std::string stateDir = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool Running() const { return m_pid > 0; }
    int Port() const { return m_port; }
    // The Modbus TCP port when started with --modbus, else 0.
    int ModbusPort() const { return m_modbusPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    pid_t Pid() const { return m_pid; }
    // Kills the simulator at once (SIGKILL) and reaps it.
    void Kill();

private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_modbusPort = 0;
};
