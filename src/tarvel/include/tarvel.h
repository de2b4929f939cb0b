/*
 * tarvel: the controller library of the RHX motion controllers.
 *
 * Every call returns an int32_t code, 0 on success, unless its declaration says otherwise.
 * Out values are written only on success. Codes share one number space with the IDE's own
 * codes; TVL_GetErrcodeDescription turns any of them into text.
 *
 * Every pointer a call takes is required unless its comment says it may be NULL, and every
 * buffer given with a size or count needs room for at least one item. A call given a NULL
 * required pointer or a size or count of 0 returns TVL_ERR_BAD_ARGUMENT (1002) before it
 * looks at the handle, and writes and sends nothing.
 *
 * A handle (TVL_HANDLE) is an opaque connection, 0 meaning none. One handle may be used from
 * several threads at once: calls on it are serialised inside the library. Every call that
 * talks to the controller waits at most the handle's time-out (TVL_SetTimeOut), or the
 * time-out given to the call itself, and then fails with TVL_ERR_TIMEOUT.
 *
 * Text is passed in the system's single-byte code page. Where a call writes text into a
 * caller's buffer without a size argument, the buffer must hold the size named in the
 * declaration's comment; longer texts are cut and always zero-terminated.
 */
#ifndef TARVEL_H
#define TARVEL_H

#include <stdint.h>

#if defined(_WIN32)
#define TVL_CALL __stdcall
#define TVL_CDECL __cdecl
#if defined(TARVEL_BUILD)
#define TVL_API __declspec(dllexport)
#else
#define TVL_API __declspec(dllimport)
#endif
#else
#define TVL_CALL
#define TVL_CDECL
#define TVL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* TVL_HANDLE;

/* Sizes of text buffers that calls fill without a size argument. */
#define TVL_TYPE_TEXT_SIZE 64 /* TVL_GetSoftVersion type text */
#define TVL_IP_TEXT_SIZE 64   /* TVL_GetCurIpAddr */
#define TVL_NAME_SIZE 64      /* file, subroutine and local names */
#define TVL_IMAGE_MAX 36064   /* largest project image: 64 + 36 * 1000 bytes */
#define TVL_IMAGE_HEADER_SIZE 64
#define TVL_IMAGE_ENTRY_SIZE 36

/* Default TCP port of controllers and of the simulator. */
#define TVL_DEFAULT_PORT 5503

/* Controller state bytes (TVL_GetState): TVL_STATE_IDLE, _RUNNING, _PAUSED and _ERROR; task
   state bytes (TVL_GetTaskState): TVL_TASK_STOPPED, _RUNNING and _PAUSED; in the enum of codes
   below. */

/* Connection types (TVL_GetConnectType). */
#define TVL_CONNECT_SERIAL 1
#define TVL_CONNECT_ETHERNET 2

/* TVL_StepRun modes. */
#define TVL_STEP_INTO 1
#define TVL_STEP_OVER 2
#define TVL_STEP_OUT 3
#define TVL_STEP_RUN_TO 4

/* TVL_GetStringType type codes. */
#define TVL_STRTYPE_VALUE 2     /* variable, array or register: the value is returned */
#define TVL_STRTYPE_LABEL 3     /* SUB or label */
#define TVL_STRTYPE_PARAMETER 4 /* axis parameter */

/* TVL_EnumLocal: the index that asks for the first local. */
#define TVL_ENUM_FIRST 0xFFFFFFu
/* TVL_EnumChildCard: the previous CAN id that asks for the first card. */
#define TVL_ENUM_FIRST_CARD 0xFFFFu

/* Axis feature bits (TVL_GetAxisFeatures). */
#define TVL_AXIS_STEP 0x1u
#define TVL_AXIS_ENCODER 0x10u
#define TVL_AXIS_SSI 0x80u
#define TVL_AXIS_TAMA 0x100u
#define TVL_AXIS_ENDAT 0x200u
#define TVL_AXIS_SERVO 0x800u
#define TVL_AXIS_CANOPEN 0x2000u

#pragma pack(push, 1)
/* The controller's specification record: 60 bytes, little-endian, fields at fixed offsets. */
typedef struct TVL_SYS_SPECIFICATION {
    uint8_t reserved0[2];    /* 0 */
    uint8_t ramDownload;     /* 2: non-zero, downloading to RAM is allowed */
    uint8_t locked;          /* 3: non-zero, the controller is locked */
    uint16_t virtualAxes;    /* 4 */
    uint8_t realAxes;        /* 6 */
    uint8_t maxBreakpoints;  /* 7 */
    uint8_t digitalInputs;   /* 8: local digital inputs */
    uint8_t digitalOutputs;  /* 9 */
    uint8_t analogueInputs;  /* 10 */
    uint8_t analogueOutputs; /* 11 */
    uint32_t romSizeKb;      /* 12 */
    uint32_t flashSizeKb;    /* 16 */
    uint8_t reserved20[4];   /* 20 */
    uint16_t modbus0xBits;   /* 24 */
    uint16_t modbus4xRegs;   /* 26 */
    uint16_t files;          /* 28 */
    uint8_t threeFiles;      /* 30 */
    uint8_t reserved31;      /* 31 */
    uint32_t tableRegs;      /* 32 */
    uint32_t vrRegs;         /* 36 */
    uint16_t taskSlots;      /* 40 */
    uint8_t reserved42[18];  /* 42 .. 59 */
} TVL_SYS_SPECIFICATION;

/* One IO card on the controller's CAN bus (TVL_EnumChildCard): 16 bytes. */
typedef struct TVL_CHILD_CARD {
    uint32_t hardId;         /* 0 */
    uint16_t canId;          /* 4 */
    uint8_t digitalInputs;   /* 6 */
    uint8_t digitalOutputs;  /* 7 */
    uint8_t analogueInputs;  /* 8 */
    uint8_t analogueOutputs; /* 9 */
    uint8_t axes;            /* 10 */
    uint8_t reserved[5];     /* 11 .. 15 */
} TVL_CHILD_CARD;
#pragma pack(pop)

/* ---- Connect ---------------------------------------------------------------------------- */

/* Serial port n: /dev/ttyS(n-1) for 1..99; 100 + k: the k-th USB adapter (/dev/ttyUSB*,
   then /dev/ttyACM*, in name order); on Windows COMn. */
TVL_API int32_t TVL_CALL TVL_OpenCom(uint32_t port, TVL_HANDLE* handle);
/* "host", "host:port" or "[v6]:port"; the port defaults to TVL_DEFAULT_PORT. */
TVL_API int32_t TVL_CALL TVL_OpenEth(const char* address, TVL_HANDLE* handle);
/* Opens port and waits at most timeoutMs for a controller's greeting. */
TVL_API int32_t TVL_CALL TVL_PeakCom(uint32_t port, uint32_t timeoutMs, TVL_HANDLE* handle);
/* Settings of later TVL_OpenCom/TVL_PeakCom calls: baud, data bits (7 or 8), parity
   (0 none, 1 odd, 2 even), stop bits (0 one, 1 two). */
TVL_API int32_t TVL_CALL TVL_SetComDefaultBaud(uint32_t baud, uint32_t dataBits, uint32_t parity,
                                               uint32_t stopBits);
/* Asks the controllers on the network to answer (UDP discovery to the targets of the setting
   TVL_SEARCH_TARGETS, default the local broadcast address) and writes their addresses,
   separated by blanks, into buffer. */
TVL_API int32_t TVL_CALL TVL_SearchEth(char* buffer, uint32_t size, uint32_t timeoutMs);
TVL_API int32_t TVL_CALL TVL_Close(TVL_HANDLE handle);
/* TVL_CONNECT_SERIAL, TVL_CONNECT_ETHERNET, or 0 for an unknown handle. */
TVL_API uint8_t TVL_CALL TVL_GetConnectType(TVL_HANDLE handle);

/* ---- Identity --------------------------------------------------------------------------- */

TVL_API int32_t TVL_CALL TVL_GetSysSpecification(TVL_HANDLE handle,
                                                 TVL_SYS_SPECIFICATION* specRecord);
/* typeText: TVL_TYPE_TEXT_SIZE bytes; date as a number such as 20150101. */
TVL_API int32_t TVL_CALL TVL_GetSoftVersion(TVL_HANDLE handle, float* version, char* typeText,
                                            uint32_t* date);
TVL_API int32_t TVL_CALL TVL_GetHardId(TVL_HANDLE handle, uint32_t* hardId);
/* The controller's serial number; year, month and day of manufacture (each may be NULL;
   reserved may be NULL and is set to 0). */
TVL_API int32_t TVL_CALL TVL_GetControllerIDDate(TVL_HANDLE handle, uint32_t* controllerId,
                                                 uint32_t* year, uint32_t* month, uint32_t* day,
                                                 uint32_t* reserved);
/* text: TVL_IP_TEXT_SIZE bytes. TVL_ERR_NO_IP_ADDRESS when the controller has none. */
TVL_API int32_t TVL_CALL TVL_GetCurIpAddr(TVL_HANDLE handle, char* text);
TVL_API int32_t TVL_CALL TVL_GetAxisFeatures(TVL_HANDLE handle, uint32_t axis, uint32_t* bits);
/* The card after the one with CAN id previous (TVL_ENUM_FIRST_CARD: the first card);
   TVL_ERR_NO_MORE_CARDS after the last. */
TVL_API int32_t TVL_CALL TVL_EnumChildCard(TVL_HANDLE handle, uint16_t previous,
                                           TVL_CHILD_CARD* card);
/* Number of axes (0 when the call fails). */
TVL_API uint8_t TVL_CALL TVL_GetAxises(TVL_HANDLE handle);

/* ---- Errors ----------------------------------------------------------------------------- */

/* The controller's pending error (0: none); reading it clears it. */
TVL_API int32_t TVL_CALL TVL_GetError(TVL_HANDLE handle, int32_t* code);
/* Text of any code, or null for an unknown code. For a program refused by a pack or
   download call the text names the place: ..., file:"main.bas" line:12. The text stays
   valid at least until 64 more such detailed errors have been made. */
TVL_API const char* TVL_CDECL TVL_GetErrcodeDescription(int32_t code);

/* ---- Program ---------------------------------------------------------------------------- */

/* TVL_STATE_IDLE, _RUNNING, _PAUSED or _ERROR. */
TVL_API int32_t TVL_CALL TVL_GetState(TVL_HANDLE handle, uint8_t* state);
TVL_API int32_t TVL_CALL TVL_Stop(TVL_HANDLE handle);
TVL_API int32_t TVL_CALL TVL_Pause(TVL_HANDLE handle);
TVL_API int32_t TVL_CALL TVL_Resume(TVL_HANDLE handle);
/* Restarts the controller: RAM program, tasks and motion are gone; ROM is run again. */
TVL_API int32_t TVL_CALL TVL_ResetController(TVL_HANDLE handle);
TVL_API int32_t TVL_CALL TVL_BreakClear(TVL_HANDLE handle);
/* Starts the stored program (every file with an autorun number) from the beginning, paused at
   its first statements so that breakpoints can be set first; TVL_Resume lets it run. mode 0. */
TVL_API int32_t TVL_CALL TVL_RunTpkFile(TVL_HANDLE handle, uint32_t mode);
/* The password never crosses the wire: only a salted, challenged digest of it does. */
TVL_API int32_t TVL_CALL TVL_Lock(TVL_HANDLE handle, const char* password);
/* After wrong passwords the controller makes the next try wait: TVL_ERR_UNLOCK_DELAYED, whose
   description says how many seconds are left. */
TVL_API int32_t TVL_CALL TVL_UnLock(TVL_HANDLE handle, const char* password);

/* ---- Commands --------------------------------------------------------------------------- */

/* Runs a command line (at most 4096 bytes) in the command task and returns its printed reply.
   The call returns once the command has ended, or as soon as it has to wait (a MOVE for a free
   move slot of its axis, a WAIT): the reply then holds what it printed so far and the command
   goes on in the command task. Until it ends, other command lines get
   3018 (command task busy); queries ("?...") only read and are answered meanwhile. */
TVL_API int32_t TVL_CALL TVL_Execute(TVL_HANDLE handle, const char* command, uint32_t timeoutMs,
                                     char* reply, uint32_t size);
/* As TVL_Execute for queries, answered without waiting for the command task. */
TVL_API int32_t TVL_CALL TVL_DirectCommand(TVL_HANDLE handle, const char* command, char* reply,
                                           uint32_t size);
/* Sends a command without waiting for its reply; the reply text is collected by
   TVL_ExecuteGetReceive. */
TVL_API int32_t TVL_CALL TVL_ExecuteNoAck(TVL_HANDLE handle, const char* command,
                                          uint32_t timeoutMs);
/* length may be NULL. */
TVL_API int32_t TVL_CALL TVL_ExecuteGetReceive(TVL_HANDLE handle, char* buffer, uint32_t size,
                                               uint32_t* length, uint32_t reserved);
/* Text printed by program tasks since the last read (at most size - 1 bytes; the rest stays
   for the next read). length may be NULL. */
TVL_API int32_t TVL_CALL TVL_ReadMessage(TVL_HANDLE handle, char* buffer, uint32_t size,
                                         uint32_t* length);
/* Bits packed 8 to a byte, the lowest first. Inputs at 10000 + n, outputs at 20000 + n. */
TVL_API int32_t TVL_CALL TVL_Modbus_Get0x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                          uint8_t* bits);
TVL_API int32_t TVL_CALL TVL_Modbus_Set0x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                          const uint8_t* bits);
/* 16-bit registers; DPOS of axis a as a float at 10000 + 2a, low word first. */
TVL_API int32_t TVL_CALL TVL_Modbus_Get4x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                          uint16_t* registers);

/* ---- Debug ------------------------------------------------------------------------------ */

/* file: the controller's file name (a BASIC file without ".bas"); line zero-based.
   TVL_ERR_BREAK_TABLE_FULL (2003) when the table holds the controller's maximum;
   TVL_ERR_BREAK_NO_FILE (4030) when file names no file of the controller's program.
   From protocol version 5 on the controller puts the breakpoint where the program can stop, as
   TVL_BreakAddPlaced says; TVL_BreakDel then takes the line it went to. */
TVL_API int32_t TVL_CALL TVL_BreakAdd(TVL_HANDLE handle, const char* file, uint32_t line,
                                      uint32_t enable);
/* TVL_BreakAdd that tells where the breakpoint went: placedLine receives line itself when a
   statement starts there, else the next line of the file where one does (a blank line, a
   comment, a declaration or a SUB header hold none), or -1 when no line from there on does
   (the breakpoint is kept on line and never stops). placedLine is required (TVL_ERR_BAD_ARGUMENT
   when NULL); it is written only on success.
   Needs protocol version 5: an older controller gives TVL_ERR_PROTOCOL_VERSION without anything
   sent, and the caller finds the line with code itself. */
TVL_API int32_t TVL_CALL TVL_BreakAddPlaced(TVL_HANDLE handle, const char* file, uint32_t line,
                                            int32_t* placedLine);
TVL_API int32_t TVL_CALL TVL_BreakDel(TVL_HANDLE handle, const char* file, uint32_t line);
/* Gives a breakpoint (set when absent) a condition and a hit count. condition: a TvBasic
   expression read where the line runs, its SUB's locals included (empty: none; at most 1000
   bytes; SUB calls are refused); the breakpoint stops only on passes where it is not 0.
   hitCount n > 0 stops on the n-th such pass only (0: every one). The pass count restarts with
   this call and with each download. The controller compiles the condition: a refused one
   returns the compiler's code, with its message in message (size bytes; may be NULL).
   Needs protocol version 4: an older controller gives TVL_ERR_PROTOCOL_VERSION. */
TVL_API int32_t TVL_CALL TVL_BreakSetCondition(TVL_HANDLE handle, const char* file, uint32_t line,
                                               const char* condition, uint32_t hitCount,
                                               char* message, uint32_t size);
/* mode TVL_STEP_*; fileIndex and line are used by TVL_STEP_RUN_TO only. */
TVL_API int32_t TVL_CALL TVL_StepRun(TVL_HANDLE handle, uint16_t task, uint32_t mode, uint32_t flag,
                                     uint32_t fileIndex, uint32_t line);
/* state TVL_TASK_STOPPED, _RUNNING or _PAUSED; line zero-based, -1 when the task holds no program;
   fileName: TVL_NAME_SIZE bytes. */
TVL_API int32_t TVL_CALL TVL_GetTaskState(TVL_HANDLE handle, uint32_t task, uint8_t* state,
                                          uint8_t* fileIndex, uint16_t* stackDepth, int32_t* line,
                                          char* fileName);
/* level 0 is the outermost call (the file's main code); subName: TVL_NAME_SIZE bytes, empty
   for main code. */
TVL_API int32_t TVL_CALL TVL_GetTaskStackState(TVL_HANDLE handle, uint32_t task, uint32_t level,
                                               uint8_t* fileIndex, int32_t* line, char* subName);
/* Start with index TVL_ENUM_FIRST; each call returns the local after index (its number in
   nextIndex), TVL_ERR_NO_MORE_LOCALS after the last. name: TVL_NAME_SIZE bytes. */
TVL_API int32_t TVL_CALL TVL_EnumLocal(TVL_HANDLE handle, uint32_t index, uint32_t task,
                                       uint32_t level, uint32_t* nextIndex, double* value,
                                       char* name);
/* The task that stopped the program last (breakpoint or step); 0xFF when none. */
TVL_API int32_t TVL_CALL TVL_GetStopPauseTaskid(TVL_HANDLE handle, uint8_t* task);
/* What word means in file fileIndex: type TVL_STRTYPE_*; value for TVL_STRTYPE_VALUE. */
TVL_API int32_t TVL_CALL TVL_GetStringType(TVL_HANDLE handle, const char* word, uint16_t fileIndex,
                                           uint16_t* type, uint32_t* intValue, double* value);
/* The image of the stored program (64-byte header and 36-byte entries); length may be
   NULL. */
TVL_API int32_t TVL_CALL TVL_UpCurTvjToMem(TVL_HANDLE handle, uint8_t* buffer, uint32_t size,
                                           uint32_t* length);

/* ---- Packs and libraries ---------------------------------------------------------------- */

/* Sets each entry's values at offsets 28 and 32 to the file's size and CRC-32, read from
   projectDir (a missing file gives 0 and 0). */
TVL_API int32_t TVL_CALL TVL_MakeRealTvjMem(const char* projectDir, uint8_t* image);
/* Checks the program and writes the pack file; note may be null or empty. */
TVL_API int32_t TVL_CALL TVL_MakeTpk2(const uint8_t* image, const char* projectDir,
                                      const char* packPath, const char* note, uint32_t flags);
/* Checks, packs and downloads into RAM, then starts the program paused at its first statements
   (as TVL_RunTpkFile); TVL_Resume lets it run. */
TVL_API int32_t TVL_CALL TVL_MakeTpkAndRamRun2(TVL_HANDLE handle, const uint8_t* image,
                                               const char* projectDir, uint32_t reserved1,
                                               uint32_t reserved2);
/* Checks, packs and writes the program into ROM, then starts it paused like
   TVL_MakeTpkAndRamRun2. At power-up and after TVL_ResetController the program in ROM runs
   at once. */
TVL_API int32_t TVL_CALL TVL_MakeTpkAndDown2(TVL_HANDLE handle, const uint8_t* image,
                                             const char* projectDir, uint32_t reserved1,
                                             uint32_t reserved2);
/* Fraction 0..1 of the current or last download's bytes sent on this handle. */
TVL_API float TVL_CALL TVL_GetProgress(TVL_HANDLE handle);
TVL_API int32_t TVL_CALL TVL_GetTimeOut(TVL_HANDLE handle, uint32_t* ms);
TVL_API int32_t TVL_CALL TVL_SetTimeOut(TVL_HANDLE handle, uint32_t ms);
/* Makes a library file from one BASIC source. */
TVL_API int32_t TVL_CALL TVL_MakeTvb(const char* sourcePath, const char* libraryPath);
/* The global definitions of a library as BASIC text, zero-terminated. */
TVL_API int32_t TVL_CALL TVL_GetTvbGlobalDefine(const char* libraryPath, char* buffer,
                                                uint32_t size);

/* ---- Trace ------------------------------------------------------------------------------ */
/*
 * The controller samples up to 8 channels at its servo tick (or every n ticks) into a buffer
 * of its own, from which the client reads blocks by sample number, so that no sample is lost
 * however seldom the client reads. Without a trigger the trace records until stopped (when
 * the client falls further behind than the buffer holds, the oldest samples go and the next
 * block's first number shows the gap); with one, it waits until the trigger channel crosses
 * the level and keeps a capture of the given length, the pre-trigger share of it before the
 * trigger sample. One trace per connection; it ends with the connection.
 * Needs protocol version 3: an older controller gives TVL_ERR_PROTOCOL_VERSION.
 */
#define TVL_TRACE_MAX_CHANNELS 8
#define TVL_TRACE_BLOCK_SAMPLES 4000 /* most samples one TVL_TraceRead returns */
/* Channel kinds; the index is the axis, input, output or VR number. */
#define TVL_TRACE_DPOS 1
#define TVL_TRACE_MPOS 2
#define TVL_TRACE_SPEED 3           /* MSPEED, units per second */
#define TVL_TRACE_FOLLOWING_ERROR 4 /* DPOS - MPOS */
#define TVL_TRACE_INPUT 5           /* after inversion, 1 or 0 */
#define TVL_TRACE_OUTPUT 6
#define TVL_TRACE_VR 7
/* Trigger edges. */
#define TVL_TRACE_NO_TRIGGER 0
#define TVL_TRACE_RISING 1  /* the sample before is below the level, this one at or above */
#define TVL_TRACE_FALLING 2 /* the sample before is above the level, this one at or below */
/* Trace states. */
#define TVL_TRACE_OFF 0
#define TVL_TRACE_ARMED 1 /* waiting for the trigger */
#define TVL_TRACE_RECORDING 2
#define TVL_TRACE_DONE 3 /* the capture is complete; what is left can still be read */
#define TVL_TRACE_NO_SAMPLE 0xFFFFFFFFFFFFFFFFull

typedef struct TVL_TRACE_SETUP {
    uint32_t channels;                     /* 1 .. TVL_TRACE_MAX_CHANNELS */
    uint32_t kind[TVL_TRACE_MAX_CHANNELS]; /* TVL_TRACE_DPOS ... */
    uint32_t index[TVL_TRACE_MAX_CHANNELS];
    uint32_t periodTicks;    /* a sample every n servo ticks, 1 or more */
    uint32_t triggerEdge;    /* TVL_TRACE_NO_TRIGGER, _RISING, _FALLING */
    uint32_t triggerChannel; /* which of the channels triggers */
    double triggerLevel;
    uint32_t preTriggerPercent; /* 0 .. 100 of samples before the trigger */
    uint32_t samples;           /* length of a triggered capture */
} TVL_TRACE_SETUP;

typedef struct TVL_TRACE_BLOCK {
    uint32_t state; /* TVL_TRACE_OFF ... */
    uint32_t channels;
    uint32_t samples; /* samples in this block */
    uint64_t first;   /* number of the block's first sample */
    uint64_t next;    /* the number after the newest sample readable now */
    uint64_t trigger; /* the sample that met the trigger, or TVL_TRACE_NO_SAMPLE */
} TVL_TRACE_BLOCK;

/* Starts a trace (a running one of this connection is replaced). */
TVL_API int32_t TVL_CALL TVL_TraceStart(TVL_HANDLE handle, const TVL_TRACE_SETUP* setup);
/* Reads up to maxSamples samples from sample number from on into values, channel by channel
   within a sample (values holds maxSamples * channels doubles). From before the oldest sample
   kept starts at the oldest one (block->first). maxSamples 0 reads the state alone; values
   may then be NULL. */
TVL_API int32_t TVL_CALL TVL_TraceRead(TVL_HANDLE handle, uint64_t from, uint32_t maxSamples,
                                       double* values, TVL_TRACE_BLOCK* block);
TVL_API int32_t TVL_CALL TVL_TraceStop(TVL_HANDLE handle);

/* ---- Codes ------------------------------------------------------------------------------ */

/* Every code and state is declared once, in tarvel_codes.def, with its description. */
enum {
#define LIBRARY_CODE(name, number, description) TVL_##name = number,
#define LANGUAGE_CODE(name, number, description)
#define SHARED_CODE(name, languageName, number, description) TVL_##name = number,
#define CONTROLLER_STATE(name, languageName, number, word) TVL_STATE_##name = number,
#define TASK_STATE(name, languageName, number, word) TVL_TASK_##name = number,
#include "tarvel_codes.def"
#undef LIBRARY_CODE
#undef LANGUAGE_CODE
#undef SHARED_CODE
#undef CONTROLLER_STATE
#undef TASK_STATE
};

#ifdef __cplusplus
}
#endif

#endif /* TARVEL_H */
