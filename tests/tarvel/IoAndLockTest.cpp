#include "ImageBuilder.h"
#include "LibraryFixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

using IoAndLockTest = LibraryFixture;

TEST_F(IoAndLockTest, InputsFromOutsideOutputsAndTheDposImage) {
    StartSimulator();
    uint8_t on = 0x01;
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
    uint32_t raw = uint32_t(regs[0]) | uint32_t(regs[1]) << 16;
    std::memcpy(&dpos, &raw, 4);
    EXPECT_EQ(dpos, 0.0f);
    EXPECT_EQ(TVL_Modbus_Get0x(m_handle, 65000, 1000, bits), TVL_ERR_BAD_MODBUS_ADDRESS);
}

TEST_F(IoAndLockTest, LockRefusesChangesKeepsNoPasswordAndSurvivesARestart) {
    StartSimulator({}, true);
    ASSERT_EQ(TVL_Lock(m_handle, "s3cret-Pw"), 0);
    TVL_SYS_SPECIFICATION specRecord{};
    ASSERT_EQ(TVL_GetSysSpecification(m_handle, &specRecord), 0);
    EXPECT_EQ(specRecord.locked, 1);
    EXPECT_EQ(TVL_Lock(m_handle, "other"), TVL_ERR_ALREADY_LOCKED);

    m_dir.Write("a.bmp", "picture");
    auto image = BuildImage({{"a.bmp", 21, -1}});
    EXPECT_EQ(TVL_MakeTpkAndRamRun2(m_handle, image.data(), m_dir.Dir().c_str(), 0, 0),
              TVL_ERR_LOCKED);
    EXPECT_EQ(TVL_BreakAdd(m_handle, "main", 3, 1), TVL_ERR_LOCKED);
    EXPECT_EQ(TVL_UnLock(m_handle, "S3cret-Pw"), TVL_ERR_WRONG_PASSWORD);

    // The state directory holds a digest, not the password.
    std::ifstream lockFile(m_dir.File("state/lock"), std::ios::binary);
    std::stringstream stored;
    stored << lockFile.rdbuf();
    EXPECT_EQ(stored.str().size(), 64u);
    EXPECT_EQ(stored.str().find("s3cret"), std::string::npos);

    // Still locked after a restart.
    TVL_Close(m_handle);
    m_handle = nullptr;
    m_sim.reset();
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
    EXPECT_EQ(TVL_Lock(m_handle, ""), TVL_ERR_BAD_ARGUMENT);
}
