// One open connection to a controller: request/reply over a link, serialised so that several
// threads can share it, each call bounded by a time-out.
#pragma once

#include "FdLink.h"
#include "Frame.h"
#include "Protocol.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace tarvel {

class Connection {
public:
    Connection(std::unique_ptr<FdLink> link, uint8_t type);

    // Sends the greeting; 0, or the code of the failure. The connection is unusable after one.
    int32_t Greet(uint32_t timeoutMs);

    // Sends a request and waits for its reply: the controller's status, and the reply data in
    // reply. Link failures give their own codes.
    int32_t Call(wire::Op op, const std::string& payload, std::string& reply, uint32_t timeoutMs);
    int32_t Call(wire::Op op, const std::string& payload, std::string& reply) {
        return Call(op, payload, reply, TimeOut());
    }
    // Sends a request that the controller does not answer.
    int32_t Post(wire::Op op, const std::string& payload, uint32_t timeoutMs);

    // Ends the connection: a call in progress on another thread returns at once.
    void Abort() { m_link->Abort(); }

    uint8_t Type() const { return m_type; }
    uint32_t TimeOut() const { return m_timeoutMs.load(); }
    void SetTimeOut(uint32_t ms) { m_timeoutMs.store(ms); }
    float Progress() const { return m_progress.load(); }
    void SetProgress(float p) { m_progress.store(p); }
    // Serialises multi-request operations (downloads, lock) against each other.
    std::mutex& OperationLock() { return m_operation; }

private:
    int32_t SendFrame(const wire::Frame& frame, Clock::time_point deadline);
    int32_t ReceiveReply(uint32_t sequence, wire::Frame& frame, Clock::time_point deadline);

    std::unique_ptr<FdLink> m_link;
    uint8_t m_type;
    std::mutex m_lock;
    std::mutex m_operation;
    wire::FrameDecoder m_decoder;
    uint32_t m_sequence = 0;
    bool m_broken = false;
    std::atomic<uint32_t> m_timeoutMs{3000};
    std::atomic<float> m_progress{0.0f};
};

} // namespace tarvel
