#include "Server.h"

#include "Frame.h"
#include "Payload.h"
#include "SocketUtil.h"
#include "tarvel.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace rhxsimu {

using namespace tarvel::wire;

namespace {

constexpr char kDiscoverRequest[] = "TVL-DISCOVER 1";
constexpr char kDiscoverAnswer[] = "TVL-HERE 1 ";

// Replies held back while requests keep coming are written out anyway once they are this
// big, or answer this many bytes of requests (so that a client keeping a window of requests
// on their way hears of the oldest ones in time).
constexpr size_t kHeldReplies = 64 * 1024;
constexpr size_t kHeldRequestBytes = 1024 * 1024;

// A partial frame on the serial line is dropped after this much silence: the sender has
// given up on it (at 9600 baud a byte takes about a millisecond).
constexpr auto kSerialSilence = std::chrono::milliseconds(1000);

// Connections turned away are told why by a thread of their own, a few at a time.
constexpr int kMaxRefusing = 4;
constexpr int kRefusalWaitMs = 2000;

bool InputPending(int fd) {
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0;
}

} // namespace

Server::~Server() {
    Stop();
}

bool Server::ListenTcp(const std::string& address, std::string& error) {
    std::string host;
    int fd = ListenOn(address, host, m_port, error);
    if (fd < 0)
        return false;
    m_listenFd = fd;
    m_host = host;
    // Discovery answers on the same address and port over UDP.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    int udp = ::socket(bound.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udp >= 0) {
        if (::bind(udp, reinterpret_cast<sockaddr*>(&bound), len) == 0)
            m_udpFd = udp;
        else
            ::close(udp);
    }
    m_controller.SetListenAddress(host == "0.0.0.0" || host == "::" ? "" : host);
    return true;
}

bool Server::OpenSerial(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    m_serialFd = fd;
    return true;
}

void Server::Run() {
    std::lock_guard guard(m_threadsLock);
    if (m_listenFd >= 0)
        m_threads.emplace_back([this] { AcceptLoop(); });
    if (m_udpFd >= 0)
        m_threads.emplace_back([this] { DiscoveryLoop(); });
    if (m_serialFd >= 0)
        m_threads.emplace_back([this] { ServeStream(m_serialFd, true); });
}

void Server::Stop() {
    if (!m_door.Stop())
        return;
    std::vector<std::thread> threads;
    {
        std::lock_guard guard(m_threadsLock);
        threads.swap(m_threads);
    }
    for (auto& t : threads)
        if (t.joinable())
            t.join();
    m_door.WaitForClients();
    for (int* fd : {&m_listenFd, &m_udpFd, &m_serialFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void Server::AcceptLoop() {
    // A client that finds every slot taken is told so (when not too many are being told
    // already); the others stay.
    m_door.AcceptLoop(
        m_listenFd, m_limits, [this](int fd) { ServeStream(fd, false); },
        [this](int fd) { RefuseBusy(fd); }, kMaxRefusing);
}

void Server::RefuseBusy(int fd) {
    // The refusal answers the client's greeting, so that it reads as its reply.
    FrameDecoder decoder;
    auto deadline = Clock::now() + std::chrono::milliseconds(kRefusalWaitMs);
    FrameView frame;
    while (!m_door.Stopping()) {
        auto result = decoder.Next(frame);
        if (result == FrameDecoder::Result::Error)
            return;
        if (result == FrameDecoder::Result::Frame) {
            if (frame.kind != Kind::Request || frame.op != uint16_t(Op::Hello))
                return;
            std::string reply;
            AppendFrame(reply, Kind::Reply, frame.op, frame.sequence,
                        Writer().I32(TVL_ERR_BUSY).Take(), true);
            WriteAll(fd, reply);
            return;
        }
        if (!m_door.WaitReadable(fd, deadline))
            return;
        constexpr size_t kReadSize = 4096;
        ssize_t n = ::read(fd, decoder.Space(kReadSize), kReadSize);
        if (n <= 0)
            return;
        decoder.Commit(size_t(n));
    }
}

void Server::DiscoveryLoop() {
    std::string answer = std::string(kDiscoverAnswer) + m_host + ":" + std::to_string(m_port);
    while (m_door.WaitReadable(m_udpFd)) {
        char buffer[64];
        sockaddr_storage from{};
        socklen_t len = sizeof from;
        ssize_t n =
            ::recvfrom(m_udpFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n == ssize_t(sizeof kDiscoverRequest - 1) &&
            std::memcmp(buffer, kDiscoverRequest, size_t(n)) == 0)
            ::sendto(m_udpFd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                     len);
    }
}

void Server::ServeStream(int fd, bool serial) {
    // A serial line carries small requests only, so that a header announcing more is refused
    // as soon as it is read instead of swallowing what follows.
    FrameDecoder decoder(serial ? kMaxSerialRequest : kMaxPayload);
    ClientSession session;
    // Big enough for a whole download chunk in one read.
    constexpr size_t kReadSize = 256 * 1024;
    std::string replies;
    size_t answered = 0; // bytes of the requests that replies holds the answers to
    // A TCP client must greet soon, then keep asking now and then, and finish each frame it
    // begins in time: one that does not holds a slot for nothing. A serial line waits, but a
    // frame whose bytes stop coming is dropped once the line falls silent.
    auto lastFrame = Clock::now(), frameStart = lastFrame, lastByte = lastFrame;
    while (!m_door.Stopping()) {
        if (serial) {
            std::optional<Clock::time_point> deadline;
            if (decoder.Buffered() > 0)
                deadline = lastByte + kSerialSilence;
            if (!m_door.WaitReadable(fd, deadline)) {
                if (m_door.Stopping())
                    return;
                while (decoder.Buffered() > 0) // the next frame starts afresh
                    decoder.Resynchronise();
                continue;
            }
        } else {
            int limit = decoder.Buffered() > 0 ? m_limits.partialRequestMs
                        : session.greeted      ? m_limits.idleMs
                                               : m_limits.firstRequestMs;
            auto since = decoder.Buffered() > 0 ? frameStart : lastFrame;
            if (!m_door.WaitReadable(fd, since + std::chrono::milliseconds(limit)))
                return;
        }
        ssize_t n = ::read(fd, decoder.Space(kReadSize), kReadSize);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            if (serial) {
                // The other end of a serial line went away; wait for it to come back.
                ::usleep(50000);
                continue;
            }
            return;
        }
        lastByte = Clock::now();
        if (decoder.Buffered() == 0)
            frameStart = lastByte;
        decoder.Commit(size_t(n));
        FrameView frame;
        bool handled = false;
        for (;;) {
            auto result = decoder.Next(frame);
            if (result == FrameDecoder::Result::NeedMore)
                break;
            if (result == FrameDecoder::Result::Error) {
                if (!serial)
                    return; // a damaged frame costs the client its connection
                decoder.Resynchronise();
                continue;
            }
            lastFrame = frameStart = Clock::now();
            if (frame.kind == Kind::Reply)
                continue;
            // Nothing but the greeting before the greeting.
            if (!session.greeted && frame.op != uint16_t(Op::Hello)) {
                if (!serial)
                    return;
                continue;
            }
            // The end of a download takes a while (the program compiles): the replies held for
            // its chunks go first, so that the client sees all its bytes arrived.
            if (frame.op == uint16_t(Op::DownloadEnd) && !replies.empty()) {
                if (!WriteAll(fd, replies, !serial) && !serial)
                    return;
                replies.clear();
                answered = 0;
            }
            if (!handled && !serial)
                m_door.RequestStarted(fd); // this client uses its slot
            handled = true;
            // The reply goes out as the request came in (the greeting's with a checksum).
            bool checksum = serial || session.version < 2;
            std::string reply = m_controller.Handle(frame.op, frame.payload, session,
                                                    frame.kind == Kind::RequestNoReply);
            // Version 2 on TCP: TCP's own checksums guard the frames from here on.
            decoder.SetChecksum(serial || session.version < 2);
            if (frame.kind != Kind::RequestNoReply) {
                AppendFrame(replies, Kind::Reply, frame.op, frame.sequence, reply, checksum);
                answered += kHeaderSize + frame.payload.size() + kTrailerSize;
            }
        }
        if (handled && !serial)
            m_door.RequestAnswered(fd);
        // Replies wait while more requests are already arriving (a download's chunks): writes
        // in the middle of a stream of requests cost the sender dearly. They go together once
        // the input pauses, which it does whenever the client waits for them.
        if (replies.empty() ||
            (replies.size() < kHeldReplies && answered < kHeldRequestBytes && InputPending(fd)))
            continue;
        if (!WriteAll(fd, replies, !serial) && !serial)
            return;
        replies.clear();
        answered = 0;
    }
}

} // namespace rhxsimu
