// One open connection to a controller: request/reply over a link, serialised so that several
// threads can share it, each call bounded by a time-out.
#pragma once

#include "FdLink.h"
#include "Frame.h"
#include "Protocol.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tarvel {

class Connection {
public:
    Connection(std::unique_ptr<FdLink> link, uint8_t type);

    // Sends the greeting; 0, or the code of the failure. The connection is unusable after one.
    int32_t Greet(uint32_t timeoutMs);

    // Sends a request and waits for its reply: the controller's status, and the reply data in
    // reply. Link failures give their own codes.
    int32_t Call(wire::Op op, std::string_view payload, std::string& reply, uint32_t timeoutMs);
    int32_t Call(wire::Op op, std::string_view payload, std::string& reply) {
        return Call(op, payload, reply, TimeOut());
    }
    // Sends a request that the controller does not answer.
    int32_t Post(wire::Op op, std::string_view payload, uint32_t timeoutMs);

    // Holds the connection for requests sent back to back, without waiting for each reply;
    // Receive then takes their replies in the order they were sent. Other threads' calls wait
    // until the batch ends. Each step has the connection's time-out.
    class Batch {
    public:
        explicit Batch(Connection& connection);
        // The payload is the parts one after the other, sent without copying them.
        int32_t Send(wire::Op op, std::initializer_list<std::string_view> payload,
                     uint32_t& sequence);
        // The controller's status of that request, its reply data in reply, or a link failure.
        int32_t Receive(wire::Op op, uint32_t sequence, std::string& reply);
        // Another thread waits for the connection: the batch should end soon.
        bool OthersWaiting() const { return m_connection.m_waiting.load() > 0; }

    private:
        Connection& m_connection;
        std::unique_lock<std::mutex> m_guard;
    };

    // Ends the connection: a call in progress on another thread returns at once.
    void Abort() { m_link->Abort(); }

    uint8_t Type() const { return m_type; }
    // The protocol version the greeting agreed on (0 before it).
    uint16_t Version() const { return m_version.load(); }
    bool OverStream() const { return m_link->IsSocket(); }
    uint32_t TimeOut() const { return m_timeoutMs.load(); }
    void SetTimeOut(uint32_t ms) { m_timeoutMs.store(ms); }
    float Progress() const { return m_progress.load(); }
    void SetProgress(float p) { m_progress.store(p); }
    // Serialises multi-request operations (downloads, lock) against each other.
    std::mutex& OperationLock() { return m_operation; }
    // The buffer downloads build their pack in, kept between them (with the operation lock
    // held) so that its memory need not be mapped in again.
    std::string& PackBuffer() { return m_packBuffer; }

private:
    int32_t SendFrame(wire::Kind kind, wire::Op op, std::initializer_list<std::string_view> payload,
                      uint32_t& sequence, Clock::time_point deadline);
    int32_t ReceiveReply(wire::Op op, uint32_t sequence, std::string& reply,
                         Clock::time_point deadline);

    std::unique_ptr<FdLink> m_link;
    uint8_t m_type;
    // Takes m_lock, counting the threads that wait for it meanwhile.
    std::unique_lock<std::mutex> Acquire();

    std::mutex m_lock;
    std::atomic<int> m_waiting{0};
    std::mutex m_operation;
    wire::FrameDecoder m_decoder;
    uint32_t m_sequence = 0;
    bool m_broken = false;
    bool m_checksum = true; // until the greeting agrees on going without
    std::atomic<uint16_t> m_version{0};
    std::atomic<uint32_t> m_timeoutMs{3000};
    std::atomic<float> m_progress{0.0f};
    std::string m_packBuffer;
};

} // namespace tarvel
