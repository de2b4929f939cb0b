#pragma once
// The serial ports present on this machine, by the numbers the controller
// library takes: n is /dev/ttyS(n-1) for 1 to 99, 100 + k the k-th USB
// adapter (/dev/ttyUSB*, then /dev/ttyACM*, in name order).

#include <string>
#include <vector>

namespace SerialPorts {

// Device path of port number n; empty when there is none.
std::string DevicePath(int port);
// Ports 1 to 49 that can be opened now (real UARTs only), then the USB
// adapters present, in ascending order.
std::vector<int> ListPresent();

} // namespace SerialPorts
