#include "LibraryFixture.h"

#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using ConnectTest = LibraryFixture;

TEST_F(ConnectTest, OpensClosesAndRefusesStaleHandles) {
    StartSimulator();
    EXPECT_EQ(TVL_GetConnectType(m_handle), TVL_CONNECT_ETHERNET);
    uint8_t state = 77;
    EXPECT_EQ(TVL_GetState(m_handle, &state), 0);
    EXPECT_EQ(state, TVL_STATE_IDLE);
    ASSERT_EQ(TVL_Close(m_handle), 0);
    EXPECT_EQ(TVL_GetState(m_handle, &state), TVL_ERR_BAD_HANDLE);
    EXPECT_EQ(TVL_GetConnectType(m_handle), 0);
    EXPECT_EQ(TVL_Close(m_handle), TVL_ERR_BAD_HANDLE);
    m_handle = nullptr;
}

TEST_F(ConnectTest, BadAddressesFailWithTheirOwnCodes) {
    // A port that nobody listens on: bind one, learn its number, close it again.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    std::string closed = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));

    struct Case {
        std::string address;
        int32_t code;
    } cases[] = {{closed, TVL_ERR_CONNECT_FAILED},
                 {"127.0.0.1:99999", TVL_ERR_BAD_ADDRESS},
                 {"127.0.0.1:port", TVL_ERR_BAD_ADDRESS},
                 {"[::1", TVL_ERR_BAD_ADDRESS},
                 {"", TVL_ERR_BAD_ADDRESS}};
    for (const Case& c : cases) {
        TVL_HANDLE h = nullptr;
        EXPECT_EQ(TVL_OpenEth(c.address.c_str(), &h), c.code) << c.address;
        EXPECT_EQ(h, nullptr);
    }
    EXPECT_EQ(TVL_OpenEth(nullptr, nullptr), TVL_ERR_BAD_ARGUMENT);
}

TEST_F(ConnectTest, SearchFindsTheSimulatorOnLoopbackOnly) {
    StartSimulator();
    std::string targets = "127.0.0.1:" + std::to_string(m_sim->Port());
    setenv("TVL_SEARCH_TARGETS", targets.c_str(), 1);
    char buffer[10230] = {};
    ASSERT_EQ(TVL_SearchEth(buffer, sizeof buffer, 300), 0);
    EXPECT_EQ(std::string(buffer), targets);
    // What the search lists opens.
    TVL_HANDLE second = nullptr;
    ASSERT_EQ(TVL_OpenEth(buffer, &second), 0);
    TVL_Close(second);
    unsetenv("TVL_SEARCH_TARGETS");
}

TEST_F(ConnectTest, SeveralClientsAtOnceUpToTheLimit) {
    StartSimulator();
    // The fixture's handle and seven more make eight; the ninth is turned away.
    TVL_HANDLE others[7] = {};
    for (auto& h : others)
        ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &h), 0);
    TVL_HANDLE ninth = nullptr;
    EXPECT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &ninth), TVL_ERR_BUSY);
    EXPECT_EQ(ninth, nullptr);
    EXPECT_NE(std::string(TVL_GetErrcodeDescription(TVL_ERR_BUSY)).find("busy"), std::string::npos);
    for (auto& h : others) {
        uint8_t state = 9;
        EXPECT_EQ(TVL_GetState(h, &state), 0);
        TVL_Close(h);
    }
    // Slots come free again once clients leave.
    TVL_HANDLE later = nullptr;
    for (int i = 0; i < 100 && TVL_OpenEth(m_sim->Address().c_str(), &later) != 0; ++i)
        usleep(10000);
    EXPECT_NE(later, nullptr);
    TVL_Close(later);
}

namespace {

// A raw TCP connection to the simulator, closed with the object.
struct RawClient {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    explicit RawClient(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            fd = -1;
    }
    ~RawClient() {
        if (fd >= 0)
            close(fd);
    }
    // True once the simulator has closed the connection (within a generous bound), sending
    // the bytes of drip one at a time meanwhile.
    bool ClosedByPeer(const std::string& drip = {}) const {
        for (int waited = 0; waited < 15000; waited += 100) {
            if (waited / 100 < int(drip.size()))
                (void)!send(fd, &drip[size_t(waited / 100)], 1, MSG_NOSIGNAL);
            pollfd p{fd, POLLIN, 0};
            char c;
            if (poll(&p, 1, 100) > 0 && recv(fd, &c, 1, 0) <= 0)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(ConnectTest, SilentAndDrippingConnectionsLoseTheirSlot) {
    StartSimulator({}, false, {"--max-clients", "3", "--idle-timeout", "1"});
    // The fixture's handle, one connection that never greets and one that sends a greeting
    // a byte at a time too slowly take every slot.
    RawClient silent(m_sim->Port()), dripping(m_sim->Port());
    ASSERT_GE(silent.fd, 0);
    ASSERT_GE(dripping.fd, 0);
    TVL_HANDLE extra = nullptr;
    EXPECT_TRUE(silent.ClosedByPeer());
    EXPECT_TRUE(dripping.ClosedByPeer(std::string("TV\x01\x01\x01\x00\x00\x00\x01\x00\x00\x00"
                                                  "\x10\x00\x00\x00somehello",
                                                  25)));
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &extra), 0);
    TVL_Close(extra);
    // The fixture's client, silent since it greeted, has gone too.
    uint8_t state = 9;
    EXPECT_EQ(TVL_GetState(m_handle, &state), TVL_ERR_CONNECTION_LOST);
}

TEST_F(ConnectTest, ProtocolGarbageCostsOnlyThatClient) {
    StartSimulator();
    RawClient client(m_sim->Port());
    int s = client.fd;
    ASSERT_GE(s, 0);
    // A header that claims a 4 GB payload, then junk.
    const char hostile[] = "TV\x01\x01\x01\x00\x00\x00\x01\x00\x00\x00\xff\xff\xff\xffjunkjunk";
    ASSERT_GT(write(s, hostile, sizeof hostile - 1), 0);
    char c;
    EXPECT_EQ(read(s, &c, 1), 0) << "the simulator keeps a hostile client";
    uint8_t state = 9;
    EXPECT_EQ(TVL_GetState(m_handle, &state), 0);
}

TEST_F(ConnectTest, ANewcomerTakesTheSlotOfAConnectionThatNeverAsked) {
    StartSimulator({}, false, {"--max-clients", "3"});
    // Two connections that never send a byte hold the slots beside the fixture's client.
    RawClient first(m_sim->Port()), second(m_sim->Port());
    ASSERT_GE(first.fd, 0);
    ASSERT_GE(second.fd, 0);
    usleep(100000); // both admitted, the first one before the second
    TVL_HANDLE newcomer = nullptr, another = nullptr, third = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &newcomer), 0);
    EXPECT_TRUE(first.ClosedByPeer()) << "the connection silent the longest goes first";
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &another), 0);
    EXPECT_TRUE(second.ClosedByPeer());
    // Every slot now holds a client that uses it: the next one is told the controller is busy.
    EXPECT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &third), TVL_ERR_BUSY);
    for (TVL_HANDLE h : {m_handle, newcomer, another}) {
        uint8_t state = 9;
        EXPECT_EQ(TVL_GetState(h, &state), 0);
        if (h != m_handle)
            TVL_Close(h);
    }
}

TEST_F(ConnectTest, AClientIdleForAWhileGivesWayToANewcomer) {
    // The idle time-out is long: without giving way, an idle client would hold its slot for it.
    StartSimulator({}, false, {"--max-clients", "2", "--idle-timeout", "300"});
    TVL_HANDLE busy = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &busy), 0);
    // The fixture's client sits idle while the other keeps asking, past the 5 s a client may
    // pause between requests and keep its slot against newcomers.
    uint8_t state = 9;
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(TVL_GetState(busy, &state), 0);
        usleep(100000);
    }
    TVL_HANDLE newcomer = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &newcomer), 0);
    EXPECT_EQ(TVL_GetState(m_handle, &state), TVL_ERR_CONNECTION_LOST);
    EXPECT_EQ(TVL_GetState(busy, &state), 0);
    EXPECT_EQ(TVL_GetState(newcomer, &state), 0);
    TVL_Close(busy);
    TVL_Close(newcomer);
}
