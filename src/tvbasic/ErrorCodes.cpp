#include "tvbasic/ErrorCodes.h"

namespace tvbasic {

namespace {
struct Entry {
    int code;
    const char* text;
};
constexpr Entry kTable[] = {
    {kOk, "success"},
    {kErrSyntax, "syntax error"},
    {kErrExpected, "expected character missing"},
    {kErrBreakpointsFull, "breakpoint table full"},
    {kErrBadStatementStart, "a statement must start with a name"},
    {kErrNameTooLong, "name longer than 17 characters"},
    {kErrMissingParen, "missing )"},
    {kErrBadCharacter, "character not allowed"},
    {kErrUnknownStatement, "unknown statement"},
    {kErrDuplicateName, "name declared twice"},
    {kErrUnknownLabel, "label not found"},
    {kErrUnknownName, "name not declared"},
    {kErrArgCount, "wrong number of arguments"},
    {kErrNotConstant, "constant expression expected"},
    {kErrBadArraySize, "bad array size"},
    {kErrBlockMismatch, "block end without its start"},
    {kErrUnclosedBlock, "block not closed"},
    {kErrExitOutside, "EXIT outside its block"},
    {kErrLocalOutsideSub, "LOCAL outside a SUB"},
    {kErrNestedSub, "SUB inside a SUB or a block"},
    {kErrReservedName, "reserved word used as a name"},
    {kErrStringUnclosed, "string not closed"},
    {kErrNotAssignable, "cannot assign to this name"},
    {kErrReturnValueInMain, "RETURN with a value outside a SUB"},
    {kErrGotoOutOfScope, "label outside the current SUB or main code"},
    {kErrUnknownFile, "file not found in the program"},
    {kErrBadLibrary, "not a valid library file"},
    {kErrTooManyLocals, "too many locals"},
    {kErrUnexpectedToken, "unexpected token"},
    {kErrMissingToken, "required token missing"},
    {kErrMissingEquals, "= missing after the constant name"},
    {kErrGsubParamName, "GSUB parameter name longer than one character"},
    {kErrLiteralTooLong, "number or string too long"},
    {kErrRuntime, "run-time error"},
    {kErrUndeclaredVariable, "variable not declared"},
    {kErrDivisionByZero, "division by zero"},
    {kErrCallDepth, "calls nested too deep"},
    {kErrReturnWithoutGosub, "RETURN without GOSUB"},
    {kErrStackOverflow, "task stack overflow"},
    {kErrBadTask, "task number out of range"},
    {kErrTaskBusy, "task already running"},
    {kErrNoFreeTask, "no free task"},
    {kErrBadAxis, "axis number out of range"},
    {kErrReadOnlyParameter, "parameter is read-only"},
    {kErrBadArgument, "bad argument"},
    {kErrIndexOutOfRange, "array index out of range"},
    {kErrBadIoNumber, "IO or register number out of range"},
    {kErrNoProgram, "no program loaded"},
    {kErrNotPaused, "task not paused"},
    {kErrBadStepMode, "bad step mode"},
    {kErrUnknownWord, "unknown word"},
    {kErrCommandBusy, "command task busy"},
};
} // namespace

const char* ErrorDescription(int code) {
    for (const auto& e : kTable) {
        if (e.code == code) {
            return e.text;
        }
    }
    return "";
}

std::string ErrorText(int code) {
    std::string d = ErrorDescription(code);
    if (d.empty()) {
        d = "error " + std::to_string(code);
    }
    return "ERROR " + std::to_string(code) + ": " + d;
}

} // namespace tvbasic
