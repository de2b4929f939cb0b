/*
 * Checks what the simulator reports about its controller: the specification record, versions, ids,
 * IP address, axis features and child cards. It is started either from the kModel text or from its
 * built-in model. Values in kModel appear directly in the expected results; for example,
 * virtual_axes = 4 becomes specRecord.virtualAxes and the result of TVL_GetAxises. Each test gets
 * its own simulator and handle through StartSimulator.
 */
#include "LibraryFixture.h"

#include <cstring>
#include <string>

using IdentityTest = LibraryFixture;

namespace {

// ip_address = none makes the address query fail. The two [card] sections, with can_id 0 and 2,
// are what the enumeration must list. Axis 0 reports the first axis_features value.
const char* kModel = R"(# a small controller
virtual_axes = 4
real_axes = 2
max_breakpoints = 2
task_slots = 6
inputs = 32
outputs = 8
rom_kb = 64
hard_id = 3500
date = 20160102
version = 2.5
type = RHX2-TVL Test
ip_address = none
axis_features = 0x811 0x1
[card]
can_id = 0
hard_id = 3901
inputs = 16
outputs = 16
axes = 2
[card]
can_id = 2
hard_id = 3902
analogue_outputs = 4
)";

} // namespace

TEST_F(IdentityTest, ReportsTheModel) {
    StartSimulator(kModel);
    TVL_SYS_SPECIFICATION specRecord{};
    ASSERT_EQ(TVL_GetSysSpecification(m_handle, &specRecord), 0);
    EXPECT_EQ(specRecord.virtualAxes, 4);
    EXPECT_EQ(specRecord.realAxes, 2);
    EXPECT_EQ(specRecord.maxBreakpoints, 2);
    EXPECT_EQ(specRecord.taskSlots, 6);
    EXPECT_EQ(specRecord.digitalInputs, 32);
    EXPECT_EQ(specRecord.romSizeKb, 64u);
    EXPECT_EQ(specRecord.locked, 0);
    EXPECT_NE(specRecord.ramDownload, 0);
    EXPECT_EQ(TVL_GetAxises(m_handle), 4);

    float version = 0;
    char type[TVL_TYPE_TEXT_SIZE] = {};
    uint32_t date = 0, hard = 0, id = 0, year = 0;
    ASSERT_EQ(TVL_GetSoftVersion(m_handle, &version, type, &date), 0);
    EXPECT_FLOAT_EQ(version, 2.5f);
    EXPECT_STREQ(type, "RHX2-TVL Test");
    EXPECT_EQ(date, 20160102u);
    ASSERT_EQ(TVL_GetHardId(m_handle, &hard), 0);
    // Only the low 16 bits are compared with hard_id.
    EXPECT_EQ(hard & 0xFFFF, 3500u);
    EXPECT_EQ(TVL_GetControllerIDDate(m_handle, &id, &year, nullptr, nullptr, nullptr), 0);
    EXPECT_GT(year, 2000u);

    char ip[TVL_IP_TEXT_SIZE] = "unchanged";
    // With no address the call fails and leaves the buffer alone, which the "unchanged" preset
    // shows.
    EXPECT_EQ(TVL_GetCurIpAddr(m_handle, ip), TVL_ERR_NO_IP_ADDRESS);
    EXPECT_STREQ(ip, "unchanged");

    uint32_t bits = 0;
    ASSERT_EQ(TVL_GetAxisFeatures(m_handle, 0, &bits), 0);
    EXPECT_EQ(bits, 0x811u);
    // With four virtual axes, numbered 0 to 3, axis 4 is refused.
    EXPECT_EQ(TVL_GetAxisFeatures(m_handle, 4, &bits), TVL_ERR_BAD_AXIS);
}

TEST_F(IdentityTest, EnumeratesTheCardsInCanIdOrder) {
    StartSimulator(kModel);
    TVL_CHILD_CARD card{};
    std::vector<int> ids;
    uint16_t previous = TVL_ENUM_FIRST_CARD;
    // Enumeration starts from TVL_ENUM_FIRST_CARD and is then given the last canId it returned. A
    // canId of 128 or more also ends the loop.
    while (TVL_EnumChildCard(m_handle, previous, &card) == 0 && card.canId < 128) {
        ids.push_back(card.canId);
        if (card.canId == 2) {
            EXPECT_EQ(card.analogueOutputs, 4);
            EXPECT_EQ(card.hardId, 3902u);
        }
        previous = card.canId;
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 2}));
    // Asking for the card after id 2, the last one, gives TVL_ERR_NO_MORE_CARDS.
    EXPECT_EQ(TVL_EnumChildCard(m_handle, 2, &card), TVL_ERR_NO_MORE_CARDS);
}

TEST_F(IdentityTest, DefaultModelIsAnRhxWithAnAddress) {
    StartSimulator();
    uint32_t hard = 0;
    ASSERT_EQ(TVL_GetHardId(m_handle, &hard), 0);
    // The low 16 bits divided by 1000 give 3, so the default id lies between 3000 and 3999, as
    // kModel's 3500 does.
    EXPECT_EQ((hard & 0xFFFF) / 1000, 3u);
    char ip[TVL_IP_TEXT_SIZE] = {};
    ASSERT_EQ(TVL_GetCurIpAddr(m_handle, ip), 0);
    EXPECT_STREQ(ip, "127.0.0.1");
    int32_t code = -1;
    ASSERT_EQ(TVL_GetError(m_handle, &code), 0);
    EXPECT_EQ(code, 0);
}
