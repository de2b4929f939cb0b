/*
 * Checks how the library behaves when the link goes wrong, against a simulator child process
 * started through LibraryFixture. The cases are a controller paused with SIGSTOP, one killed
 * during a download, a pack the controller refuses, two threads sharing one handle, and a close
 * issued from another thread. Each test starts the simulator itself, sometimes with a
 * configuration line, then calls TVL_ functions on the fixture's m_handle. Each pause is followed
 * by waitpid with WUNTRACED, so the process is known to be stopped before the timed call begins.
 * Durations are measured with steady_clock.
 */
#include "ImageBuilder.h"
#include "LibraryFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

using RobustnessTest = LibraryFixture;
using Clock = std::chrono::steady_clock;

// Reads the default timeout, which must be nonzero, then sets 300 ms and reads it back. With the
// controller paused, GetState and Execute must both fail with TVL_ERR_TIMEOUT. After SIGCONT the
// next GetState must get its own reply and not one of the two late ones.
TEST_F(RobustnessTest, TimeOutGovernsEveryCallAndTheLinkRecovers) {
    StartSimulator();
    uint32_t ms = 0;
    ASSERT_EQ(TVL_GetTimeOut(m_handle, &ms), 0);
    EXPECT_GT(ms, 0u);
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 300), 0);
    ASSERT_EQ(TVL_GetTimeOut(m_handle, &ms), 0);
    EXPECT_EQ(ms, 300u);

    // A controller that stops answering.
    kill(m_sim->Pid(), SIGSTOP);
    int status = 0;
    // WUNTRACED makes waitpid report the stop itself, so the timed call below cannot begin while
    // the simulator is still answering.
    ASSERT_EQ(waitpid(m_sim->Pid(), &status, WUNTRACED), m_sim->Pid()); // until it has stopped
    ASSERT_TRUE(WIFSTOPPED(status));
    auto start = Clock::now();
    uint8_t state = 0;
    EXPECT_EQ(TVL_GetState(m_handle, &state), TVL_ERR_TIMEOUT);
    auto took = Clock::now() - start;
    // Three seconds leaves room above the 300 ms timeout for scheduling, while still catching a
    // call that ignores the timeout.
    EXPECT_LT(took, std::chrono::seconds(3));
    char reply[64];
    EXPECT_EQ(TVL_Execute(m_handle, "?1", 200, reply, sizeof reply), TVL_ERR_TIMEOUT);
    kill(m_sim->Pid(), SIGCONT);
    // The late replies are told apart from the next one.
    EXPECT_EQ(TVL_GetState(m_handle, &state), 0);
    EXPECT_EQ(state, TVL_STATE_IDLE);
}

// rom_kb = 65536 lets the 16 MiB file pass the size check, so the download can only fail through
// the kill. The loop waits until progress is above zero, the call has already returned, or 20 s
// pass. The result must then be one of the two link errors rather than a hang.
TEST_F(RobustnessTest, SimulatorKilledMidDownloadGivesACodeAndNoHang) {
    StartSimulator("rom_kb = 65536\n");
    // Big enough that the kill lands while chunks are still on their way.
    m_dir.Write("big.bmp", std::string(16 * 1024 * 1024, 'x'));
    auto image = BuildImage({{"big.bmp", 21, -1}});
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 2000), 0);
    std::atomic<int32_t> result{-1};
    std::thread download(
        [&] { result = TVL_MakeTpkAndDown2(m_handle, image.data(), m_dir.Dir().c_str(), 0, 0); });
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (TVL_GetProgress(m_handle) <= 0.0f && result == -1 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    m_sim->Kill();
    download.join();
    EXPECT_TRUE(result == TVL_ERR_CONNECTION_LOST || result == TVL_ERR_TIMEOUT)
        << result << " " << TVL_GetErrcodeDescription(result);
    // After the kill, progress stays below 1.0 and the dead link makes a later GetState fail.
    EXPECT_LT(TVL_GetProgress(m_handle), 1.0f);
    uint8_t state;
    EXPECT_NE(TVL_GetState(m_handle, &state), 0);
}

// A 3 MiB file against rom_kb = 256 must give TVL_ERR_PROGRAM_TOO_LARGE. The same handle must then
// get exactly "42\n" for ?6*7, and a 200 KiB image must then download all the way to progress 1.0.
TEST_F(RobustnessTest, ARefusedDownloadLeavesTheLinkInStep) {
    // The chunks already on their way when the controller refuses the pack are answered too;
    // those replies must not be taken for the next requests'.
    StartSimulator("rom_kb = 256\n");
    m_dir.Write("big.bmp", std::string(3 * 1024 * 1024, 'z'));
    auto image = BuildImage({{"big.bmp", 21, -1}});
    EXPECT_EQ(TVL_MakeTpkAndRamRun2(m_handle, image.data(), m_dir.Dir().c_str(), 0, 0),
              TVL_ERR_PROGRAM_TOO_LARGE);
    char reply[64];
    ASSERT_EQ(TVL_Execute(m_handle, "?6*7", 1000, reply, sizeof reply), 0);
    EXPECT_STREQ(reply, "42\n");
    m_dir.Write("small.bmp", std::string(200 * 1024, 's'));
    auto small = BuildImage({{"small.bmp", 21, -1}});
    EXPECT_EQ(TVL_MakeTpkAndRamRun2(m_handle, small.data(), m_dir.Dir().c_str(), 0, 0), 0);
    EXPECT_EQ(TVL_GetProgress(m_handle), 1.0f);
}

// A worker thread downloads a 5 MiB + 123 byte image while the main thread polls GetState and a
// Modbus read on the same handle. Each poll must succeed, and progress must never go backwards.
TEST_F(RobustnessTest, TwoThreadsShareOneHandle) {
    StartSimulator("rom_kb = 65536\n");
    // Several windows of chunks, so that the other thread's requests go between them.
    m_dir.Write("data.bmp", std::string(5 * 1024 * 1024 + 123, 'y'));
    auto image = BuildImage({{"data.bmp", 21, -1}});
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::atomic<int32_t> downloaded{-1};
    std::thread worker([&] {
        downloaded = TVL_MakeTpkAndRamRun2(m_handle, image.data(), m_dir.Dir().c_str(), 0, 0);
        done = true;
    });
    int polls = 0;
    float lastProgress = 0;
    // The polls < 50 term guarantees at least 50 rounds of polling even if the download finishes
    // early.
    while (!done || polls < 50) {
        uint8_t state = 0, bits[32];
        if (TVL_GetState(m_handle, &state) != 0 ||
            TVL_Modbus_Get0x(m_handle, 10000, 256, bits) != 0)
            ++failures;
        float p = TVL_GetProgress(m_handle);
        EXPECT_GE(p, lastProgress);
        lastProgress = p;
        ++polls;
    }
    worker.join();
    EXPECT_EQ(downloaded, 0) << TVL_GetErrcodeDescription(downloaded);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(TVL_GetProgress(m_handle), 1.0f);
    // The controller now holds that image, with the real size and CRC of the file.
    uint8_t stored[TVL_IMAGE_MAX];
    uint32_t length = 0;
    // The image read back from the controller must have the same length as the image that was
    // built.
    ASSERT_EQ(TVL_UpCurTvjToMem(m_handle, stored, sizeof stored, &length), 0);
    ASSERT_EQ(length, image.size());
    std::vector<uint8_t> real = image;
    // MakeRealTvjMem fills the copy from the files in the directory. The 8 bytes at offset 64 + 28
    // must equal what the controller stored, and their low three bytes, read little-endian, give
    // the file's length: 5 * 1024 * 1024 + 123 = 5243003.
    ASSERT_EQ(TVL_MakeRealTvjMem(m_dir.Dir().c_str(), real.data()), 0);
    EXPECT_EQ(std::memcmp(stored + 64 + 28, real.data() + 64 + 28, 8), 0);
    EXPECT_EQ(real[64 + 28] | real[64 + 29] << 8 | real[64 + 30] << 16, 5 * 1024 * 1024 + 123);
}

// The timeout is 10 s and the simulator is paused, so the poller's GetState can only end because
// of the TVL_Close issued 100 ms later. It must return TVL_ERR_CONNECTION_LOST within 3 s.
TEST_F(RobustnessTest, CloseFromAnotherThreadEndsACallInProgress) {
    StartSimulator();
    ASSERT_EQ(TVL_SetTimeOut(m_handle, 10000), 0);
    kill(m_sim->Pid(), SIGSTOP);
    int status = 0;
    ASSERT_EQ(waitpid(m_sim->Pid(), &status, WUNTRACED), m_sim->Pid());
    std::atomic<int32_t> result{-1};
    auto start = Clock::now();
    std::thread poller([&] {
        uint8_t state;
        result = TVL_GetState(m_handle, &state);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(TVL_Close(m_handle), 0);
    poller.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(result, TVL_ERR_CONNECTION_LOST);
    // After TVL_Close, m_handle no longer names an open handle, so it is cleared.
    m_handle = nullptr;
    kill(m_sim->Pid(), SIGCONT);
}
