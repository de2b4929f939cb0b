#include "tvbasic/Keywords.h"

#include <cctype>

#include "tvbasic/AxisParams.h"

namespace tvbasic {

const std::vector<const char*>& LanguageWords() {
    static const std::vector<const char*> words = {
        // statements and declarations
        "IF", "THEN", "ELSE", "ELSEIF", "ENDIF", "END", "FOR", "TO", "STEP", "NEXT", "WHILE",
        "WEND", "REPEAT", "UNTIL", "EXIT", "GOTO", "GOSUB", "RETURN", "SUB", "GSUB", "GLOBAL",
        "DIM", "CONST", "CONSTANT", "LOCAL", "PRINT", "REM", "DELAY", "WAIT", "IDLE",
        // operators written as words
        "AND", "OR", "XOR", "NOT", "MOD",
        // built-in functions and constants
        "ABS", "INT", "FRAC", "SQR", "SIN", "COS", "TAN", "ATAN", "ATAN2", "EXP", "LN", "LOG",
        "MIN", "MAX", "SGN", "PI", "TRUE", "FALSE"};
    return words;
}

const std::vector<const char*>& SystemCommandWords() {
    static const std::vector<const char*> words = [] {
        std::vector<const char*> w = {
            "MOVE",    "MOVEABS",  "VMOVE",      "CANCEL",     "RAPIDSTOP",   "BASE",
            "AXIS",    "IN",       "OP",         "INVERT_IN",  "AIN",         "AOUT",
            "VR",      "TABLE",    "MODBUS_BIT", "MODBUS_REG", "MODBUS_IEEE", "RUN",
            "RUNTASK", "STOPTASK", "PAUSETASK",  "RESUMETASK", "PROC_STATUS"};
        for (int i = 0; i < kAxisParamCount; ++i) {
            w.push_back(AxisParamAt(i).name);
        }
        return w;
    }();
    return words;
}

std::string JoinWords(const std::vector<const char*>& words) {
    std::string out;
    for (const char* w : words) {
        if (!out.empty()) {
            out += ' ';
        }
        for (const char* c = w; *c; ++c) {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        }
    }
    return out;
}

} // namespace tvbasic
