/*
 * Maps trace channel kinds to the upper-case names in kKinds and back, and parses channel and
 * trigger text written by the user. Reading and writing a name walk the same table, so a name that
 * ParseTraceChannel accepts is the one TraceChannelName writes.
 */
#include "TraceChannel.h"

#include "tarvel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

struct KindName {
    uint32_t kind;
    const char* name;
};

constexpr KindName kKinds[] = {
    {TVL_TRACE_DPOS, "DPOS"},   {TVL_TRACE_MPOS, "MPOS"},
    {TVL_TRACE_SPEED, "SPEED"}, {TVL_TRACE_FOLLOWING_ERROR, "FE"},
    {TVL_TRACE_INPUT, "IN"},    {TVL_TRACE_OUTPUT, "OP"},
    {TVL_TRACE_VR, "VR"},
};

// Only a is upper-cased, so b must already be upper case, as every kKinds name is.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == y;
           });
}

} // namespace

uint32_t TraceChannelKind(std::string_view name) {
    for (const KindName& k : kKinds)
        if (SameWord(name, k.name))
            return k.kind;
    return 0;
}

std::optional<TraceChannel> ParseTraceChannel(std::string_view text) {
    size_t open = text.find('(');
    // open + 3 asks for at least one character between the parentheses, so IN() is rejected.
    if (open == std::string_view::npos || text.size() < open + 3 || text.back() != ')')
        return std::nullopt;
    uint32_t kind = TraceChannelKind(text.substr(0, open));
    // E.g. "dpos(2)": open is 4, and the digits are the 7 - 4 - 2 = 1 characters from 5, "2".
    std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    uint32_t index = 0;
    // from_chars takes no sign or spaces and fails on values beyond uint32_t; end must reach the
    // closing parenthesis, so IN(3x) fails.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (kind == 0 || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return TraceChannel{kind, index};
}

std::string TraceChannelName(const TraceChannel& channel) {
    for (const KindName& k : kKinds)
        if (k.kind == channel.kind)
            return std::string(k.name) + "(" + std::to_string(channel.index) + ")";
    // A kind missing from the table still gets a name, which ParseTraceChannel will not read back.
    return "?(" + std::to_string(channel.index) + ")";
}

const std::vector<std::string>& TraceChannelKindNames() {
    // Built once on the first call; later calls return the same vector.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const KindName& k : kKinds)
            all.emplace_back(k.name);
        return all;
    }();
    return names;
}

std::optional<TraceTrigger> ParseTraceTrigger(const std::string& text,
                                              const std::vector<TraceChannel>& channels) {
    // E.g. "IN(3):rise:0.5": a is 5, b is 10. With a single colon a equals b; extra colons land in
    // the edge, which then fails.
    size_t a = text.find(':'), b = text.rfind(':');
    if (a == std::string::npos || a == b)
        return std::nullopt;
    auto channel = ParseTraceChannel(std::string_view(text).substr(0, a));
    std::string edge = text.substr(a + 1, b - a - 1), level = text.substr(b + 1);
    char* end = nullptr;
    double value = std::strtod(level.c_str(), &end);
    // level.empty() is checked because strtod on an empty text leaves end at the terminator; the
    // edge words are matched in lower case only.
    if (!channel || (edge != "rise" && edge != "fall") || level.empty() || *end != '\0')
        return std::nullopt;
    // The result is the position of the first equal channel in channels; a channel that is not
    // traced gives nothing.
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i] == *channel)
            return TraceTrigger{i, edge == "rise", value};
    return std::nullopt;
}
