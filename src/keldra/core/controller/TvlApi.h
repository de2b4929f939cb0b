/*
 * Gathers every controller library entry point this code calls into one struct of function
 * pointers. Each member is declared with decltype of the library function, so its type follows
 * tarvel.h and any replacement must match that signature exactly. The default member initializers
 * point each member at the linked function, so a default-constructed table calls the real library.
 * Callers such as RunCommandLine, DescribeCode and BuildStateReport take a const TvlApi& and call
 * only through it.
 */
#pragma once
// The one door to the controller library: a table of function pointers,
// filled from the linked tarvel by default. Tests put their own functions in
// to make any call fail; another implementation could be loaded the same way.

#include "tarvel.h"

// An aggregate of plain pointers: a test builds one and overwrites single members, and the rest
// keep calling the library. Members drop the TVL_ prefix and are listed alphabetically, so a new
// entry goes in name order.
struct TvlApi {
    decltype(&::TVL_BreakAdd) BreakAdd = &::TVL_BreakAdd;
    decltype(&::TVL_BreakAddPlaced) BreakAddPlaced = &::TVL_BreakAddPlaced;
    decltype(&::TVL_BreakClear) BreakClear = &::TVL_BreakClear;
    decltype(&::TVL_BreakDel) BreakDel = &::TVL_BreakDel;
    decltype(&::TVL_BreakSetCondition) BreakSetCondition = &::TVL_BreakSetCondition;
    decltype(&::TVL_Close) Close = &::TVL_Close;
    decltype(&::TVL_DirectCommand) DirectCommand = &::TVL_DirectCommand;
    // BuildStateReport walks the CAN cards by passing the previous card's id, starting with
    // TVL_ENUM_FIRST_CARD, and stops at the first nonzero return.
    decltype(&::TVL_EnumChildCard) EnumChildCard = &::TVL_EnumChildCard;
    decltype(&::TVL_EnumLocal) EnumLocal = &::TVL_EnumLocal;
    // RunCommandLine passes the use's time-out and a reply capacity one byte below its buffer.
    decltype(&::TVL_Execute) Execute = &::TVL_Execute;
    decltype(&::TVL_ExecuteGetReceive) ExecuteGetReceive = &::TVL_ExecuteGetReceive;
    decltype(&::TVL_ExecuteNoAck) ExecuteNoAck = &::TVL_ExecuteNoAck;
    // BuildStateReport calls this once per virtual axis and skips an axis on a nonzero return.
    decltype(&::TVL_GetAxisFeatures) GetAxisFeatures = &::TVL_GetAxisFeatures;
    decltype(&::TVL_GetAxises) GetAxises = &::TVL_GetAxises;
    decltype(&::TVL_GetConnectType) GetConnectType = &::TVL_GetConnectType;
    decltype(&::TVL_GetControllerIDDate) GetControllerIDDate = &::TVL_GetControllerIDDate;
    // BuildStateReport tells TVL_ERR_NO_IP_ADDRESS apart from other failures.
    decltype(&::TVL_GetCurIpAddr) GetCurIpAddr = &::TVL_GetCurIpAddr;
    // DescribeCode allows for a null result and substitutes fixed text.
    decltype(&::TVL_GetErrcodeDescription) GetErrcodeDescription = &::TVL_GetErrcodeDescription;
    decltype(&::TVL_GetError) GetError = &::TVL_GetError;
    decltype(&::TVL_GetHardId) GetHardId = &::TVL_GetHardId;
    decltype(&::TVL_GetProgress) GetProgress = &::TVL_GetProgress;
    // BuildStateReport prints the soft type and version only when this returns 0.
    decltype(&::TVL_GetSoftVersion) GetSoftVersion = &::TVL_GetSoftVersion;
    decltype(&::TVL_GetState) GetState = &::TVL_GetState;
    decltype(&::TVL_GetStopPauseTaskid) GetStopPauseTaskid = &::TVL_GetStopPauseTaskid;
    decltype(&::TVL_GetStringType) GetStringType = &::TVL_GetStringType;
    decltype(&::TVL_GetSysSpecification) GetSysSpecification = &::TVL_GetSysSpecification;
    decltype(&::TVL_GetTaskStackState) GetTaskStackState = &::TVL_GetTaskStackState;
    decltype(&::TVL_GetTaskState) GetTaskState = &::TVL_GetTaskState;
    decltype(&::TVL_GetTimeOut) GetTimeOut = &::TVL_GetTimeOut;
    decltype(&::TVL_GetTvbGlobalDefine) GetTvbGlobalDefine = &::TVL_GetTvbGlobalDefine;
    decltype(&::TVL_Lock) Lock = &::TVL_Lock;
    decltype(&::TVL_MakeRealTvjMem) MakeRealTvjMem = &::TVL_MakeRealTvjMem;
    decltype(&::TVL_MakeTpk2) MakeTpk2 = &::TVL_MakeTpk2;
    decltype(&::TVL_MakeTpkAndDown2) MakeTpkAndDown2 = &::TVL_MakeTpkAndDown2;
    decltype(&::TVL_MakeTpkAndRamRun2) MakeTpkAndRamRun2 = &::TVL_MakeTpkAndRamRun2;
    decltype(&::TVL_MakeTvb) MakeTvb = &::TVL_MakeTvb;
    decltype(&::TVL_Modbus_Get0x) Modbus_Get0x = &::TVL_Modbus_Get0x;
    decltype(&::TVL_Modbus_Get4x) Modbus_Get4x = &::TVL_Modbus_Get4x;
    decltype(&::TVL_Modbus_Set0x) Modbus_Set0x = &::TVL_Modbus_Set0x;
    decltype(&::TVL_OpenCom) OpenCom = &::TVL_OpenCom;
    decltype(&::TVL_OpenEth) OpenEth = &::TVL_OpenEth;
    decltype(&::TVL_Pause) Pause = &::TVL_Pause;
    decltype(&::TVL_PeakCom) PeakCom = &::TVL_PeakCom;
    decltype(&::TVL_ReadMessage) ReadMessage = &::TVL_ReadMessage;
    decltype(&::TVL_ResetController) ResetController = &::TVL_ResetController;
    decltype(&::TVL_Resume) Resume = &::TVL_Resume;
    decltype(&::TVL_RunTpkFile) RunTpkFile = &::TVL_RunTpkFile;
    decltype(&::TVL_SearchEth) SearchEth = &::TVL_SearchEth;
    decltype(&::TVL_SetComDefaultBaud) SetComDefaultBaud = &::TVL_SetComDefaultBaud;
    decltype(&::TVL_SetTimeOut) SetTimeOut = &::TVL_SetTimeOut;
    decltype(&::TVL_StepRun) StepRun = &::TVL_StepRun;
    decltype(&::TVL_Stop) Stop = &::TVL_Stop;
    decltype(&::TVL_TraceRead) TraceRead = &::TVL_TraceRead;
    decltype(&::TVL_TraceStart) TraceStart = &::TVL_TraceStart;
    decltype(&::TVL_TraceStop) TraceStop = &::TVL_TraceStop;
    decltype(&::TVL_UnLock) UnLock = &::TVL_UnLock;
    decltype(&::TVL_UpCurTvjToMem) UpCurTvjToMem = &::TVL_UpCurTvjToMem;
};
