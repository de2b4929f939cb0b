/*
 * Keeps one table of reserved and built-in words, each with a kind, and derives from it the lists
 * other code asks for. Language words are the statements, word operators, functions and constants.
 * System command words are task control, motion and IO words, plus every axis parameter name. The
 * reserved set holds the words a name may not be. Each list is built on the first call into a
 * function-local static and keeps the table's order.
 */
#include "tvbasic/Keywords.h"

#include <cctype>
#include <string_view>
#include <unordered_set>

#include "tvbasic/AxisParams.h"

namespace tvbasic {

namespace {

// The kind alone decides which derived lists a word appears in.
enum class Kind {
    Statement,       // reserved: statement and declaration words
    Operator,        // reserved: operators written as words
    Function,        // built-in functions
    Constant,        // built-in constants
    SystemStatement, // reserved: task control
    SystemWord,      // motion, IO and registers (names a program may not declare)
};

struct Keyword {
    const char* word;
    Kind kind;
};

constexpr Keyword kKeywords[] = {
    {"IF", Kind::Statement},
    {"THEN", Kind::Statement},
    {"ELSE", Kind::Statement},
    {"ELSEIF", Kind::Statement},
    {"ENDIF", Kind::Statement},
    {"END", Kind::Statement},
    {"FOR", Kind::Statement},
    {"TO", Kind::Statement},
    {"STEP", Kind::Statement},
    {"NEXT", Kind::Statement},
    {"WHILE", Kind::Statement},
    {"WEND", Kind::Statement},
    {"REPEAT", Kind::Statement},
    {"UNTIL", Kind::Statement},
    {"EXIT", Kind::Statement},
    {"GOTO", Kind::Statement},
    {"GOSUB", Kind::Statement},
    {"RETURN", Kind::Statement},
    {"SUB", Kind::Statement},
    {"GSUB", Kind::Statement},
    {"GLOBAL", Kind::Statement},
    {"DIM", Kind::Statement},
    {"CONST", Kind::Statement},
    {"CONSTANT", Kind::Statement},
    {"LOCAL", Kind::Statement},
    {"PRINT", Kind::Statement},
    {"REM", Kind::Statement},
    {"DELAY", Kind::Statement},
    {"WAIT", Kind::Statement},
    {"AND", Kind::Operator},
    {"OR", Kind::Operator},
    {"XOR", Kind::Operator},
    {"NOT", Kind::Operator},
    {"MOD", Kind::Operator},
    {"ABS", Kind::Function},
    {"INT", Kind::Function},
    {"FRAC", Kind::Function},
    {"SQR", Kind::Function},
    {"SIN", Kind::Function},
    {"COS", Kind::Function},
    {"TAN", Kind::Function},
    {"ATAN", Kind::Function},
    {"ATAN2", Kind::Function},
    {"EXP", Kind::Function},
    {"LN", Kind::Function},
    {"LOG", Kind::Function},
    {"MIN", Kind::Function},
    {"MAX", Kind::Function},
    {"SGN", Kind::Function},
    {"PI", Kind::Constant},
    {"TRUE", Kind::Constant},
    {"FALSE", Kind::Constant},
    {"RUN", Kind::SystemStatement},
    {"RUNTASK", Kind::SystemStatement},
    {"STOPTASK", Kind::SystemStatement},
    {"PAUSETASK", Kind::SystemStatement},
    {"RESUMETASK", Kind::SystemStatement},
    {"MOVE", Kind::SystemWord},
    {"MOVEABS", Kind::SystemWord},
    {"VMOVE", Kind::SystemWord},
    {"CANCEL", Kind::SystemWord},
    {"RAPIDSTOP", Kind::SystemWord},
    {"BASE", Kind::SystemWord},
    {"AXIS", Kind::SystemWord},
    {"IN", Kind::SystemWord},
    {"OP", Kind::SystemWord},
    {"INVERT_IN", Kind::SystemWord},
    {"AIN", Kind::SystemWord},
    {"AOUT", Kind::SystemWord},
    {"VR", Kind::SystemWord},
    {"TABLE", Kind::SystemWord},
    {"MODBUS_BIT", Kind::SystemWord},
    {"MODBUS_REG", Kind::SystemWord},
    {"MODBUS_IEEE", Kind::SystemWord},
    {"PROC_STATUS", Kind::SystemWord},
};

bool IsLanguage(Kind k) {
    return k == Kind::Statement || k == Kind::Operator || k == Kind::Function ||
           k == Kind::Constant;
}

} // namespace

// Statement, operator, function and constant words, in table order.
const std::vector<const char*>& LanguageWords() {
    static const std::vector<const char*> words = [] {
        std::vector<const char*> w;
        for (const auto& k : kKeywords) {
            if (IsLanguage(k.kind)) {
                w.push_back(k.word);
            }
        }
        return w;
    }();
    return words;
}

const std::vector<const char*>& SystemCommandWords() {
    static const std::vector<const char*> words = [] {
        std::vector<const char*> w;
        for (const auto& k : kKeywords) {
            if (!IsLanguage(k.kind)) {
                w.push_back(k.word);
            }
        }
        // Axis parameter names come after all the table's system words.
        for (int i = 0; i < kAxisParamCount; ++i) {
            w.push_back(AxisParamAt(i).name);
        }
        return w;
    }();
    return words;
}

// Only statement, operator and task-control words are reserved here. Functions, constants and
// system words are not. The views point at the table's string literals, and the lookup matches
// exact spelling, so the caller passes the name already in upper case.
bool IsReservedWord(const std::string& upperName) {
    // Asked for every name the parser meets: a hash lookup, not a walk through the table.
    static const std::unordered_set<std::string_view> reserved = [] {
        std::unordered_set<std::string_view> words;
        for (const auto& k : kKeywords) {
            if (k.kind == Kind::Statement || k.kind == Kind::Operator ||
                k.kind == Kind::SystemStatement) {
                words.insert(k.word);
            }
        }
        return words;
    }();
    return reserved.count(upperName) != 0;
}

// Lowercases the words and joins them with single spaces, so {"IF","THEN"} gives "if then". An
// empty list gives an empty string.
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
