/*
 * Splits the answer into at most 20 addresses, each at most 255 characters, separated by spaces or
 * tabs.
 */
#include "controller/AddressList.h"

std::vector<std::string> SplitSearchAnswer(std::string_view text) {
    constexpr size_t kMaxLength = 255;
    constexpr size_t kMaxAddresses = 20;
    std::vector<std::string> addresses;
    size_t at = 0;
    while (addresses.size() < kMaxAddresses) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        if (at >= text.size() || text[at] == '\0')
            break;
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\0')
            ++end;
        addresses.emplace_back(text.substr(at, std::min(end - at, kMaxLength)));
        at = end;
    }
    return addresses;
}
