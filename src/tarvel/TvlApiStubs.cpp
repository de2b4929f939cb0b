// Placeholder bodies, replaced as the library grows.
#include "ErrorTable.h"
#include "tarvel.h"

extern "C" {

// Returns TVL_ERR_BAD_HANDLE without reading port or writing *handle, so a caller must test the
// code before it uses whatever *handle held.
int32_t TVL_CALL TVL_OpenCom(uint32_t port, TVL_HANDLE* handle) {
    return TVL_ERR_BAD_HANDLE;
}

// Neither address nor *handle is touched, and every call, whatever the address, gets
// TVL_ERR_BAD_HANDLE.
int32_t TVL_CALL TVL_OpenEth(const char* address, TVL_HANDLE* handle) {
    return TVL_ERR_BAD_HANDLE;
}

// timeoutMs is not used: the call returns at once with TVL_ERR_BAD_HANDLE, however long the
// time-out it was given.
int32_t TVL_CALL TVL_PeakCom(uint32_t port, uint32_t timeoutMs, TVL_HANDLE* handle) {
    return TVL_ERR_BAD_HANDLE;
}

// None of the four settings is checked or kept here, so a port opened later sees no change; the
// result is TVL_ERR_BAD_HANDLE even though no handle takes part.
int32_t TVL_CALL TVL_SetComDefaultBaud(uint32_t baud, uint32_t dataBits, uint32_t parity,
                                       uint32_t stopBits) {
    return TVL_ERR_BAD_HANDLE;
}

// buffer is not written, not even a terminating zero, so a caller that shows it after this code
// must have cleared it itself.
int32_t TVL_CALL TVL_SearchEth(char* buffer, uint32_t size, uint32_t timeoutMs) {
    return TVL_ERR_BAD_HANDLE;
}

// Nothing is released: every handle, known or not, gets TVL_ERR_BAD_HANDLE.
int32_t TVL_CALL TVL_Close(TVL_HANDLE handle) {
    return TVL_ERR_BAD_HANDLE;
}

// The result is the connection type itself, with no room for an error code, so 0 is what a caller
// sees for any handle.
uint8_t TVL_CALL TVL_GetConnectType(TVL_HANDLE handle) {
    return 0;
}

// spec keeps whatever the caller put in it.
int32_t TVL_CALL TVL_GetSysSpecification(TVL_HANDLE handle, TVL_SYS_SPECIFICATION* spec) {
    return TVL_ERR_BAD_HANDLE;
}

// version, typeText and date are all left as passed.
int32_t TVL_CALL TVL_GetSoftVersion(TVL_HANDLE handle, float* version, char* typeText,
                                    uint32_t* date) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetHardId(TVL_HANDLE handle, uint32_t* hardId) {
    return TVL_ERR_BAD_HANDLE;
}

// None of the five out-pointers is written, reserved included.
int32_t TVL_CALL TVL_GetControllerIDDate(TVL_HANDLE handle, uint32_t* controllerId, uint32_t* year,
                                         uint32_t* month, uint32_t* day, uint32_t* reserved) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetCurIpAddr(TVL_HANDLE handle, char* text) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetAxisFeatures(TVL_HANDLE handle, uint32_t axis, uint32_t* bits) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_EnumChildCard(TVL_HANDLE handle, uint16_t previous, TVL_CHILD_CARD* card) {
    return TVL_ERR_BAD_HANDLE;
}

// An axis count of 0 for every handle; the uint8_t result has no room for an error code.
uint8_t TVL_CALL TVL_GetAxises(TVL_HANDLE handle) {
    return 0;
}

// *code is not written, so the caller's own value survives the call.
int32_t TVL_CALL TVL_GetError(TVL_HANDLE handle, int32_t* code) {
    return TVL_ERR_BAD_HANDLE;
}

// The one body here with real work: the text comes from tarvel::Description, so the description of
// a code is the same whichever way the calls above behave.
const char* TVL_CDECL TVL_GetErrcodeDescription(int32_t code) {
    return tarvel::Description(code);
}

int32_t TVL_CALL TVL_GetState(TVL_HANDLE handle, uint8_t* state) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_Stop(TVL_HANDLE handle) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_Pause(TVL_HANDLE handle) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_Resume(TVL_HANDLE handle) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_ResetController(TVL_HANDLE handle) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_BreakClear(TVL_HANDLE handle) {
    return TVL_ERR_BAD_HANDLE;
}

// mode is not looked at.
int32_t TVL_CALL TVL_RunTpkFile(TVL_HANDLE handle, uint32_t mode) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_Lock(TVL_HANDLE handle, const char* password) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_UnLock(TVL_HANDLE handle, const char* password) {
    return TVL_ERR_BAD_HANDLE;
}

// reply is not written and size is not checked.
int32_t TVL_CALL TVL_Execute(TVL_HANDLE handle, const char* command, uint32_t timeoutMs,
                             char* reply, uint32_t size) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_DirectCommand(TVL_HANDLE handle, const char* command, char* reply,
                                   uint32_t size) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_ExecuteNoAck(TVL_HANDLE handle, const char* command, uint32_t timeoutMs) {
    return TVL_ERR_BAD_HANDLE;
}

// length is not written; the trailing reserved argument is not read.
int32_t TVL_CALL TVL_ExecuteGetReceive(TVL_HANDLE handle, char* buffer, uint32_t size,
                                       uint32_t* length, uint32_t reserved) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_ReadMessage(TVL_HANDLE handle, char* buffer, uint32_t size, uint32_t* length) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_Modbus_Get0x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                  uint8_t* bits) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_Modbus_Set0x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                  const uint8_t* bits) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_Modbus_Get4x(TVL_HANDLE handle, uint16_t first, uint16_t count,
                                  uint16_t* registers) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_BreakAdd(TVL_HANDLE handle, const char* file, uint32_t line, uint32_t enable) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_BreakDel(TVL_HANDLE handle, const char* file, uint32_t line) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_StepRun(TVL_HANDLE handle, uint16_t task, uint32_t mode, uint32_t flag,
                             uint32_t fileIndex, uint32_t line) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetTaskState(TVL_HANDLE handle, uint32_t task, uint8_t* state,
                                  uint8_t* fileIndex, uint16_t* stackDepth, int32_t* line,
                                  char* fileName) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetTaskStackState(TVL_HANDLE handle, uint32_t task, uint32_t level,
                                       uint8_t* fileIndex, int32_t* line, char* subName) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_EnumLocal(TVL_HANDLE handle, uint32_t index, uint32_t task, uint32_t level,
                               uint32_t* nextIndex, double* value, char* name) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetStopPauseTaskid(TVL_HANDLE handle, uint8_t* task) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetStringType(TVL_HANDLE handle, const char* word, uint16_t fileIndex,
                                   uint16_t* type, uint32_t* intValue, double* value) {
    return TVL_ERR_BAD_HANDLE;
}

// Neither buffer nor *length is written.
int32_t TVL_CALL TVL_UpCurTvjToMem(TVL_HANDLE handle, uint8_t* buffer, uint32_t size,
                                   uint32_t* length) {
    return TVL_ERR_BAD_HANDLE;
}

// image is not written, so whatever bytes it held stay.
int32_t TVL_CALL TVL_MakeRealTvjMem(const char* projectDir, uint8_t* image) {
    return TVL_ERR_BAD_HANDLE;
}

// No file is written at packPath; note and flags are not read.
int32_t TVL_CALL TVL_MakeTpk2(const uint8_t* image, const char* projectDir, const char* packPath,
                              const char* note, uint32_t flags) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_MakeTpkAndRamRun2(TVL_HANDLE handle, const uint8_t* image,
                                       const char* projectDir, uint32_t reserved1,
                                       uint32_t reserved2) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_MakeTpkAndDown2(TVL_HANDLE handle, const uint8_t* image,
                                     const char* projectDir, uint32_t reserved1,
                                     uint32_t reserved2) {
    return TVL_ERR_BAD_HANDLE;
}

// A progress of 0.0f for every handle; a float result cannot carry an error code.
float TVL_CALL TVL_GetProgress(TVL_HANDLE handle) {
    return 0.0f;
}

int32_t TVL_CALL TVL_GetTimeOut(TVL_HANDLE handle, uint32_t* ms) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_SetTimeOut(TVL_HANDLE handle, uint32_t ms) {
    return TVL_ERR_BAD_HANDLE;
}

// Neither path is opened.
int32_t TVL_CALL TVL_MakeTvb(const char* sourcePath, const char* libraryPath) {
    return TVL_ERR_BAD_HANDLE;
}

int32_t TVL_CALL TVL_GetTvbGlobalDefine(const char* libraryPath, char* buffer, uint32_t size) {
    return TVL_ERR_BAD_HANDLE;
}
}
