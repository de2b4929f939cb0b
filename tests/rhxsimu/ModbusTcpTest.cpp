// The simulator's Modbus TCP face, driven by libmodbus's own client.
#include "SimulatorProcess.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

TEST(ModbusTcp, ClientSeesAndSetsTheSameImageAsTheLibrary) {
    SimulatorProcess sim({"--virtual-time", "--modbus", "127.0.0.1:0"});
    ASSERT_TRUE(sim.Running());
    ASSERT_GT(sim.ModbusPort(), 0);
    modbus_t* mb = modbus_new_tcp("127.0.0.1", sim.ModbusPort());
    ASSERT_NE(mb, nullptr);
    modbus_set_response_timeout(mb, 10, 0); // a bound for a loaded machine, not a measure
    ASSERT_EQ(modbus_connect(mb), 0) << modbus_strerror(errno);
    TVL_HANDLE h = nullptr;
    ASSERT_EQ(TVL_OpenEth(sim.Address().c_str(), &h), 0);

    // An input set over Modbus is seen through the library, and the other way round.
    ASSERT_EQ(modbus_write_bit(mb, 10000 + 6, 1), 1);
    uint8_t bits[32] = {};
    ASSERT_EQ(TVL_Modbus_Get0x(h, 10000, 256, bits), 0);
    EXPECT_EQ(bits[0], 0x40);
    uint8_t on = 1;
    ASSERT_EQ(TVL_Modbus_Set0x(h, 20000 + 2, 1, &on), 0);
    uint8_t read[4] = {};
    ASSERT_EQ(modbus_read_bits(mb, 20000, 4, read), 4);
    EXPECT_EQ(read[2], 1);
    EXPECT_EQ(read[1], 0);

    // DPOS of axis 1 as a float at 10002, low word first.
    char reply[64];
    ASSERT_EQ(TVL_Execute(h, "DPOS(1)=2.5", 1000, reply, sizeof reply), 0);
    uint16_t regs[2] = {};
    ASSERT_EQ(modbus_read_registers(mb, 10002, 2, regs), 2);
    uint32_t raw = uint32_t(regs[0]) | uint32_t(regs[1]) << 16;
    float dpos;
    std::memcpy(&dpos, &raw, 4);
    EXPECT_EQ(dpos, 2.5f);
    ASSERT_EQ(modbus_write_register(mb, 100, 1234), 1);
    uint16_t back = 0;
    ASSERT_EQ(TVL_Modbus_Get4x(h, 100, 1, &back), 0);
    EXPECT_EQ(back, 1234);
    ASSERT_EQ(TVL_Execute(h, "?MODBUS_REG(100)", 1000, reply, sizeof reply), 0);
    EXPECT_STREQ(reply, "1234\n");

    TVL_Close(h);
    modbus_close(mb);
    modbus_free(mb);
}

TEST(ModbusTcp, WritesToTheReadOnlyDposImageGetTheIllegalAddressException) {
    SimulatorProcess sim({"--virtual-time", "--modbus", "127.0.0.1:0"});
    ASSERT_TRUE(sim.Running());
    modbus_t* mb = modbus_new_tcp("127.0.0.1", sim.ModbusPort());
    modbus_set_response_timeout(mb, 10, 0);
    ASSERT_EQ(modbus_connect(mb), 0) << modbus_strerror(errno);
    uint16_t two[2] = {1, 2};
    EXPECT_EQ(modbus_write_register(mb, 10002, 7), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_registers(mb, 9999, 2, two), -1); // overlaps DPOS of axis 0
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_mask_write_register(mb, 10001, 0, 0xFFFF), -1);
    EXPECT_EQ(errno, EMBXILADD);
    // Just below the image, registers are as writable as ever.
    EXPECT_EQ(modbus_write_registers(mb, 9998, 2, two), 2);
    modbus_close(mb);
    modbus_free(mb);
}

namespace {

int ConnectRaw(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST(ModbusTcp, SilentAndHalfSentRequestsHoldUpNoOtherClient) {
    SimulatorProcess sim({"--virtual-time", "--modbus", "127.0.0.1:0"});
    ASSERT_TRUE(sim.Running());
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(ConnectRaw(sim.ModbusPort()));
    // The first bytes of a read request, the rest never sent.
    int dripping = ConnectRaw(sim.ModbusPort());
    ASSERT_GE(dripping, 0);
    ASSERT_EQ(send(dripping, "\x00\x01\x00\x00\x00\x06\x01", 7, 0), 7);
    modbus_t* mb = modbus_new_tcp("127.0.0.1", sim.ModbusPort());
    modbus_set_response_timeout(mb, 10, 0); // a bound, not a measure
    ASSERT_EQ(modbus_connect(mb), 0) << modbus_strerror(errno);
    uint16_t regs[4] = {};
    EXPECT_EQ(modbus_read_registers(mb, 100, 4, regs), 4) << modbus_strerror(errno);
    modbus_close(mb);
    modbus_free(mb);
    for (int fd : idle)
        close(fd);
    close(dripping);
}

TEST(ModbusTcp, ConnectionsThatNeverAskGiveWayAndAreClosedSoon) {
    SimulatorProcess sim({"--virtual-time", "--modbus", "127.0.0.1:0", "--idle-timeout", "300"});
    ASSERT_TRUE(sim.Running());
    // Every one of the 32 slots held by a connection that sends nothing.
    std::vector<int> silent;
    for (int i = 0; i < 32; ++i) {
        silent.push_back(ConnectRaw(sim.ModbusPort()));
        ASSERT_GE(silent.back(), 0);
    }
    usleep(100000);
    modbus_t* mb = modbus_new_tcp("127.0.0.1", sim.ModbusPort());
    modbus_set_response_timeout(mb, 10, 0); // a bound, not a measure
    ASSERT_EQ(modbus_connect(mb), 0) << modbus_strerror(errno);
    uint16_t regs[4] = {};
    EXPECT_EQ(modbus_read_registers(mb, 100, 4, regs), 4) << modbus_strerror(errno);
    // The silent ones are closed within the first request's time limit, long before the idle
    // time-out (a generous bound).
    for (int fd : silent) {
        pollfd p{fd, POLLIN, 0};
        char c;
        EXPECT_TRUE(poll(&p, 1, 15000) > 0 && recv(fd, &c, 1, 0) <= 0) << "still open";
        close(fd);
    }
    EXPECT_EQ(modbus_read_registers(mb, 100, 4, regs), 4) << modbus_strerror(errno);
    modbus_close(mb);
    modbus_free(mb);
}
