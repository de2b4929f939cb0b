// The library's own guards: every call given a NULL pointer it needs, or a buffer of no size,
// answers TVL_ERR_BAD_ARGUMENT before it looks at the handle, and writes nothing.
#include "ImageBuilder.h"
#include "LibraryFixture.h"

#include <cstring>
#include <functional>
#include <vector>

using ApiGuardsTest = LibraryFixture;

namespace {

// Room for every out value of a call, filled with a pattern that a write would change.
struct Outputs {
    // Every byte starts as this value, so any write by a call shows up as a changed byte.
    static constexpr unsigned char kPattern = 0xA5;
    std::vector<unsigned char> bytes = std::vector<unsigned char>(64 * 1024, kPattern);
    // Typed pointers into the buffer at fixed byte offsets. The areas are spread apart so one
    // call's outputs do not overlap: U32 slots from 64, Text at 1024, Buffer at 4096.
    template <class T> T* At(size_t offset) { return reinterpret_cast<T*>(bytes.data() + offset); }
    char* Text() { return At<char>(1024); }
    uint8_t* Buffer() { return At<uint8_t>(4096); }
    // Slots are 8 bytes apart, so a neighbouring uint32_t or double does not collide.
    uint32_t* U32(int i) { return At<uint32_t>(64 + 8 * size_t(i)); }
    // The whole 64 KiB is scanned, so a write anywhere in it fails the check.
    bool Untouched() const {
        for (unsigned char b : bytes)
            if (b != kPattern)
                return false;
        return true;
    }
};

} // namespace

TEST_F(ApiGuardsTest, ANullPointerOrABufferOfNoSizeIsRefusedAlikeAndNothingIsWritten) {
    StartSimulator();
    // Real files exist so the path arguments are valid, and only the NULL or zero argument can be
    // the reason for the refusal.
    m_dir.Write("main.bas", "PRINT 1\n");
    m_dir.Write("lib.bas", "GLOBAL SUB f()\nEND SUB\n");
    const std::vector<uint8_t> image = BuildImage({{"main.bas", 1, 0}});
    // Dir() ends in a separator; these strings outlive the lambdas that capture them or their
    // pointers.
    const std::string dir = m_dir.Dir(), pack = m_dir.File("out.tpk"), lib = m_dir.File("lib.bas");
    const char* d = dir.c_str();
    using Call = std::function<int32_t(TVL_HANDLE, Outputs&)>;
    // Each case passes exactly one NULL pointer or zero size and otherwise valid arguments. The
    // label names the bad argument for the failure message.
    const struct {
        const char* what;
        Call call;
    } cases[] = {
        {"OpenEth address",
         [](TVL_HANDLE, Outputs& o) { return TVL_OpenEth(nullptr, o.At<TVL_HANDLE>(0)); }},
        {"OpenEth handle",
         [this](TVL_HANDLE, Outputs&) { return TVL_OpenEth(m_sim->Address().c_str(), nullptr); }},
        {"OpenCom handle", [](TVL_HANDLE, Outputs&) { return TVL_OpenCom(1, nullptr); }},
        {"PeakCom handle", [](TVL_HANDLE, Outputs&) { return TVL_PeakCom(1, 10, nullptr); }},
        {"SearchEth buffer", [](TVL_HANDLE, Outputs&) { return TVL_SearchEth(nullptr, 64, 10); }},
        {"SearchEth size", [](TVL_HANDLE, Outputs& o) { return TVL_SearchEth(o.Text(), 0, 10); }},
        {"GetSysSpecification",
         [](TVL_HANDLE h, Outputs&) { return TVL_GetSysSpecification(h, nullptr); }},
        {"GetSoftVersion version",
         [](TVL_HANDLE h, Outputs& o) {
             // The three GetSoftVersion cases make each out pointer NULL in turn, with the other
             // two pointing into Outputs.
             return TVL_GetSoftVersion(h, nullptr, o.Text(), o.U32(1));
         }},
        {"GetSoftVersion type",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetSoftVersion(h, o.At<float>(0), nullptr, o.U32(1));
         }},
        {"GetSoftVersion date",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetSoftVersion(h, o.At<float>(0), o.Text(), nullptr);
         }},
        {"GetHardId", [](TVL_HANDLE h, Outputs&) { return TVL_GetHardId(h, nullptr); }},
        {"GetControllerIDDate id",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetControllerIDDate(h, nullptr, o.U32(1), o.U32(2), o.U32(3), o.U32(4));
         }},
        {"GetCurIpAddr", [](TVL_HANDLE h, Outputs&) { return TVL_GetCurIpAddr(h, nullptr); }},
        {"GetAxisFeatures",
         [](TVL_HANDLE h, Outputs&) { return TVL_GetAxisFeatures(h, 0, nullptr); }},
        {"EnumChildCard",
         [](TVL_HANDLE h, Outputs&) { return TVL_EnumChildCard(h, TVL_ENUM_FIRST_CARD, nullptr); }},
        {"GetError", [](TVL_HANDLE h, Outputs&) { return TVL_GetError(h, nullptr); }},
        {"GetState", [](TVL_HANDLE h, Outputs&) { return TVL_GetState(h, nullptr); }},
        {"Lock", [](TVL_HANDLE h, Outputs&) { return TVL_Lock(h, nullptr); }},
        {"UnLock", [](TVL_HANDLE h, Outputs&) { return TVL_UnLock(h, nullptr); }},
        {"Execute command",
         [](TVL_HANDLE h, Outputs& o) { return TVL_Execute(h, nullptr, 1000, o.Text(), 64); }},
        {"Execute reply",
         [](TVL_HANDLE h, Outputs&) { return TVL_Execute(h, "?1", 1000, nullptr, 64); }},
        {"Execute size",
         [](TVL_HANDLE h, Outputs& o) { return TVL_Execute(h, "?1", 1000, o.Text(), 0); }},
        {"DirectCommand reply",
         [](TVL_HANDLE h, Outputs&) { return TVL_DirectCommand(h, "?1", nullptr, 64); }},
        {"DirectCommand size",
         [](TVL_HANDLE h, Outputs& o) { return TVL_DirectCommand(h, "?1", o.Text(), 0); }},
        {"ExecuteNoAck", [](TVL_HANDLE h, Outputs&) { return TVL_ExecuteNoAck(h, nullptr, 1000); }},
        {"ExecuteGetReceive buffer",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_ExecuteGetReceive(h, nullptr, 64, o.U32(0), 0);
         }},
        {"ExecuteGetReceive size",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_ExecuteGetReceive(h, o.Text(), 0, o.U32(0), 0);
         }},
        {"ReadMessage buffer",
         [](TVL_HANDLE h, Outputs& o) { return TVL_ReadMessage(h, nullptr, 64, o.U32(0)); }},
        {"ReadMessage size",
         [](TVL_HANDLE h, Outputs& o) { return TVL_ReadMessage(h, o.Text(), 0, o.U32(0)); }},
        {"Modbus_Get0x bits",
         [](TVL_HANDLE h, Outputs&) { return TVL_Modbus_Get0x(h, 10000, 8, nullptr); }},
        {"Modbus_Get0x count",
         [](TVL_HANDLE h, Outputs& o) { return TVL_Modbus_Get0x(h, 10000, 0, o.Buffer()); }},
        {"Modbus_Set0x bits",
         [](TVL_HANDLE h, Outputs&) { return TVL_Modbus_Set0x(h, 20000, 8, nullptr); }},
        {"Modbus_Set0x count",
         [](TVL_HANDLE h, Outputs& o) { return TVL_Modbus_Set0x(h, 20000, 0, o.Buffer()); }},
        {"Modbus_Get4x registers",
         [](TVL_HANDLE h, Outputs&) { return TVL_Modbus_Get4x(h, 10000, 2, nullptr); }},
        {"Modbus_Get4x count",
         [](TVL_HANDLE h, Outputs& o) { return TVL_Modbus_Get4x(h, 10000, 0, o.At<uint16_t>(0)); }},
        {"BreakAdd", [](TVL_HANDLE h, Outputs&) { return TVL_BreakAdd(h, nullptr, 1, 1); }},
        {"BreakDel", [](TVL_HANDLE h, Outputs&) { return TVL_BreakDel(h, nullptr, 1); }},
        {"BreakSetCondition file",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_BreakSetCondition(h, nullptr, 1, "1", 0, o.Text(), 64);
         }},
        {"BreakSetCondition condition",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_BreakSetCondition(h, "main", 1, nullptr, 0, o.Text(), 64);
         }},
        {"BreakSetCondition message size",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_BreakSetCondition(h, "main", 1, "1", 0, o.Text(), 0);
         }},
        {"GetTaskState state",
         [](TVL_HANDLE h, Outputs& o) {
             // GetTaskState has five out pointers; the following cases make each one NULL in turn.
             return TVL_GetTaskState(h, 0, nullptr, o.At<uint8_t>(0), o.At<uint16_t>(2),
                                     o.At<int32_t>(4), o.Text());
         }},
        {"GetTaskState file index",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetTaskState(h, 0, o.At<uint8_t>(0), nullptr, o.At<uint16_t>(2),
                                     o.At<int32_t>(4), o.Text());
         }},
        {"GetTaskState depth",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetTaskState(h, 0, o.At<uint8_t>(0), o.At<uint8_t>(1), nullptr,
                                     o.At<int32_t>(4), o.Text());
         }},
        {"GetTaskState line",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetTaskState(h, 0, o.At<uint8_t>(0), o.At<uint8_t>(1), o.At<uint16_t>(2),
                                     nullptr, o.Text());
         }},
        {"GetTaskState name",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetTaskState(h, 0, o.At<uint8_t>(0), o.At<uint8_t>(1), o.At<uint16_t>(2),
                                     o.At<int32_t>(4), nullptr);
         }},
        {"GetTaskStackState file index",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetTaskStackState(h, 0, 0, nullptr, o.At<int32_t>(4), o.Text());
         }},
        {"GetTaskStackState line",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetTaskStackState(h, 0, 0, o.At<uint8_t>(0), nullptr, o.Text());
         }},
        {"GetTaskStackState name",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetTaskStackState(h, 0, 0, o.At<uint8_t>(0), o.At<int32_t>(4), nullptr);
         }},
        {"EnumLocal next",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_EnumLocal(h, TVL_ENUM_FIRST, 0, 0, nullptr, o.At<double>(8), o.Text());
         }},
        {"EnumLocal value",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_EnumLocal(h, TVL_ENUM_FIRST, 0, 0, o.U32(0), nullptr, o.Text());
         }},
        {"EnumLocal name",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_EnumLocal(h, TVL_ENUM_FIRST, 0, 0, o.U32(0), o.At<double>(8), nullptr);
         }},
        {"GetStopPauseTaskid",
         [](TVL_HANDLE h, Outputs&) { return TVL_GetStopPauseTaskid(h, nullptr); }},
        {"GetStringType word",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetStringType(h, nullptr, 0, o.At<uint16_t>(0), o.U32(1), o.At<double>(16));
         }},
        {"GetStringType type",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetStringType(h, "VR", 0, nullptr, o.U32(1), o.At<double>(16));
         }},
        {"GetStringType int value",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetStringType(h, "VR", 0, o.At<uint16_t>(0), nullptr, o.At<double>(16));
         }},
        {"GetStringType value",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_GetStringType(h, "VR", 0, o.At<uint16_t>(0), o.U32(1), nullptr);
         }},
        {"UpCurTvjToMem buffer",
         [](TVL_HANDLE h, Outputs& o) {
             // The size is the full TVL_IMAGE_MAX, so only the NULL buffer can cause the refusal.
             return TVL_UpCurTvjToMem(h, nullptr, TVL_IMAGE_MAX, o.U32(0));
         }},
        {"UpCurTvjToMem size",
         [](TVL_HANDLE h, Outputs& o) { return TVL_UpCurTvjToMem(h, o.Buffer(), 0, o.U32(0)); }},
        {"MakeRealTvjMem folder",
         [](TVL_HANDLE, Outputs& o) { return TVL_MakeRealTvjMem(nullptr, o.Buffer()); }},
        {"MakeRealTvjMem image",
         [d](TVL_HANDLE, Outputs&) { return TVL_MakeRealTvjMem(d, nullptr); }},
        {"MakeTpk2 image",
         [&](TVL_HANDLE, Outputs&) { return TVL_MakeTpk2(nullptr, d, pack.c_str(), nullptr, 0); }},
        {"MakeTpk2 folder",
         [&](TVL_HANDLE, Outputs&) {
             // The three MakeTpk2 cases make the image, the folder and the pack path NULL in turn.
             return TVL_MakeTpk2(image.data(), nullptr, pack.c_str(), nullptr, 0);
         }},
        {"MakeTpk2 pack",
         [&](TVL_HANDLE, Outputs&) { return TVL_MakeTpk2(image.data(), d, nullptr, nullptr, 0); }},
        {"MakeTpkAndRamRun2 image",
         [d](TVL_HANDLE h, Outputs&) { return TVL_MakeTpkAndRamRun2(h, nullptr, d, 0, 0); }},
        {"MakeTpkAndRamRun2 folder",
         [&](TVL_HANDLE h, Outputs&) {
             return TVL_MakeTpkAndRamRun2(h, image.data(), nullptr, 0, 0);
         }},
        {"MakeTpkAndDown2 image",
         [d](TVL_HANDLE h, Outputs&) { return TVL_MakeTpkAndDown2(h, nullptr, d, 0, 0); }},
        {"MakeTpkAndDown2 folder",
         [&](TVL_HANDLE h, Outputs&) {
             return TVL_MakeTpkAndDown2(h, image.data(), nullptr, 0, 0);
         }},
        {"GetTimeOut", [](TVL_HANDLE h, Outputs&) { return TVL_GetTimeOut(h, nullptr); }},
        {"MakeTvb source",
         [&](TVL_HANDLE, Outputs&) { return TVL_MakeTvb(nullptr, m_dir.File("lib.tvb").c_str()); }},
        {"MakeTvb library",
         [&](TVL_HANDLE, Outputs&) { return TVL_MakeTvb(lib.c_str(), nullptr); }},
        {"GetTvbGlobalDefine library",
         [](TVL_HANDLE, Outputs& o) { return TVL_GetTvbGlobalDefine(nullptr, o.Text(), 64); }},
        {"GetTvbGlobalDefine buffer",
         [&](TVL_HANDLE, Outputs&) { return TVL_GetTvbGlobalDefine(lib.c_str(), nullptr, 64); }},
        {"GetTvbGlobalDefine size",
         [&](TVL_HANDLE, Outputs& o) { return TVL_GetTvbGlobalDefine(lib.c_str(), o.Text(), 0); }},
        {"TraceStart", [](TVL_HANDLE h, Outputs&) { return TVL_TraceStart(h, nullptr); }},
        {"TraceRead values",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_TraceRead(h, 0, 10, nullptr, o.At<TVL_TRACE_BLOCK>(0));
         }},
        {"TraceRead block",
         [](TVL_HANDLE h, Outputs& o) {
             return TVL_TraceRead(h, 0, 10, o.At<double>(4096), nullptr);
         }},
    };
    // With a live handle and with one that names no connection: the arguments are checked first.
    int bogus = 0;
    // A pointer to a local int is a handle with no connection behind it. Getting
    // TVL_ERR_BAD_ARGUMENT instead of a handle error shows the arguments are checked before the
    // handle is looked up.
    for (TVL_HANDLE handle : {m_handle, TVL_HANDLE(&bogus)}) {
        for (const auto& c : cases) {
            // A fresh Outputs per call keeps a write by one case from failing the next.
            Outputs outputs;
            EXPECT_EQ(c.call(handle, outputs), TVL_ERR_BAD_ARGUMENT)
                << c.what << (handle == m_handle ? "" : ", unknown handle");
            EXPECT_TRUE(outputs.Untouched()) << c.what;
        }
    }
    // Nothing reached the controller: no download, no output set.
    uint8_t bits = 0xFF, state = 0xFF;
    // Address 20000 is where the Set0x cases aimed. The read must work for the later checks to
    // mean anything, and bits starts at 0xFF so a read that writes nothing would show.
    ASSERT_EQ(TVL_Modbus_Get0x(m_handle, 20000, 8, &bits), 0);
    EXPECT_EQ(bits, 0);
    // Progress 0 and an idle state show that neither the download nor the RAM run cases started
    // anything on the controller.
    EXPECT_EQ(TVL_GetProgress(m_handle), 0.0f);
    ASSERT_EQ(TVL_GetState(m_handle, &state), 0);
    EXPECT_EQ(state, TVL_STATE_IDLE);
}
