/*
 * Tests AtomicFile and WholeFile against real files in a TempDir. Temporary names follow the form
 * ".target.~pid-n.tmp", and only exact matches count. A write replaces its target and leaves no
 * other file beside it, even when eight threads write at once. Temporaries whose writer process
 * has ended are removed, while those of a live process and other .tmp files stay. WholeFile reads
 * every byte or fails, leaving nothing stale behind.
 */
#include "common/AtomicFile.h"
#include "common/WholeFile.h"

#include "EndedProcess.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lists the file names in the folder, so each test can show that no temporary is left behind.
std::set<std::string> Names(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace

// A name counts only when it is hidden, names a target, has digits on both sides of the dash and
// ends in .tmp; each false case breaks one of these.
TEST(AtomicFileTest, TemporaryNamesAreRecognised) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".a.tvp.~1234-0.tmp", true},
        {".rom.tpk.~7-12.tmp", true},
        {"a.tvp.~1234-0.tmp", false}, // not hidden
        {".a.tvp.~1234-0", false},
        {".a.tvp.~-0.tmp", false},
        {".a.tvp.~12x-0.tmp", false},
        {".a.tvp.~12-.tmp", false},
        {".~12-0.tmp", false}, // no target name
        {"a.tvp", false},
        {".hidden.tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AtomicFile::IsTemporaryName(c.name), c.temporary) << c.name;
}

TEST(AtomicFileTest, WriteReplacesTheFileAndLeavesNothingBeside) {
    TempDir dir;
    dir.Write("a.txt", "old");
    ASSERT_TRUE(AtomicFile::Write(dir.File("a.txt"), "new contents"));
    EXPECT_EQ(dir.Read("a.txt"), "new contents");
    EXPECT_EQ(Names(dir), std::set<std::string>{"a.txt"});
}

// Eight threads each write 20 times, every write filling 1000 bytes with the thread's own letter.
// Every write must succeed, and the final file must be one writer's whole data, with no letters
// mixed and no temporary left.
TEST(AtomicFileTest, ConcurrentWritersOfOneFileDoNotCollide) {
    TempDir dir;
    const std::string path = dir.File("shared.txt");
    std::vector<std::thread> writers;
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                ok[size_t(t)] += AtomicFile::Write(path, std::string(1000, char('a' + t)));
        });
    for (auto& w : writers)
        w.join();
    for (int n : ok)
        EXPECT_EQ(n, 20);
    std::string text = dir.Read("shared.txt");
    ASSERT_EQ(text.size(), 1000u);
    EXPECT_EQ(text, std::string(1000, text[0])); // one writer's whole data
    EXPECT_EQ(Names(dir), std::set<std::string>{"shared.txt"});
}

// EndedProcessId gives the id of a process no longer running. Only its two temporaries are
// removed, and the count of 2 is returned. The live process's temporary and a plain .tmp file
// stay, and a missing folder removes nothing and returns 0.
TEST(AtomicFileTest, StaleTemporariesOfEndedWritersAreRemoved) {
    TempDir dir;
    const long endedPid = EndedProcessId();
    ASSERT_GT(endedPid, 0);
    const std::string ended = std::to_string(endedPid);
    const std::string running = std::to_string(getpid());
    dir.Write("a.tvp", "[Controller]\n");
    dir.Write(".a.tvp.~" + ended + "-3.tmp", "[Contr");
    dir.Write(".rom.tpk.~" + ended + "-0.tmp", "half a pack");
    dir.Write(".b.tvp.~" + running + "-0.tmp", "still being written");
    dir.Write("notes.tmp", "a user's file");
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(dir.Path().string()), 2);
    EXPECT_EQ(Names(dir),
              (std::set<std::string>{"a.tvp", ".b.tvp.~" + running + "-0.tmp", "notes.tmp"}));
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(dir.File("missing")), 0);
}

TEST(WholeFileTest, ReadsEveryByteOrFails) {
    TempDir dir;
    // i*7 cut to a char runs through every byte value, zero included, so a read that stopped at a
    // NUL would not match.
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    dir.Write("b.bin", bytes);
    // Starting from "stale" shows that Read replaces the contents rather than appending to them.
    std::string read = "stale";
    ASSERT_TRUE(WholeFile::Read(dir.File("b.bin"), read));
    EXPECT_EQ(read, bytes);

    size_t length = 0;
    std::string buffer;
    ASSERT_TRUE(WholeFile::ReadInto(
        dir.File("b.bin"),
        [&](size_t size) {
            buffer.resize(size);
            return buffer.data();
        },
        length));
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(buffer, bytes);

    EXPECT_FALSE(WholeFile::Read(dir.File("missing"), read));
    // A failed read also empties the output, rather than leaving earlier contents in it.
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(WholeFile::Read(dir.Path().string(), read)); // a folder
    // An allocator that returns null makes ReadInto fail, even though the file exists.
    EXPECT_FALSE(WholeFile::ReadInto(
        dir.File("b.bin"), [](size_t) { return nullptr; }, length));
}
