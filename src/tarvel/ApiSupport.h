// Helpers shared by the TVL_ entry points.
#pragma once

#include "Connection.h"
#include "HandleTable.h"
#include "Payload.h"
#include "tarvel.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace tarvel {

// A pointer a call needs is NULL, or a buffer has no room: such a call answers
// TVL_ERR_BAD_ARGUMENT before anything else, writing and sending nothing (tarvel.h).
inline bool Missing(std::initializer_list<const void*> required) {
    for (const void* p : required)
        if (p == nullptr)
            return true;
    return false;
}

// Copies text into a caller's buffer of size bytes, cut and zero-terminated.
inline void CopyText(const std::string& text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// One request with the handle's time-out; reply holds the data after the status.
inline int32_t Request(TVL_HANDLE handle, wire::Op op, const std::string& payload,
                       std::string& reply) {
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    return connection->Call(op, payload, reply);
}

inline int32_t Request(TVL_HANDLE handle, wire::Op op, const std::string& payload = {}) {
    std::string reply;
    return Request(handle, op, payload, reply);
}

} // namespace tarvel
