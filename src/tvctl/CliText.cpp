/*
 * Prints tvctl's failure messages on standard error, each returning the failure status 1, and
 * reads option numbers with strtod and strtoul. Empty text, trailing characters and values outside
 * the allowed range are refused.
 */
#include "CliText.h"

#include "controller/CommandPolicy.h"

#include <cstdio>
#include <cstdlib>

int Fail(int code, const char* what) {
    std::fprintf(stderr, "tvctl: %s: %s\n", what, DescribeCode(TvlApi(), code).c_str());
    return 1;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "tvctl: %s\n", message.c_str());
    return 1;
}

bool ParseSeconds(const std::string& text, double& seconds) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // The negated comparison also refuses NaN; "0", "-2" and "3s" fail as well.
    if (end == begin || *end != '\0' || !(value > 0))
        return false;
    seconds = value;
    return true;
}

bool ParseCount(const std::string& text, uint32_t& value, uint32_t low, uint32_t high) {
    const char* begin = text.c_str();
    char* end = nullptr;
    unsigned long n = std::strtoul(begin, &end, 10);
    // strtoul would accept a leading minus and negate the result, so a text starting with '-' is
    // refused outright.
    if (end == begin || *end != '\0' || text[0] == '-' || n < low || n > high)
        return false;
    value = uint32_t(n);
    return true;
}
