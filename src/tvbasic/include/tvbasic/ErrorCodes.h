#pragma once
// One table of the numeric codes that the language reports, shared by the
// compiler (2000-2999), the virtual machine (3000-3999) and the debugger.
// Codes share the number space of the controller library.

#include <string>

namespace tvbasic {

enum ErrorCode : int {
    kOk = 0,
    // Tokenizer and compiler.
    kErrSyntax = 2000,          // syntax error
    kErrExpected = 2002,        // an expected character or word is missing
    kErrBreakpointsFull = 2003, // breakpoint table full
    kErrBadStatementStart = 2029,
    kErrNameTooLong = 2030,
    kErrMissingParen = 2031,
    kErrBadCharacter = 2032,
    kErrUnknownStatement = 2033,
    kErrDuplicateName = 2034,
    kErrUnknownLabel = 2035,
    kErrUnknownName = 2036, // (compile time) a name used in a way that needs a declaration
    kErrArgCount = 2037,
    kErrNotConstant = 2038,
    kErrBadArraySize = 2039,
    kErrBlockMismatch = 2040, // NEXT without FOR, WEND without WHILE, ...
    kErrUnclosedBlock = 2041, // FOR without NEXT, SUB without END SUB, ...
    kErrExitOutside = 2042,
    kErrLocalOutsideSub = 2043,
    kErrNestedSub = 2044,
    kErrReservedName = 2045,
    kErrStringUnclosed = 2046,
    kErrNotAssignable = 2047,
    kErrReturnValueInMain = 2048,
    kErrGotoOutOfScope = 2049,
    kErrUnknownFile = 2050,
    kErrBadLibrary = 2051,
    kErrTooManyLocals = 2052,
    kErrUnexpectedToken = 2057,
    kErrMissingToken = 2060,
    kErrMissingEquals = 2072,
    kErrGsubParamName = 2089,
    kErrLiteralTooLong = 3201,
    // Run time.
    kErrRuntime = 3000,
    kErrUndeclaredVariable = 3001,
    kErrDivisionByZero = 3002,
    kErrCallDepth = 3003,
    kErrReturnWithoutGosub = 3004,
    kErrStackOverflow = 3005,
    kErrBadTask = 3006,
    kErrTaskBusy = 3007,
    kErrNoFreeTask = 3008,
    kErrBadAxis = 3009,
    kErrReadOnlyParameter = 3010,
    kErrBadArgument = 3011,
    kErrIndexOutOfRange = 3012,
    kErrBadIoNumber = 3013,
    kErrNoProgram = 3014,
    kErrNotPaused = 3015,
    kErrBadStepMode = 3016,
    kErrUnknownWord = 3017,
    kErrCommandBusy = 3018,
};

// The description of a code, or an empty string for a code this table does
// not know.
const char* ErrorDescription(int code);

// "ERROR 3012: array index out of range" style text; unknown codes read
// "ERROR n: error n".
std::string ErrorText(int code);

} // namespace tvbasic
