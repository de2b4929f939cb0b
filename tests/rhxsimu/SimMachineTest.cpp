#include "SimMachine.h"
#include "ControllerLock.h"
#include "ControllerModel.h"
#include "Sha256.h"
#include "StateDirectory.h"
#include "TempDir.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace rhxsimu;
using tvbasic::Register;

TEST(SimMachine, InputsInvertOutputsAndTheModbusImageAgree) {
    SimMachine m(DefaultModel());
    double v = -1;
    m.SetRawInput(4, true);
    ASSERT_EQ(m.ReadRegister(Register::In, 4, v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(m.WriteRegister(Register::InvertIn, 4, 1), 0);
    ASSERT_EQ(m.ReadRegister(Register::In, 4, v), 0);
    EXPECT_EQ(v, 0);
    bool on = true;
    ASSERT_EQ(m.GetBit(10004, on), 0);
    EXPECT_FALSE(on);
    ASSERT_EQ(m.SetBit(10005, true), 0); // from outside
    EXPECT_TRUE(m.Input(5));
    ASSERT_EQ(m.WriteRegister(Register::Op, 2, 1), 0);
    ASSERT_EQ(m.GetBit(20002, on), 0);
    EXPECT_TRUE(on);
    EXPECT_NE(m.ReadRegister(Register::In, 256, v), 0);
    EXPECT_NE(m.WriteRegister(Register::In, 1, 1), 0);
    EXPECT_NE(m.WriteRegister(Register::Vr, 1, std::nan("")), 0);
}

TEST(SimMachine, DposAppearsAsFloatsInTheRegisterImage) {
    SimMachine m(DefaultModel());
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
    EXPECT_NE(m.SetRegister(10002, 1), 0);
    EXPECT_NE(m.WriteAxisParam(tvbasic::kDpos, 8, 1), 0);
}

TEST(ControllerModel, ReadsKeysAndCardsAndNamesTheBadLine) {
    TempDir dir;
    dir.Write("good.ini", "virtual_axes = 2\nreal_axes = 6\n[card]\ncan_id = 5\ninputs = 8\n");
    ControllerModel m = DefaultModel();
    std::string error;
    ASSERT_TRUE(LoadModelFile(dir.File("good.ini"), m, error)) << error;
    EXPECT_EQ(m.virtualAxes, 2);
    EXPECT_EQ(m.realAxes, 2); // never more real axes than axes
    ASSERT_EQ(m.cards.size(), 1u);
    EXPECT_EQ(m.cards[0].canId, 5);
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"colour = red\n", "good.ini:1: unknown key colour"},
                 {"\n\ntask_slots = 1\n", ":3: bad value for task_slots"},
                 {"task_slots = 4x\n", "bad value"},
                 {"just words\n", "expected key = value"}};
    for (const Case& c : cases) {
        dir.Write("good.ini", c.text);
        ControllerModel other = DefaultModel();
        EXPECT_FALSE(LoadModelFile(dir.File("good.ini"), other, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(StateDirectory, KeepsRomVrAndLockAcrossInstances) {
    TempDir dir;
    {
        StateDirectory s(dir.File("state"));
        ASSERT_TRUE(s.WriteRom("pack bytes"));
        ASSERT_TRUE(s.WriteVr({1.5, -2.0}));
        ASSERT_TRUE(s.WriteLock(std::string(32, 's'), std::string(32, 'v')));
    }
    StateDirectory s(dir.File("state"));
    EXPECT_EQ(s.ReadRom().value_or(""), "pack bytes");
    std::vector<double> vr(4, 0);
    s.ReadVr(vr);
    EXPECT_EQ(vr, (std::vector<double>{1.5, -2.0, 0, 0}));
    ASSERT_TRUE(s.ReadLock().has_value());
    EXPECT_EQ(s.ReadLock()->second, std::string(32, 'v'));
    ASSERT_TRUE(s.RemoveLock());
    EXPECT_FALSE(s.ReadLock().has_value());
    StateDirectory none("");
    EXPECT_FALSE(none.ReadRom().has_value());
}

TEST(ControllerModel, TheShippedExampleListsTheDefaults) {
    ControllerModel fromFile = DefaultModel();
    std::string error;
    ASSERT_TRUE(LoadModelFile(EXAMPLE_MODEL, fromFile, error)) << error;
    ControllerModel builtIn = DefaultModel();
    TVL_SYS_SPECIFICATION a = fromFile.Specification(false), b = builtIn.Specification(false);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(fromFile.typeText, builtIn.typeText);
    EXPECT_EQ(fromFile.cards.size(), builtIn.cards.size());
}

TEST(ControllerLock, ChallengeAndResponseOneTryEachAndTheLockPersists) {
    TempDir dir;
    StateDirectory state(dir.File("state"));
    std::string salt, challenge;
    {
        ControllerLock lock(state);
        EXPECT_FALSE(lock.Locked());
        lock.Challenge(salt, challenge);
        ASSERT_EQ(salt.size(), 32u);
        tarvel::Digest verifier = tarvel::PasswordVerifier("pw", salt);
        EXPECT_EQ(lock.Lock(salt, "short"), TVL_ERR_BAD_ARGUMENT);
        ASSERT_EQ(lock.Lock(salt, std::string(tarvel::AsView(verifier))), 0);
        EXPECT_EQ(lock.Lock(salt, std::string(tarvel::AsView(verifier))), TVL_ERR_ALREADY_LOCKED);
    }
    ControllerLock lock(state); // as after a restart
    ASSERT_TRUE(lock.Locked());
    std::string storedSalt;
    lock.Challenge(storedSalt, challenge);
    EXPECT_EQ(storedSalt, salt);
    auto respond = [&](const char* password, const std::string& c) {
        return std::string(
            tarvel::AsView(tarvel::ChallengeResponse(tarvel::PasswordVerifier(password, salt), c)));
    };
    std::string wrong = respond("PW", challenge);
    EXPECT_EQ(lock.Unlock(wrong, challenge), TVL_ERR_WRONG_PASSWORD);
    EXPECT_TRUE(challenge.empty());
    // The right answer to a used challenge does not count.
    std::string old = "used challenge";
    std::string none;
    EXPECT_EQ(lock.Unlock(respond("pw", old), none), TVL_ERR_WRONG_PASSWORD);
    lock.Challenge(storedSalt, challenge);
    std::string right = respond("pw", challenge);
    ASSERT_EQ(lock.Unlock(right, challenge), 0);
    EXPECT_FALSE(lock.Locked());
    EXPECT_FALSE(state.ReadLock().has_value());
}
