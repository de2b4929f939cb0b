/*
 * Compares the controller state report built from a connection with golden text files. A fake
 * controller library stands in for the controller, and each test sets its spec record, hardware
 * id, axis features, child cards, date and failing calls. The fixture's link reaches FakeTvl
 * through its API table. Report opens the link to a loopback address and reports the connection
 * before building the text.
 */
#include "controller/StateReport.h"

#include "FakeProjectHost.h"
#include "FakeTvl.h"
#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Reading in binary keeps the golden text's CR LF line ends byte for byte for the comparison.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(KELDRA_TEST_DATA) + "/state_report/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StateReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvl.specRecord.virtualAxes = 4;
        tvl.specRecord.realAxes = 2;
        tvl.specRecord.taskSlots = 9;
        tvl.specRecord.files = 32;
        tvl.specRecord.threeFiles = 3;
        tvl.specRecord.modbus0xBits = 4096;
        tvl.specRecord.modbus4xRegs = 8192;
        tvl.specRecord.vrRegs = 1024;
        tvl.specRecord.tableRegs = 32000;
        tvl.specRecord.romSizeKb = 512;
        tvl.specRecord.flashSizeKb = 2048;
        tvl.specRecord.digitalInputs = 24;
        tvl.specRecord.digitalOutputs = 12;
        tvl.specRecord.analogueInputs = 2;
        tvl.specRecord.analogueOutputs = 1;
        // 7 goes in the upper 16 bits and 3500 in the lower 16.
        tvl.hardId = (7u << 16) | 3500;
        tvl.axisFeatures = {{0, 0x1}, {3, 0x811}, {1, 0}};
    }
    std::string Report() {
        EXPECT_EQ(link.OpenEth("127.0.0.1"), 0);
        link.ReportConnection();
        return BuildStateReport(link, lang);
    }
    FakeTvl tvl;
    CLangTable lang;
    CProject project;
    CControllerLink link{project, lang, nullptr, FakeTvl::Api()};
};

// The link has not been opened yet, so the builder returns an empty string.
TEST_F(StateReportTest, WithoutAConnectionTheReportIsEmpty) {
    EXPECT_EQ(BuildStateReport(link, lang), "");
}

TEST_F(StateReportTest, ControllerWithTwoCards) {
    TVL_CHILD_CARD first{};
    first.hardId = 501, first.canId = 0, first.digitalInputs = 16, first.digitalOutputs = 16;
    first.axes = 2;
    TVL_CHILD_CARD second{};
    second.hardId = 502, second.canId = 2, second.analogueOutputs = 4;
    tvl.cards = {first, second};
    EXPECT_EQ(Report(), Golden("two_cards.txt"));
}

TEST_F(StateReportTest, OldFirmwareWithoutNetworkOrCards) {
    tvl.date = 20141231; // before 2015 the "3Files" count is not reported
    // Failures are keyed by library call name, each giving the error code that call returns.
    tvl.fail = {{"GetCurIpAddr", TVL_ERR_NO_IP_ADDRESS}, {"GetControllerIDDate", 1004}};
    EXPECT_EQ(Report(), Golden("old_firmware.txt"));
}

TEST_F(StateReportTest, UnreadableVersionAndAddress) {
    std::string report;
    tvl.fail = {{"GetCurIpAddr", TVL_ERR_TIMEOUT}};
    report = Report();
    // The second build reuses the open link with the version call now failing as well. A failed
    // version read drops both the SoftType and SoftVersion lines, while a failed address read
    // still prints an IpAddress line reading Error.
    tvl.fail["GetSoftVersion"] = TVL_ERR_TIMEOUT;
    std::string withoutVersion = BuildStateReport(link, lang);
    EXPECT_NE(report.find("IpAddress:\tError\r\n"), std::string::npos);
    EXPECT_NE(report.find("SoftVersion:\t2.500-20160301\r\n"), std::string::npos);
    EXPECT_EQ(withoutVersion.find("SoftType"), std::string::npos);
    EXPECT_EQ(withoutVersion.find("SoftVersion"), std::string::npos);
}

} // namespace
