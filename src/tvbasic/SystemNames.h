#pragma once
// Names the language itself defines (built-in functions, constants,
// registers, axis parameters, reserved words) and constant expressions, for
// the declaration pass and the code generator.

#include <functional>
#include <string>

#include "Ast.h"
#include "Bytecode.h"
#include "Verifier.h"
#include "tvbasic/IMachine.h"

namespace tvbasic::gen {

// A compile error thrown inside the generator and caught at its entry.
struct Fail {
    int code;
    int line;
    std::string detail;
};
[[noreturn]] void Throw(int code, int line, std::string detail = {});

constexpr int kMaxArraySize = kMaxArrayElements;
constexpr int kMaxLocalSlots = 4096;

struct BuiltinInfo {
    const char* name;
    Builtin id;
    int argc;
};
const BuiltinInfo* FindBuiltin(const std::string& n);

struct RegisterInfo {
    const char* name;
    Register reg;
    bool writable;
};
const RegisterInfo* FindRegister(const std::string& n);

// PI, TRUE and FALSE.
bool SystemConstant(const std::string& n, double& v);
// Any name a program may not declare.
bool IsSystemName(const std::string& n);
double ApplyFn(Builtin id, double a, double b);
// One operator on constants; throws Fail where it has no value (division by zero).
double ApplyUnary(const std::string& op, double a);
double ApplyBinary(const std::string& op, double a, double b, int line);

// Constant expressions: numbers, constants and built-in functions.
using ConstLookup = std::function<bool(const std::string&, double&)>;
double EvalConst(const Expr& e, const ConstLookup& look);

} // namespace tvbasic::gen
