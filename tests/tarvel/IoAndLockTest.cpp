/*
 * Exercises the simulator's Modbus bit and register areas, then the lock. The lock tests cover
 * locking with a password, the calls refused while locked, what the state directory keeps,
 * unlocking after a restart, and the wait imposed after wrong passwords. The restart test starts
 * with keepState, so the state directory lives in the test's own TempDir and is passed again to
 * the new SimulatorProcess.
 */
#include "ImageBuilder.h"
#include "LibraryFixture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using IoAndLockTest = LibraryFixture;

TEST_F(IoAndLockTest, InputsFromOutsideOutputsAndTheDposImage) {
    StartSimulator();
    uint8_t on = 0x01;
    // Bits are set at 10003 and 20009. Reading 256 bits from each base packs bit n into byte n/8
    // at position n%8, so 3 gives bits[0] = 0x08 and 9 gives bits[1] = 0x02.
    ASSERT_EQ(TVL_Modbus_Set0x(m_handle, 10000 + 3, 1, &on), 0);
    ASSERT_EQ(TVL_Modbus_Set0x(m_handle, 20000 + 9, 1, &on), 0);
    uint8_t bits[32] = {};
    ASSERT_EQ(TVL_Modbus_Get0x(m_handle, 10000, 256, bits), 0);
    EXPECT_EQ(bits[0], 0x08);
    ASSERT_EQ(TVL_Modbus_Get0x(m_handle, 20000, 256, bits), 0);
    EXPECT_EQ(bits[1], 0x02);
    uint16_t regs[16] = {};
    ASSERT_EQ(TVL_Modbus_Get4x(m_handle, 10000, 16, regs), 0);
    float dpos = -1;
    // Two 16-bit registers make one float, low word first. A fresh simulator reads 0.0.
    uint32_t raw = uint32_t(regs[0]) | uint32_t(regs[1]) << 16;
    std::memcpy(&dpos, &raw, 4);
    EXPECT_EQ(dpos, 0.0f);
    // A read of 1000 bits from 65000 would end at 66000 and is refused as a bad address.
    EXPECT_EQ(TVL_Modbus_Get0x(m_handle, 65000, 1000, bits), TVL_ERR_BAD_MODBUS_ADDRESS);
}

TEST_F(IoAndLockTest, LockRefusesChangesKeepsNoPasswordAndSurvivesARestart) {
    StartSimulator({}, true);
    ASSERT_EQ(TVL_Lock(m_handle, "s3cret-Pw"), 0);
    TVL_SYS_SPECIFICATION specRecord{};
    ASSERT_EQ(TVL_GetSysSpecification(m_handle, &specRecord), 0);
    EXPECT_EQ(specRecord.locked, 1);
    // A second lock is refused rather than replacing the password.
    EXPECT_EQ(TVL_Lock(m_handle, "other"), TVL_ERR_ALREADY_LOCKED);

    m_dir.Write("a.bmp", "picture");
    auto image = BuildImage({{"a.bmp", 21, -1}});
    EXPECT_EQ(TVL_MakeTpkAndRamRun2(m_handle, image.data(), m_dir.Dir().c_str(), 0, 0),
              TVL_ERR_LOCKED);
    EXPECT_EQ(TVL_BreakAdd(m_handle, "main", 3, 1), TVL_ERR_LOCKED);
    char reply[64] = {};
    EXPECT_EQ(TVL_Execute(m_handle, "VR(0) = 1", 1000, reply, sizeof reply), TVL_ERR_LOCKED);
    // The check is case-sensitive: only the first letter differs from the right password.
    EXPECT_EQ(TVL_UnLock(m_handle, "S3cret-Pw"), TVL_ERR_WRONG_PASSWORD);

    // The state directory holds a digest, not the password.
    std::ifstream lockFile(m_dir.File("state/lock"), std::ios::binary);
    std::stringstream stored;
    stored << lockFile.rdbuf();
    EXPECT_EQ(stored.str().size(), 32u + 256u); // salt and SRP verifier
    EXPECT_EQ(stored.str().find("s3cret"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(m_dir.File("state/lock").c_str(), &st), 0);
    // The lock file may be read and written by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Still locked after a restart.
    TVL_Close(m_handle);
    m_handle = nullptr;
    m_sim.reset();
    // The new process gets the same state directory, which is what carries the lock across the
    // restart.
    m_sim = std::make_unique<SimulatorProcess>(std::vector<std::string>{"--virtual-time"},
                                               m_dir.File("state"));
    ASSERT_TRUE(m_sim->Running());
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &m_handle), 0);
    ASSERT_EQ(TVL_GetSysSpecification(m_handle, &specRecord), 0);
    EXPECT_EQ(specRecord.locked, 1);
    ASSERT_EQ(TVL_UnLock(m_handle, "s3cret-Pw"), 0);
    ASSERT_EQ(TVL_GetSysSpecification(m_handle, &specRecord), 0);
    EXPECT_EQ(specRecord.locked, 0);
    EXPECT_EQ(TVL_UnLock(m_handle, "s3cret-Pw"), TVL_ERR_NOT_LOCKED);
    // An empty password is refused as a bad argument.
    EXPECT_EQ(TVL_Lock(m_handle, ""), TVL_ERR_BAD_ARGUMENT);
}

TEST_F(IoAndLockTest, WrongPasswordsMakeEveryClientWaitAndAreToldHowLong) {
    StartSimulator();
    ASSERT_EQ(TVL_Lock(m_handle, "right one"), 0);
    EXPECT_EQ(TVL_UnLock(m_handle, "wrong"), TVL_ERR_WRONG_PASSWORD);
    EXPECT_EQ(TVL_UnLock(m_handle, "wrong again"), TVL_ERR_WRONG_PASSWORD);
    // The wait holds for the right password and for another client too.
    TVL_HANDLE other = nullptr;
    ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &other), 0);
    // After two wrong tries, even the right password from a second connection is told to wait. The
    // delay therefore applies to every client, not to one connection.
    EXPECT_EQ(TVL_UnLock(other, "right one"), TVL_ERR_UNLOCK_DELAYED);
    EXPECT_NE(std::string(TVL_GetErrcodeDescription(TVL_ERR_UNLOCK_DELAYED))
                  .find("locked, try again in 1 s"),
              std::string::npos)
        << TVL_GetErrcodeDescription(TVL_ERR_UNLOCK_DELAYED);
    // Retries every 100 ms for up to 5 s until the delay runs out; the description above promised
    // 1 s.
    int32_t code = TVL_ERR_UNLOCK_DELAYED;
    for (int i = 0; i < 50 && code == TVL_ERR_UNLOCK_DELAYED; ++i) {
        usleep(100000);
        code = TVL_UnLock(other, "right one");
    }
    EXPECT_EQ(code, 0);
    TVL_Close(other);
}
