/*
 * Maps the library's port numbers to device nodes under /dev and lists the ports that can be
 * opened now. DevicePath and ListPresent each rescan /dev through UsbAdapters, so number 100 + k
 * means the k-th adapter at the time of that call. CanOpen probes a node by opening it; off Linux
 * it always fails, so ListPresent is then empty.
 */
#include "controller/SerialPorts.h"

#include <algorithm>
#include <filesystem>

#if defined(__linux__)
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace SerialPorts {

namespace {

std::vector<std::string> UsbAdapters() {
    std::vector<std::string> usb, acm;
    std::error_code ec;
    // The error_code overload throws nothing: if /dev cannot be read the loop does not run and no
    // adapters are listed.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("ttyUSB", 0) == 0)
            usb.push_back(entry.path().string());
        else if (name.rfind("ttyACM", 0) == 0)
            acm.push_back(entry.path().string());
    }
    // The sort is by string, so ttyUSB10 comes before ttyUSB2.
    std::sort(usb.begin(), usb.end());
    std::sort(acm.begin(), acm.end());
    usb.insert(usb.end(), acm.begin(), acm.end());
    return usb;
}

// A UART device node exists for every possible port; only one with hardware
// behind it counts as present.
bool CanOpen(const std::string& path, bool needsHardware) {
#if defined(__linux__)
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the port from
    // becoming this process's terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool present = true;
    if (needsHardware) {
        serial_struct info{};
        // TIOCGSERIAL reports the UART type; PORT_UNKNOWN means a node with no chip behind it.
        present = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    }
    ::close(fd);
    return present;
#else
    return false;
#endif
}

} // namespace

std::string DevicePath(int port) {
    // Port 1 is /dev/ttyS0 and port 99 is /dev/ttyS98.
    if (port >= 1 && port <= 99)
        return "/dev/ttyS" + std::to_string(port - 1);
    if (port >= 100) {
        std::vector<std::string> usb = UsbAdapters();
        size_t index = static_cast<size_t>(port - 100);
        if (index < usb.size())
            return usb[index];
    }
    return {};
}

std::vector<int> ListPresent() {
    std::vector<int> ports;
    // Only 1 to 49 are probed, although DevicePath maps up to 99.
    for (int n = 1; n <= 49; ++n)
        if (CanOpen(DevicePath(n), true))
            ports.push_back(n);
    std::vector<std::string> usb = UsbAdapters();
    for (size_t k = 0; k < usb.size(); ++k)
        if (CanOpen(usb[k], false))
            ports.push_back(100 + static_cast<int>(k));
    return ports;
}

} // namespace SerialPorts
