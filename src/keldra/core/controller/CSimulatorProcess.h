#pragma once
// The simulated controller started by the IDE: run directly (no shell), with
// no window and no terminal output, at a given address. It ends with the IDE:
// Stop() or the destructor kills it, and it is told to die with its parent.

#include <string>

class CSimulatorProcess {
public:
    CSimulatorProcess() = default;
    ~CSimulatorProcess();
    CSimulatorProcess(const CSimulatorProcess&) = delete;
    CSimulatorProcess& operator=(const CSimulatorProcess&) = delete;

    // The simulator's file name in the program directory.
    static std::string FileName();

    // Starts program listening at address; false when it cannot be started.
    // A simulator this object started before is stopped first.
    bool Start(const std::string& program, const std::string& address);
    // True while the started process has not ended.
    bool IsRunning();
    void Stop();
    int Pid() const { return m_pid; }

private:
    int m_pid = 0;
};
