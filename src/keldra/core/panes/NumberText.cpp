/*
 * Formats and parses the numbers of the monitoring panes with the C library's printf and strtod.
 */
#include "panes/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string FormatAxisValue(double value) {
    char text[64];
    double whole = std::trunc(value);
    // 2.0000004 prints as "2" and 2.5 as "2.5000"; the 9.2e18 bound keeps the cast to long long
    // within its range.
    if (std::fabs(value - whole) < 1e-6 && std::fabs(whole) < 9.2e18)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(whole));
    else
        std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string FormatPosition(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::optional<double> ParseTypedNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::string copy(text);
    // Decimal only: no hexadecimal, no inf or nan words.
    for (char c : copy)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // strtod must consume the whole text, so "1.2.3" or "5-" fail, and the finite check rejects
    // overflow such as "1e999".
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<double> ParseNumberList(std::string_view reply, size_t most) {
    std::vector<double> numbers;
    // The copy gives strtod a null-terminated string.
    std::string text(reply);
    const char* p = text.c_str();
    // With "0 100 -2.5\r\n" and most 2, the result is {0, 100}.
    while (numbers.size() < most) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0' || *p == '\r' || *p == '\n')
            break;
        // Only a digit or a minus may start a number, so "+5" or ".5" ends the list.
        if (!((*p >= '0' && *p <= '9') || *p == '-'))
            break;
        char* end = nullptr;
        double value = std::strtod(p, &end);
        if (end == p)
            break;
        numbers.push_back(value);
        p = end;
    }
    return numbers;
}
