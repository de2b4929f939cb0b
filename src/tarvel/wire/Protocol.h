// The wire protocol between tarvel and a controller (docs/protocol.md).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvel::wire {

constexpr uint8_t kMagic0 = 'T';
constexpr uint8_t kMagic1 = 'V';
constexpr uint8_t kFrameVersion = 1;
// Version 2: on TCP, frames after the greeting carry a zero trailer instead of a CRC-32.
// Version 3: the trace requests.
// Version 4: breakpoint conditions and hit counts.
// Version 5: BreakAdd puts the breakpoint on a line with code and answers with that line.
constexpr uint16_t kProtocolVersion = 5;
constexpr uint16_t kTraceVersion = 3;
constexpr uint16_t kBreakConditionVersion = 4;
constexpr uint16_t kBreakPlaceVersion = 5;
// The longest command line (Execute, DirectCommand), in bytes.
constexpr size_t kMaxCommand = 4096;
// The longest breakpoint condition, in bytes.
constexpr size_t kMaxBreakCondition = 1000;
constexpr uint16_t kLowestProtocolVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr size_t kTrailerSize = 4;
constexpr uint32_t kMaxPayload = 256 * 1024;
// Download chunks fill a frame over TCP (8 bytes of offset and length, then the bytes). On a
// serial line they are small, so that each one is answered well within a time-out even at
// 9600 baud and the progress moves.
constexpr size_t kDownloadChunk = kMaxPayload - 8;
constexpr size_t kSerialDownloadChunk = 2048;
// Requests on a serial line are small: a command line, a download chunk or a block of bits
// fits. A longer one announced there is refused at once.
constexpr uint32_t kMaxSerialRequest = 16 * 1024;
// Chunks of a download on their way over TCP, unanswered, at most (about 2 MiB); a serial
// line waits for each one.
constexpr size_t kDownloadWindow = 8;

enum class Kind : uint8_t {
    Request = 1,
    Reply = 2,
    RequestNoReply = 3,
};

enum class Op : uint16_t {
    Hello = 1,
    GetSpecification = 10,
    GetVersion,
    GetHardId,
    GetIdDate,
    GetIpAddress,
    GetAxisFeatures,
    EnumCard,
    GetAxes,
    GetError,
    GetState = 30,
    Stop,
    Pause,
    Resume,
    Reset,
    RunProgram,
    LockChallenge,
    Lock,
    Unlock,
    Execute = 50,
    DirectCommand,
    GetReceive,
    ReadMessage,
    GetBits,
    SetBits,
    GetRegisters,
    SetRegisters,
    BreakAdd = 70,
    BreakDel,
    BreakClear,
    StepRun,
    GetTaskState,
    GetStackLevel,
    EnumLocal,
    GetStoppedTask,
    GetStringType,
    UploadImage,
    BreakCondition = 80,
    DownloadBegin = 90,
    DownloadChunk,
    DownloadEnd,
    TraceStart = 100,
    TraceRead,
    TraceStop,
};

// Trace limits: channels per trace, and samples per TraceRead reply (8 channels of f64 fill
// about a quarter of a frame).
constexpr uint32_t kTraceMaxChannels = 8;
constexpr uint32_t kTraceBlockSamples = 4000;

} // namespace tarvel::wire
