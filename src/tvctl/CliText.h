#pragma once
// What every tvctl command shares on the command line: its failure messages on standard
// error and the readers of the numbers its options take.

#include <cstdint>
#include <string>

// "tvctl: WHAT: Error:<code>,<description>" on standard error; returns 1, the failure status.
int Fail(int code, const char* what);
// "tvctl: MESSAGE" on standard error; returns 1.
int Fail(const std::string& message);

// A number of seconds above 0.
bool ParseSeconds(const std::string& text, double& seconds);
// A whole number from low to high, digits only.
bool ParseCount(const std::string& text, uint32_t& value, uint32_t low, uint32_t high);
