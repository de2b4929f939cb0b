// The lock as the controller finds it at start: only a lock file that is not there leaves it
// unlocked. Whatever else stands in its place keeps the controller locked, and no password
// opens it until the file is removed.
#include "ControllerLock.h"
#include "StateDirectory.h"
#include "tarvel.h"

#include "TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace rhxsimu;

TEST(ControllerLock, OnlyAMissingLockFileStartsUnlocked) {
    const struct {
        const char* what;
        std::function<void(const TempDir&)> make; // puts something at state/lock
        bool locked;
    } cases[] = {
        {"no lock file", [](const TempDir&) {}, false},
        {"salt and verifier",
         [](const TempDir& d) { d.Write("state/lock", std::string(288, 'v')); }, true},
        {"an empty file", [](const TempDir& d) { d.Write("state/lock", ""); }, true},
        {"one byte", [](const TempDir& d) { d.Write("state/lock", "x"); }, true},
        {"cut to the salt", [](const TempDir& d) { d.Write("state/lock", std::string(32, 's')); },
         true},
        {"an older version's 64 bytes",
         [](const TempDir& d) { d.Write("state/lock", std::string(64, 'o')); }, true},
        {"a directory in its place",
         [](const TempDir& d) { std::filesystem::create_directory(d.File("state/lock")); }, true},
        {"a link to nothing",
         [](const TempDir& d) {
             std::filesystem::create_symlink(d.File("state/gone"), d.File("state/lock"));
         },
         true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        StateDirectory state(dir.File("state"));
        c.make(dir);
        ControllerLock lock(state);
        EXPECT_EQ(lock.Locked(), c.locked) << c.what;
        if (!c.locked)
            continue;
        // A client is given a salt it can work with, and no password unlocks.
        std::string salt, proof;
        tarvel::srp::ServerEphemeral ephemeral;
        lock.Challenge(salt, ephemeral);
        EXPECT_EQ(salt.size(), tarvel::srp::kSaltSize) << c.what;
        uint32_t wait = 0;
        EXPECT_EQ(
            lock.Unlock(std::string(256, '\x02'), std::string(32, 'm'), ephemeral, proof, wait),
            TVL_ERR_WRONG_PASSWORD)
            << c.what;
        EXPECT_TRUE(lock.Locked()) << c.what;
    }
}
