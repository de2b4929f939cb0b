// The library and the simulator over a serial line: a linked pseudo-terminal pair made by
// socat, the simulator on one end, the library's port 7 pointed at the other.
#include "ImageBuilder.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// posix_spawnp takes this to pass the test's environment on to socat.
extern char** environ;

namespace {

// Each test gets socat linking two pseudo-terminals at ptyA and ptyB in a temporary directory. The
// simulator runs in virtual time on ptyA, and a handle is opened on port 7, which TVL_COM7 points
// at ptyB.
class SerialTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_a = m_dir.File("ptyA");
        m_b = m_dir.File("ptyB");
        std::string left = "pty,raw,echo=0,link=" + m_a, right = "pty,raw,echo=0,link=" + m_b;
        const char* argv[] = {"socat", left.c_str(), right.c_str(), nullptr};
        // If socat cannot be spawned the test is skipped rather than failed, since no line can
        // exist without it.
        if (posix_spawnp(&m_socat, "socat", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0)
            GTEST_SKIP() << "socat is not installed";
        // Polls up to 200 times at 10 ms intervals, about 2 s, for socat to create both links.
        // Only ptyB is asserted afterwards, and ptyA is handed to the simulator.
        for (int i = 0; i < 200 && !(std::filesystem::exists(m_a) && std::filesystem::exists(m_b));
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists(m_b)) << "socat made no pseudo-terminals";
        m_sim = std::make_unique<SimulatorProcess>(
            std::vector<std::string>{"--virtual-time", "--serial", m_a});
        ASSERT_TRUE(m_sim->Running());
        // TVL_COM7 and the default line settings are both set before TVL_OpenCom, so the port is
        // opened with them already in place.
        setenv("TVL_COM7", m_b.c_str(), 1);
        ASSERT_EQ(TVL_SetComDefaultBaud(115200, 8, 0, 0), 0);
        ASSERT_EQ(TVL_OpenCom(7, &m_handle), 0);
    }
    // Closes the handle, then stops the simulator, then signals socat and reaps it. m_socat is
    // still -1 when the spawn failed, and in that case no signal is sent. TVL_COM7 is removed so
    // later tests do not inherit it.
    void TearDown() override {
        if (m_handle != nullptr)
            TVL_Close(m_handle);
        m_sim.reset();
        if (m_socat > 0) {
            kill(m_socat, SIGTERM);
            waitpid(m_socat, nullptr, 0);
        }
        unsetenv("TVL_COM7");
    }

    TempDir m_dir;
    std::string m_a, m_b;
    // Stays -1 until posix_spawnp succeeds, and TearDown only signals a positive pid.
    pid_t m_socat = -1;
    std::unique_ptr<SimulatorProcess> m_sim;
    TVL_HANDLE m_handle = nullptr;
};

} // namespace

TEST_F(SerialTest, WorksOverThePortSurvivesLineNoiseAndDownloads) {
    EXPECT_EQ(TVL_GetConnectType(m_handle), TVL_CONNECT_SERIAL);
    char reply[256] = {};
    ASSERT_EQ(TVL_Execute(m_handle, "?3*4", 2000, reply, sizeof reply), 0);
    EXPECT_STREQ(reply, "12\n");
    // Noise on the line: the simulator skips it and answers the next request.
    int noisy = open(m_b.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(noisy, 0);
    std::mt19937 random(7);
    std::string noise(300, '\0');
    for (char& c : noise)
        c = char(random());
    ASSERT_EQ(write(noisy, noise.data(), noise.size()), ssize_t(noise.size()));
    close(noisy);
    uint8_t state = 50;
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 2000), 0);
    int32_t code = TVL_GetState(m_handle, &state);
    if (code != 0) // the noise may have eaten that request; the next one must pass
        code = TVL_GetState(m_handle, &state);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(state, TVL_STATE_IDLE);

    m_dir.Write("main.bas", "PRINT \"over the wire\"\n");
    m_dir.Write("blob.bmp", std::string(200 * 1024, 'q'));
    // The image holds main.bas, which prints one line, plus a 200 KiB blob, and gets a 15 s
    // timeout to travel over the serial line. After RamRun and Resume, ReadMessage is polled up to
    // 200 times, 10 ms apart, until text arrives.
    auto image = BuildImage({{"main.bas", 1, 0}, {"blob.bmp", 21, -1}});
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 15000), 0);
    ASSERT_EQ(TVL_MakeTpkAndRamRun2(m_handle, image.data(), m_dir.Dir().c_str(), 0, 0), 0);
    ASSERT_EQ(TVL_Resume(m_handle), 0);
    std::string text;
    for (int i = 0; i < 200 && text.empty(); ++i) {
        uint32_t length = 0;
        ASSERT_EQ(TVL_ReadMessage(m_handle, reply, sizeof reply, &length), 0);
        text.assign(reply, length);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(text, "over the wire\n");
}

// Covers three refusals. A silent pty makes PeakCom time out within 2 s and leaves h null. A path
// to a missing device gives TVL_ERR_PORT_OPEN. Nine data bits are a bad argument to
// SetComDefaultBaud.
TEST_F(SerialTest, PeekingAPortWithoutAControllerTimesOut) {
    // A pseudo-terminal whose other end stays silent.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    setenv("TVL_COM8", ptsname(master), 1);
    TVL_HANDLE h = nullptr;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TVL_PeakCom(8, 300, &h), TVL_ERR_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(h, nullptr);
    close(master);
    unsetenv("TVL_COM8");
    setenv("TVL_COM9", m_dir.File("no-such-device").c_str(), 1);
    EXPECT_EQ(TVL_OpenCom(9, &h), TVL_ERR_PORT_OPEN);
    unsetenv("TVL_COM9");
    EXPECT_EQ(TVL_SetComDefaultBaud(38400, 9, 0, 0), TVL_ERR_BAD_ARGUMENT);
}

// The serial form of the close-from-another-thread case. m_handle is cleared right after TVL_Close
// so that TearDown does not close it again.
TEST_F(SerialTest, CloseFromAnotherThreadEndsACallOnTheLine) {
    kill(m_sim->Pid(), SIGSTOP);
    int status = 0;
    ASSERT_EQ(waitpid(m_sim->Pid(), &status, WUNTRACED), m_sim->Pid());
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 10000), 0);
    std::atomic<int32_t> result{-1};
    auto start = std::chrono::steady_clock::now();
    std::thread poller([&] {
        uint8_t state;
        result = TVL_GetState(m_handle, &state);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(TVL_Close(m_handle), 0);
    m_handle = nullptr;
    poller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(result, TVL_ERR_CONNECTION_LOST);
    kill(m_sim->Pid(), SIGCONT);
}

// Each case writes raw bytes to ptyB, waits for that case's silence, and then GetState must still
// succeed. The oversize header needs no wait because it is refused on the length alone. The
// unfinished frame needs 1.5 s of quiet before it is dropped.
TEST_F(SerialTest, AHostileOrUnfinishedFrameDoesNotDeafenTheLine) {
    // A header: magic, version 1, a request of op 30 (GetState), sequence 1, then the length.
    auto header = [](uint32_t length) {
        std::string h("TV\x01\x01\x1e\x00\x00\x00\x01\x00\x00\x00", 12);
        // Appends the length in four bytes, low byte first. For example, header(262144) ends with
        // the bytes 0, 0, 4, 0.
        for (int i = 0; i < 4; ++i)
            h += char((length >> (8 * i)) & 0xFF);
        return h;
    };
    const struct {
        const char* what;
        std::string bytes;
        int silenceMs; // how long the line stays quiet after them
    } cases[] = {
        // More than a request on a serial line carries: refused as soon as it is read.
        {"a header announcing 256 KiB", header(262144), 0},
        // A frame begun and never finished: dropped once the line has been silent a moment.
        {"20 bytes announced, 1 sent", header(20) + "x", 1500},
    };
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 2000), 0);
    for (const auto& c : cases) {
        int line = open(m_b.c_str(), O_WRONLY | O_NOCTTY);
        ASSERT_GE(line, 0);
        ASSERT_EQ(write(line, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
        close(line);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.silenceMs));
        uint8_t state = 50;
        EXPECT_EQ(TVL_GetState(m_handle, &state), 0) << c.what;
        EXPECT_EQ(state, TVL_STATE_IDLE) << c.what;
    }
}
