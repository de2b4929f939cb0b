/*
 * Exercises the simulator's pieces one at a time: SimMachine's register and Modbus views of the
 * same inputs, outputs and axis positions, the ini model loader with its line-numbered errors, the
 * on-disk StateDirectory, and ControllerLock's password lock with its failure delays. TryUnlock
 * plays the client side of one unlock, so the lock tests vary only the key and the clock. Every
 * test builds its own machine, temporary folder or lock. The lock tests pass explicit time points
 * instead of sleeping, so delays are checked to the millisecond.
 */
#include "SimMachine.h"
#include "ControllerLock.h"
#include "ControllerModel.h"
#include "Sha256.h"
#include "StateDirectory.h"
#include "TempDir.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

using namespace rhxsimu;
using tvbasic::Register;

TEST(SimMachine, InputsInvertOutputsAndTheModbusImageAgree) {
    SimMachine m(DefaultModel());
    double v = -1;
    // The raw level goes in directly, so In reads 1 until an inversion is applied.
    m.SetRawInput(4, true);
    ASSERT_EQ(m.ReadRegister(Register::In, 4, v), 0);
    EXPECT_EQ(v, 1);
    // Inverting input 4 flips what In reports, so the raw on now reads 0. InvertIn reads back as
    // -1 for a set flag and 0 for an untouched one, such as input 3.
    ASSERT_EQ(m.WriteRegister(Register::InvertIn, 4, 1), 0);
    ASSERT_EQ(m.ReadRegister(Register::In, 4, v), 0);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(m.ReadRegister(Register::InvertIn, 4, v), 0);
    EXPECT_EQ(v, -1);
    ASSERT_EQ(m.ReadRegister(Register::InvertIn, 3, v), 0);
    EXPECT_EQ(v, 0);
    // The Modbus image holds the raw input, before inversion.
    bool on = false;
    // The test expects address 10000 + n to mirror raw input n. So 10004 stays on despite the
    // inversion, and writing 10005 drives input 5 the way an outside Modbus master would.
    ASSERT_EQ(m.GetBit(10004, on), 0);
    EXPECT_TRUE(on);
    ASSERT_EQ(m.SetBit(10005, true), 0); // from outside
    EXPECT_TRUE(m.Input(5));
    // Outputs are expected from 20000 on: setting Op 2 turns on bit 20002.
    ASSERT_EQ(m.WriteRegister(Register::Op, 2, 1), 0);
    ASSERT_EQ(m.GetBit(20002, on), 0);
    EXPECT_TRUE(on);
    // Each refusal comes back nonzero: input 256 is out of range, In cannot be written, and NaN is
    // not accepted as a VR value.
    EXPECT_NE(m.ReadRegister(Register::In, 256, v), 0);
    EXPECT_NE(m.WriteRegister(Register::In, 1, 1), 0);
    EXPECT_NE(m.WriteRegister(Register::Vr, 1, std::nan("")), 0);
}

TEST(SimMachine, DposAppearsAsFloatsInTheRegisterImage) {
    SimMachine m(DefaultModel());
    // Axis 1's position is expected in registers 10002 (low word) and 10003 (high word) as one
    // 32-bit float. The test joins the words to check the bit pattern, and ModbusIeee reads the
    // same pair as a single value.
    ASSERT_EQ(m.WriteAxisParam(tvbasic::kDpos, 1, -12.5), 0);
    uint16_t lo = 0, hi = 0;
    ASSERT_EQ(m.GetRegister(10002, lo), 0);
    ASSERT_EQ(m.GetRegister(10003, hi), 0);
    uint32_t bits = uint32_t(lo) | uint32_t(hi) << 16;
    float f;
    std::memcpy(&f, &bits, 4);
    EXPECT_EQ(f, -12.5f);
    double ieee = 0;
    ASSERT_EQ(m.ReadRegister(Register::ModbusIeee, 10002, ieee), 0);
    EXPECT_EQ(ieee, -12.5);
    // The position image is read-only from the Modbus side, and axis 8 is refused under the
    // default model.
    EXPECT_NE(m.SetRegister(10002, 1), 0);
    EXPECT_NE(m.WriteAxisParam(tvbasic::kDpos, 8, 1), 0);
}

TEST(ControllerModel, ReadsKeysAndCardsAndNamesTheBadLine) {
    TempDir dir;
    // Top-level keys come before any section, sections may repeat, and each [card] adds one card;
    // here the cards appear as 5 then 2 and come back ordered by CAN id.
    dir.Write("good.ini", "virtual_axes = 2\n[card]\ncan_id = 5\ninputs = 8\n[controller]\n"
                          "real_axes = 6\n[card]\ncan_id = 2\n");
    ControllerModel m = DefaultModel();
    std::string error;
    ASSERT_TRUE(LoadModelFile(dir.File("good.ini"), m, error)) << error;
    EXPECT_EQ(m.virtualAxes, 2);
    EXPECT_EQ(m.realAxes, 2);      // never more real axes than axes
    ASSERT_EQ(m.cards.size(), 2u); // the file's cards replace the default one, by CAN id
    EXPECT_EQ(m.cards[0].canId, 2);
    EXPECT_EQ(m.cards[1].canId, 5);
    EXPECT_EQ(m.cards[1].inputs, 8);
    // Each bad file must fail and name its problem with file and line, counting from 1. A '#' line
    // and CRLF endings count like any other line. [Card] is accepted in whatever case, since only
    // can_id 300 is refused there.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"colour = red\n", "good.ini:1: unknown key colour"},
                 {"\n\ntask_slots = 1\n", ":3: bad value for task_slots"},
                 {"task_slots = 4x\n", "bad value"},
                 {"just words\n", "expected key = value"},
                 {"# axes\r\n[axes]\r\ncount = 2\r\n", "good.ini:2: unknown section axes"},
                 {"[card]\ncan_id = 1\n\n[Card]\ncan_id = 300\n", ":5: bad value for can_id"},
                 {"[card]\nvirtual_axes = 2\n", ":2: unknown key virtual_axes"}};
    for (const Case& c : cases) {
        dir.Write("good.ini", c.text);
        // A fresh default model per case keeps one case's partial load from leaking into the next.
        ControllerModel other = DefaultModel();
        EXPECT_FALSE(LoadModelFile(dir.File("good.ini"), other, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Writes ROM, VR values and lock through one StateDirectory and reads them back through a second
// one on the same folder, as after a restart.
TEST(StateDirectory, KeepsRomVrAndLockAcrossInstances) {
    TempDir dir;
    {
        StateDirectory s(dir.File("state"));
        ASSERT_TRUE(s.WriteRom("pack bytes"));
        ASSERT_TRUE(s.WriteVr({1.5, -2.0}));
        // Salt and verifier are 32-byte filler strings here.
        ASSERT_TRUE(s.WriteLock(std::string(32, 's'), std::string(32, 'v')));
    }
    // The lock file is for its owner's eyes only.
    struct stat st {};
    ASSERT_EQ(stat(dir.File("state/lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    StateDirectory s(dir.File("state"));
    EXPECT_EQ(s.ReadRom().value_or(""), "pack bytes");
    std::vector<double> vr(4, 0);
    // ReadVr fills from the front with what was stored and leaves the rest as it was, so two
    // stored values in a vector of four leave the last two at 0.
    s.ReadVr(vr);
    EXPECT_EQ(vr, (std::vector<double>{1.5, -2.0, 0, 0}));
    ASSERT_TRUE(s.ReadLock().has_value());
    EXPECT_EQ(s.ReadLock()->second, std::string(32, 'v'));
    ASSERT_TRUE(s.RemoveLock());
    EXPECT_FALSE(s.ReadLock().has_value());
    // A directory with an empty folder name has no ROM to give.
    StateDirectory none("");
    EXPECT_FALSE(none.ReadRom().has_value());
}

TEST(ControllerModel, TheShippedExampleListsTheDefaults) {
    ControllerModel fromFile = DefaultModel();
    std::string error;
    ASSERT_TRUE(LoadModelFile(EXAMPLE_MODEL, fromFile, error)) << error;
    ControllerModel builtIn = DefaultModel();
    TVL_SYS_SPECIFICATION a = fromFile.Specification(false), b = builtIn.Specification(false);
    // The shipped example must load to exactly the built-in defaults: specifications compared byte
    // for byte, then type text and card count.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(fromFile.typeText, builtIn.typeText);
    EXPECT_EQ(fromFile.cards.size(), builtIn.cards.size());
}

namespace {

namespace srp = tarvel::srp;

// One unlock as a client makes it: x from the key's password (or any key given), the SRP
// proof against the controller's fresh challenge.
int32_t TryUnlock(ControllerLock& lock, const std::string& key,
                  ControllerLock::Clock::time_point now, uint32_t* wait = nullptr) {
    std::string salt, clientPublic, proof, expected, serverProof;
    srp::ServerEphemeral ephemeral;
    // Challenge hands out the lock's salt and a new server ephemeral. ClientProve derives the
    // client's public value, its proof and the server proof it expects back.
    lock.Challenge(salt, ephemeral);
    // -1 and -2 mark failures on the client's side, kept apart from whatever Unlock returned.
    if (!srp::ClientProve(key, salt, ephemeral.pub, clientPublic, proof, expected))
        return -1;
    uint32_t seconds = 0;
    int32_t code = lock.Unlock(clientPublic, proof, ephemeral, serverProof, seconds, now);
    if (wait != nullptr)
        *wait = seconds;
    // A success only counts when the server's proof matches the one the client computed, so each
    // side has shown it holds the same key.
    if (code == 0 && serverProof != expected)
        return -2;
    return code;
}

} // namespace

TEST(ControllerLock, OnlyThePasswordUnlocksAndTheLockPersists) {
    TempDir dir;
    StateDirectory state(dir.File("state"));
    std::string salt;
    auto now = ControllerLock::Clock::now();
    {
        ControllerLock lock(state);
        EXPECT_FALSE(lock.Locked());
        srp::ServerEphemeral none;
        lock.Challenge(salt, none);
        // Challenge yields a salt even while unlocked. Lock takes that salt with a verifier
        // computed from the password.
        ASSERT_EQ(salt.size(), srp::kSaltSize);
        std::string verifier = srp::Verifier(srp::PrivateKey("pw", salt));
        // A verifier of the wrong form is refused. A second Lock on a locked controller fails
        // rather than replacing the password.
        EXPECT_EQ(lock.Lock(salt, "short"), TVL_ERR_BAD_ARGUMENT);
        ASSERT_EQ(lock.Lock(salt, verifier), 0);
        EXPECT_EQ(lock.Lock(salt, verifier), TVL_ERR_ALREADY_LOCKED);
    }
    // A new ControllerLock on the same StateDirectory must find the lock from the files alone.
    ControllerLock lock(state); // as after a restart
    ASSERT_TRUE(lock.Locked());
    auto stored = state.ReadLock();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->first, salt);
    // What an attacker reads from the state folder does not unlock, used as the key in any way.
    // (Each try an hour after the last, past any delay the failures cause.)
    const std::string& v = stored->second;
    auto later = now;
    // The keys tried are the stored verifier itself, its SHA-256, salt joined to verifier, and the
    // verifier used as a password; none may unlock.
    for (const std::string& key :
         {v, std::string(tarvel::AsView(tarvel::Sha256(v))), salt + v, srp::PrivateKey(v, salt)}) {
        later += std::chrono::hours(1);
        EXPECT_EQ(TryUnlock(lock, key, later), TVL_ERR_WRONG_PASSWORD);
    }
    // A proof made for one challenge does not answer another, nor the same one twice.
    std::string s1, a, m1, m2, proof;
    srp::ServerEphemeral first, second;
    // Two challenges in a row: the proof m1 belongs to first, so offering it with second fails.
    lock.Challenge(s1, first);
    ASSERT_TRUE(srp::ClientProve(srp::PrivateKey("pw", salt), salt, first.pub, a, m1, m2));
    lock.Challenge(s1, second);
    uint32_t wait = 0;
    later += std::chrono::hours(1);
    EXPECT_EQ(lock.Unlock(a, m1, second, proof, wait, later), TVL_ERR_WRONG_PASSWORD);
    // A failed Unlock empties the ephemeral's secret, which is why repeating the same call fails
    // too.
    EXPECT_TRUE(second.secret.empty());
    later += std::chrono::hours(1);
    EXPECT_EQ(lock.Unlock(a, m1, second, proof, wait, later), TVL_ERR_WRONG_PASSWORD);
    later += std::chrono::hours(1);
    // The real password still works after all those failures, and unlocking deletes the stored
    // lock.
    ASSERT_EQ(TryUnlock(lock, srp::PrivateKey("pw", salt), later), 0);
    EXPECT_FALSE(lock.Locked());
    EXPECT_FALSE(state.ReadLock().has_value());
}

// The delay rule traced at the end: DelayAfter(n) is 2^(n-2) seconds, the exponent capped at 20
// and the result at 300 s. So 2 failures give 1 s, 3 give 2 s, 4 give 4 s, 10 give 256 s, and 30
// give 300 s.
TEST(ControllerLock, WrongPasswordsMakeTheNextTryWaitLongerAndLonger) {
    TempDir dir;
    StateDirectory state(dir.File("state"));
    ControllerLock lock(state);
    std::string salt;
    srp::ServerEphemeral none;
    lock.Challenge(salt, none);
    ASSERT_EQ(lock.Lock(salt, srp::Verifier(srp::PrivateKey("pw", salt))), 0);
    std::string right = srp::PrivateKey("pw", salt), wrong = srp::PrivateKey("PW", salt);
    auto now = ControllerLock::Clock::now();
    uint32_t wait = 0;
    // One mistake is free.
    EXPECT_EQ(TryUnlock(lock, wrong, now), TVL_ERR_WRONG_PASSWORD);
    EXPECT_EQ(TryUnlock(lock, wrong, now), TVL_ERR_WRONG_PASSWORD);
    // Even the right password waits now, and is told how long.
    EXPECT_EQ(TryUnlock(lock, right, now, &wait), TVL_ERR_UNLOCK_DELAYED);
    EXPECT_EQ(wait, 1u);
    now += std::chrono::seconds(1);
    // One second on, the delay from the second failure is over, so this wrong password is judged
    // and counts as the third failure; the delayed try with the right password counted for
    // nothing.
    EXPECT_EQ(TryUnlock(lock, wrong, now), TVL_ERR_WRONG_PASSWORD);
    EXPECT_EQ(TryUnlock(lock, right, now + std::chrono::milliseconds(1500), &wait),
              TVL_ERR_UNLOCK_DELAYED);
    EXPECT_EQ(wait, 1u); // 2 s after the third failure, 1.5 s gone: rounded up
    for (int failures : {2, 3, 4, 10, 30})
        EXPECT_EQ(ControllerLock::DelayAfter(failures).count(),
                  std::min<int64_t>(int64_t(1) << std::min(failures - 2, 20), 300));
    // Exactly 2 s after the third failure, its delay has run out and the right password unlocks.
    EXPECT_EQ(TryUnlock(lock, right, now + std::chrono::seconds(2)), 0);
}
