// The server's side of the greeting: clients of protocol version 1 keep their checksummed
// frames; version 2 goes without the CRC-32 on TCP once the greeting is done.
#include "Controller.h"
#include "ControllerModel.h"
#include "Frame.h"
#include "Payload.h"
#include "Server.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <limits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvel::wire;

namespace {

// Runs a controller and its server on a loopback TCP port and connects one raw socket for each
// test. Frames are written and read by hand, so every byte that crosses the wire is seen.
class ServerProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_controller.Start();
        std::string error;
        // Port 0 lets the system choose; TcpPort returns it for the connect below.
        ASSERT_TRUE(m_server.ListenTcp("127.0.0.1:0", error)) << error;
        m_server.Run();
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(m_server.TcpPort());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // A 5 s receive time-out makes read fail instead of hanging when no reply comes, so
        // Exchange returns empty.
        timeval limit{5, 0};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    // Undoes SetUp in reverse order: the socket, then the server, then the controller.
    void TearDown() override {
        close(m_socket);
        m_server.Stop();
        m_controller.Shutdown();
    }

    // Sends a request and returns the raw bytes of its reply frame (empty: connection closed).
    std::string Exchange(Op op, const std::string& payload, bool checksum) {
        // Each request takes the next sequence number, starting at 1.
        std::string frame =
            EncodeFrame({Kind::Request, uint16_t(op), ++m_sequence, payload}, checksum);
        if (write(m_socket, frame.data(), frame.size()) != ssize_t(frame.size()))
            return {};
        std::string bytes;
        char buffer[4096];
        // Reads until the header is whole, and only then asks ReadLength how many payload and
        // trailer bytes remain. The trailer is waited for even on frames sent without the CRC-32.
        while (bytes.size() < kHeaderSize ||
               bytes.size() < kHeaderSize + ReadLength(bytes) + kTrailerSize) {
            ssize_t n = read(m_socket, buffer, sizeof buffer);
            // 0 means the peer closed; a negative value is the receive time-out or an error. Both
            // give the empty string that tests read as a closed connection.
            if (n <= 0)
                return {};
            bytes.append(buffer, size_t(n));
        }
        return bytes;
    }
    // The payload of the reply frame in bytes (status first), sent without the CRC-32.
    static std::string ReplyPayload(const std::string& bytes) {
        FrameDecoder decoder;
        decoder.SetChecksum(false);
        decoder.Feed(bytes.data(), bytes.size());
        Frame frame;
        EXPECT_EQ(decoder.Next(frame), FrameDecoder::Result::Frame);
        return frame.payload;
    }
    std::string BreakAdd(std::string_view file, uint32_t line) {
        // The payload is the file name in Bytes form, then the line as U32. It goes without the
        // CRC-32, so it needs a hello that agreed on version 2 or later.
        return ReplyPayload(Exchange(Op::BreakAdd, Writer().Bytes(file).U32(line).Take(), false));
    }
    // Loads main.bas and runs it.
    void RunMain(const std::string& text) {
        std::string error;
        // The test stops here unless RunSources returns 0.
        ASSERT_EQ(m_controller.RunSources({{"main.bas", tvbasic::FileType::Basic, text, 0}}, error),
                  0)
            << error;
    }
    static uint32_t ReadLength(const std::string& frame) {
        // The payload length is the U32 in header bytes 12 to 15.
        return Reader(std::string_view(frame).substr(12, 4)).U32();
    }
    static std::string Hello(uint16_t low, uint16_t high) {
        // Hello payload: the lowest and highest protocol versions offered, then a name.
        return Writer().U16(low).U16(high).Bytes("test").Take();
    }

    rhxsimu::Controller m_controller{rhxsimu::DefaultModel(), "", true};
    rhxsimu::Server m_server{m_controller};
    int m_socket = -1;
    uint32_t m_sequence = 0;
};

// The reply's status and version, checked with or without the CRC-32.
void ExpectReply(const std::string& bytes, bool checksum, int32_t status, const char* what) {
    // Decodes the first frame in bytes; the status is the first I32 of its payload.
    FrameDecoder decoder;
    decoder.SetChecksum(checksum);
    decoder.Feed(bytes.data(), bytes.size());
    Frame frame;
    ASSERT_EQ(decoder.Next(frame), FrameDecoder::Result::Frame) << what;
    EXPECT_EQ(Reader(frame.payload).I32(), status) << what;
}

} // namespace

TEST_F(ServerProtocolTest, VersionOneClientsKeepTheirChecksums) {
    // Offering only 1 agrees on version 1.
    std::string hello = Exchange(Op::Hello, Hello(1, 1), true);
    ExpectReply(hello, true, 0, "hello");
    // The agreed version is the U16 after the 4-byte status in the reply payload.
    EXPECT_EQ(Reader(std::string_view(hello).substr(kHeaderSize + 4)).U16(), 1);
    ExpectReply(Exchange(Op::GetState, {}, true), true, 0, "state");
    // A frame without its checksum is damage to a version 1 connection.
    EXPECT_EQ(Exchange(Op::GetState, {}, false), "");
}

TEST_F(ServerProtocolTest, VersionTwoGoesWithoutTheChecksumAfterTheGreeting) {
    // Offering 1 to 2, the server agrees on 2, the top of the range.
    std::string hello = Exchange(Op::Hello, Hello(1, 2), true);
    ExpectReply(hello, true, 0, "hello");
    EXPECT_EQ(Reader(std::string_view(hello).substr(kHeaderSize + 4)).U16(), 2);
    std::string state = Exchange(Op::GetState, {}, false);
    ExpectReply(state, false, 0, "state");
    // Without the CRC-32 the trailer is still sent as zero bytes, so frame sizes stay the same.
    EXPECT_EQ(state.substr(state.size() - kTrailerSize), std::string(kTrailerSize, '\0'));
    // The header is still checked.
    std::string bad = EncodeFrame({Kind::Request, uint16_t(Op::GetState), 99, {}}, false);
    // Changing byte 6 spoils the header, and the server closes the connection, which read reports
    // as 0.
    bad[6] = 1;
    ASSERT_EQ(write(m_socket, bad.data(), bad.size()), ssize_t(bad.size()));
    char c;
    EXPECT_EQ(read(m_socket, &c, 1), 0);
}

TEST_F(ServerProtocolTest, NoCommonVersionIsRefused) {
    // The ranges 6 to 7, 2 to 1 (low above high) and 0 to 0 each get TVL_ERR_PROTOCOL_VERSION, in
    // a reply that still carries the CRC-32.
    for (auto [low, high] : {std::pair{6, 7}, std::pair{2, 1}, std::pair{0, 0}})
        ExpectReply(Exchange(Op::Hello, Hello(uint16_t(low), uint16_t(high)), true), true,
                    TVL_ERR_PROTOCOL_VERSION, "hello");
}

TEST_F(ServerProtocolTest, RequestsSentBackToBackAreAllAnsweredInOrder) {
    ExpectReply(Exchange(Op::Hello, Hello(2, 2), true), true, 0, "hello");
    // A run of requests in one write, as a download's window sends them; the replies are held
    // while requests keep coming but must all arrive once the client waits.
    std::string run;
    // Sequence numbers 100 to 139 let each reply be matched with its request; every frame goes
    // without the CRC-32, as version 2 allows.
    for (uint32_t i = 0; i < 40; ++i)
        AppendFrame(run, Kind::Request, uint16_t(Op::GetState), 100 + i, {}, false);
    ASSERT_EQ(write(m_socket, run.data(), run.size()), ssize_t(run.size()));
    FrameDecoder decoder;
    decoder.SetChecksum(false);
    for (uint32_t i = 0; i < 40; ++i) {
        Frame frame;
        // Replies may come split across reads or several to one read, so the decoder is fed until
        // a whole frame comes out.
        while (decoder.Next(frame) == FrameDecoder::Result::NeedMore) {
            char buffer[4096];
            ssize_t n = read(m_socket, buffer, sizeof buffer);
            // A read of 0 or a failure, the 5 s receive time-out included, ends the test.
            ASSERT_GT(n, 0) << "reply " << i << " never came";
            decoder.Feed(buffer, size_t(n));
        }
        EXPECT_EQ(frame.sequence, 100 + i);
        EXPECT_EQ(Reader(frame.payload).I32(), 0);
    }
}

TEST_F(ServerProtocolTest, TraceRequestsNeedTheVersionThatBroughtThem) {
    ExpectReply(Exchange(Op::Hello, Hello(1, 2), true), true, 0, "hello");
    // TraceRead after a hello that agreed on version 2 is refused, yet the next request on the
    // same connection is answered.
    ExpectReply(Exchange(Op::TraceRead, Writer().U64(0).U32(10).Take(), false), false,
                TVL_ERR_PROTOCOL_VERSION, "trace read at version 2");
    ExpectReply(Exchange(Op::GetState, {}, false), false, 0, "the connection goes on");
}

TEST_F(ServerProtocolTest, BreakpointConditionsNeedTheVersionThatBroughtThem) {
    // A range of 1 to 3 agrees on at most version 3, and BreakCondition is refused there.
    ExpectReply(Exchange(Op::Hello, Hello(1, 3), true), true, 0, "hello");
    ExpectReply(
        Exchange(Op::BreakCondition, Writer().Bytes("main").U32(3).U32(5).Bytes("").Take(), false),
        false, TVL_ERR_PROTOCOL_VERSION, "break condition at version 3");
    ExpectReply(Exchange(Op::GetState, {}, false), false, 0, "the connection goes on");
}

TEST_F(ServerProtocolTest, RequestsWithoutAHandlerAreRefusedAsUnknownCommands) {
    ExpectReply(Exchange(Op::Hello, Hello(1, kProtocolVersion), true), true, 0, "hello");
    // Numbers between and beyond the requests of the protocol.
    for (uint16_t op : {0, 2, 9, 20, 49, 99, 103, 0xFFFF}) {
        std::string what = "request " + std::to_string(op);
        // Each number, with the same three-byte payload, gets TVL_ERR_COMMAND, and GetState still
        // works afterwards.
        ExpectReply(Exchange(Op(op), "\x01\x02\x03", false), false, TVL_ERR_COMMAND, what.c_str());
    }
    ExpectReply(Exchange(Op::GetState, {}, false), false, 0, "the connection goes on");
}

// BreakAdd takes only files of the loaded program, at every version, so that junk never fills
// the table all clients share; from version 5 on the breakpoint goes to a line with code and
// the reply says which.
TEST_F(ServerProtocolTest, BreakAddTakesFilesOfTheProgramAndFromVersionFiveSaysWhereItWent) {
    ExpectReply(Exchange(Op::Hello, Hello(1, kBreakPlaceVersion), true), true, 0, "hello");
    // Before any program runs, even main is refused with TVL_ERR_BREAK_NO_FILE.
    EXPECT_EQ(Reader(BreakAdd("main", 1)).I32(), TVL_ERR_BREAK_NO_FILE) << "no program loaded";

    // Lines count from 0 here: 0 is a comment, 1 is blank, 2 and 3 hold code, and 4 is a comment.
    // A break at 1 is placed on 2, one at 3 stays, and one at 4 gets status 0 with place −1.
    RunMain("' counts\n\nn = 1\nn = n + 1\n' the end\n");
    struct Case {
        std::string_view file;
        uint32_t line;
        int32_t status;
        int32_t placed;
    } cases[] = {
        {"", 1, TVL_ERR_BAD_ARGUMENT, 0},
        {std::string_view("main\0", 5), 1, TVL_ERR_BAD_ARGUMENT, 0},
        {"../main", 1, TVL_ERR_BREAK_NO_FILE, 0},
        {"nosuch", 1, TVL_ERR_BREAK_NO_FILE, 0},
        {"main", 1, 0, 2},
        {"MAIN.BAS", 3, 0, 3},
        {"main", 4, 0, -1},
    };
    // Empty names and names with an embedded NUL are bad arguments. A path out of the program or
    // an unknown name gets TVL_ERR_BREAK_NO_FILE, while MAIN.BAS finds main.bas as main does.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.line));
        std::string payload = BreakAdd(c.file, c.line);
        Reader reply(payload);
        EXPECT_EQ(reply.I32(), c.status);
        if (c.status == 0)
            EXPECT_EQ(reply.I32(), c.placed);
        // The reply holds exactly the status, and the place on success, with no bytes left over.
        EXPECT_TRUE(reply.Ok() && reply.AtEnd());
    }
}

TEST_F(ServerProtocolTest, BreakAddAtAnOlderVersionKeepsTheLineAskedFor) {
    ExpectReply(Exchange(Op::Hello, Hello(1, kBreakPlaceVersion - 1), true), true, 0, "hello");
    RunMain("\nn = 1\n");
    // Below kBreakPlaceVersion a successful reply is the status alone, with no place.
    EXPECT_EQ(BreakAdd("main", 0), Writer().I32(0).Take()) << "a status and nothing else";
    EXPECT_EQ(Reader(BreakAdd("other", 0)).I32(), TVL_ERR_BREAK_NO_FILE);
    EXPECT_EQ(Reader(BreakAdd("", 0)).I32(), TVL_ERR_BAD_ARGUMENT);
}

TEST_F(ServerProtocolTest, CommandLinesAreTakenUpToTheirDocumentedLength) {
    ExpectReply(Exchange(Op::Hello, Hello(4, 4), true), true, 0, "hello");
    // ?1 plus 2047 copies of +0 makes exactly 4096 bytes, and the line evaluates to 1.
    std::string longest = "?1";
    while (longest.size() < 4096)
        longest += "+0";
    ASSERT_EQ(longest.size(), 4096u);
    for (Op op : {Op::Execute, Op::DirectCommand}) {
        std::string reply = Exchange(op, Writer().Bytes(longest).Take(), false);
        ExpectReply(reply, false, 0, "4096 bytes");
        // The printed 1 must be in the reply.
        EXPECT_NE(reply.find("1\n"), std::string::npos);
        // One trailing space makes 4097 bytes, which both Execute and DirectCommand refuse with
        // TVL_ERR_BAD_ARGUMENT.
        ExpectReply(Exchange(op, Writer().Bytes(longest + " ").Take(), false), false,
                    TVL_ERR_BAD_ARGUMENT, "4097 bytes");
    }
}

TEST_F(ServerProtocolTest, TraceStartRefusesTrailingBytesAndLevelsThatAreNoNumber) {
    ExpectReply(Exchange(Op::Hello, Hello(4, 4), true), true, 0, "hello");
    // Builds one setup payload in which only the F64 level varies; the cases alter that level or
    // the bytes around the whole setup.
    auto setup = [](double level) {
        return Writer().U8(1).U8(1).U32(0).U32(1).U8(1).U8(0).F64(level).U8(10).U32(100).Take();
    };
    const struct {
        const char* what;
        std::string payload;
        int32_t status;
    } cases[] = {
        {"a sound setup", setup(0.5), 0},
        {"a byte after the setup", setup(0.5) + "x", TVL_ERR_BAD_ARGUMENT},
        {"NaN level", setup(std::numeric_limits<double>::quiet_NaN()), TVL_ERR_BAD_ARGUMENT},
        {"infinite level", setup(std::numeric_limits<double>::infinity()), TVL_ERR_BAD_ARGUMENT},
        {"minus infinite level", setup(-std::numeric_limits<double>::infinity()),
         TVL_ERR_BAD_ARGUMENT},
        {"cut short", setup(0.5).substr(0, 10), TVL_ERR_BAD_ARGUMENT},
    };
    // Only the complete setup with a finite level and nothing after it is accepted; each request
    // is answered without the CRC-32.
    for (const auto& c : cases)
        ExpectReply(Exchange(Op::TraceStart, c.payload, false), false, c.status, c.what);
}
