#include "StateDirectory.h"

#include "EndedProcess.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace rhxsimu;

// A simulator killed while it wrote its ROM leaves a temporary file; the next start removes it
// and keeps the ROM that was complete.
TEST(StateDirectory, StartRemovesWhatAKilledDownloadLeftBehind) {
    TempDir dir;
    const std::string state = dir.File("state");
    ASSERT_TRUE(StateDirectory(state).WriteRom("complete pack"));
    const long ended = EndedProcessId();
    ASSERT_GT(ended, 0);
    const std::string leftOver = state + "/.rom.tpk.~" + std::to_string(ended) + "-4.tmp";
    dir.Write("state/.rom.tpk.~" + std::to_string(ended) + "-4.tmp", "half a pa");
    StateDirectory restarted(state);
    EXPECT_FALSE(std::filesystem::exists(leftOver));
    EXPECT_EQ(restarted.ReadRom().value_or(""), "complete pack");
}
