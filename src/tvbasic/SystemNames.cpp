/*
 * Answers the compiler's questions about names the language reserves, and folds constant
 * expressions. Built-in functions and registers live in two constexpr tables, each looked up
 * through a hash map that FindByName builds on first use. IsSystemName combines those tables with
 * statement words, axis parameters, reserved words and constants. EvalConst walks an expression
 * tree, resolving names through the caller's lookup and then the system constants. It computes
 * operators and built-ins with ApplyUnary, ApplyBinary and ApplyFn, which raise compile errors by
 * throwing Fail.
 */
#include "SystemNames.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tvbasic/AxisParams.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Keywords.h"

namespace tvbasic::gen {

// Every compile error found while folding leaves through here, carrying the error code, the source
// line and an optional detail such as the offending name or operator.
void Throw(int code, int line, std::string detail) {
    throw Fail{code, line, std::move(detail)};
}

namespace {
// Each entry pairs a name with its Builtin id and its exact argument count; EvalConst folds a call
// only when the call's argument count equals this count.
constexpr BuiltinInfo kBuiltins[] = {
    {"ABS", FN_ABS, 1},     {"INT", FN_INT, 1}, {"FRAC", FN_FRAC, 1}, {"SQR", FN_SQR, 1},
    {"SIN", FN_SIN, 1},     {"COS", FN_COS, 1}, {"TAN", FN_TAN, 1},   {"ATAN", FN_ATAN, 1},
    {"ATAN2", FN_ATAN2, 2}, {"EXP", FN_EXP, 1}, {"LN", FN_LN, 1},     {"LOG", FN_LOG, 1},
    {"MIN", FN_MIN, 2},     {"MAX", FN_MAX, 2}, {"SGN", FN_SGN, 1},
};

} // namespace

// A table's entries by name, for lookups of every name the compiler meets.
template <typename Info, size_t N>
const Info* FindByName(const Info (&table)[N], const std::string& n) {
    // The map is static per template instantiation and is built from the table passed on the first
    // call, so each Info/N pair must only ever be used with one table. Its string_view keys point
    // at the tables' name literals, which live for the whole program.
    static const std::unordered_map<std::string_view, const Info*> byName = [&table] {
        std::unordered_map<std::string_view, const Info*> names;
        for (const Info& info : table) {
            names.emplace(info.name, &info);
        }
        return names;
    }();
    auto it = byName.find(n);
    return it == byName.end() ? nullptr : it->second;
}

const BuiltinInfo* FindBuiltin(const std::string& n) {
    return FindByName(kBuiltins, n);
}

namespace {
// The third field tells whether a program may write the register; IN, AIN and INVERT_IN are
// read-only.
constexpr RegisterInfo kRegisters[] = {
    {"IN", Register::In, false},
    {"OP", Register::Op, true},
    {"AIN", Register::Ain, false},
    {"AOUT", Register::Aout, true},
    {"VR", Register::Vr, true},
    {"TABLE", Register::Table, true},
    {"MODBUS_BIT", Register::ModbusBit, true},
    {"MODBUS_REG", Register::ModbusReg, true},
    {"MODBUS_IEEE", Register::ModbusIeee, true},
    {"INVERT_IN", Register::InvertIn, false}, // set by the statement INVERT_IN(n, on)
};

} // namespace

const RegisterInfo* FindRegister(const std::string& n) {
    return FindByName(kRegisters, n);
}

// TRUE is -1, not 1. With all 32 bits set it acts as true under the bitwise AND, OR, XOR and NOT
// that ApplyBinary and ApplyUnary use, and it equals what the comparisons yield.
bool SystemConstant(const std::string& n, double& v) {
    if (n == "PI") {
        v = M_PI;
    } else if (n == "TRUE") {
        v = -1;
    } else if (n == "FALSE") {
        v = 0;
    } else {
        return false;
    }
    return true;
}

bool IsSystemName(const std::string& n) {
    // Asked for every name the compiler declares or cannot find: hash lookups, not walks
    // through the tables.
    static const std::unordered_set<std::string_view> words = [] {
        std::unordered_set<std::string_view> all = {"MOVE",        "MOVEABS", "VMOVE", "CANCEL",
                                                    "RAPIDSTOP",   "BASE",    "AXIS",  "INVERT_IN",
                                                    "PROC_STATUS", "IDLE"};
        for (const auto& b : kBuiltins) {
            all.insert(b.name);
        }
        for (const auto& r : kRegisters) {
            all.insert(r.name);
        }
        return all;
    }();
    // Only the yes/no answer of SystemConstant matters here; v just receives the unused value.
    double v;
    return words.count(n) || FindAxisParam(n) >= 0 || IsReservedWord(n) || SystemConstant(n, v);
}

// Both arguments are always passed, but b is read only by ATAN2, MIN and MAX. SGN of NaN yields 0,
// since both of its comparisons fail. An id outside the switch gives 0.
double ApplyFn(Builtin id, double a, double b) {
    switch (id) {
    case FN_ABS:
        return std::fabs(a);
    case FN_INT:
        return std::floor(a);
    case FN_FRAC:
        return a - std::floor(a);
    case FN_SQR:
        return std::sqrt(a);
    case FN_SIN:
        return std::sin(a);
    case FN_COS:
        return std::cos(a);
    case FN_TAN:
        return std::tan(a);
    case FN_ATAN:
        return std::atan(a);
    case FN_ATAN2:
        return std::atan2(a, b);
    case FN_EXP:
        return std::exp(a);
    case FN_LN:
        return std::log(a);
    case FN_LOG:
        return std::log10(a);
    case FN_MIN:
        return a < b ? a : b;
    case FN_MAX:
        return a > b ? a : b;
    case FN_SGN:
        return a > 0 ? 1 : a < 0 ? -1 : 0;
    }
    return 0;
}

// Any operator other than "-" is taken as bitwise NOT on the 32-bit integer form, so NOT TRUE
// gives ~(-1) = 0 and NOT FALSE gives -1.
double ApplyUnary(const std::string& op, double a) {
    if (op == "-") {
        return -a;
    }
    return static_cast<double>(~ToI32(a));
}

double ApplyBinary(const std::string& o, double a, double b, int line) {
    auto i32 = [](double x) { return ToI32(x); };
    if (o == "+")
        return a + b;
    if (o == "-")
        return a - b;
    if (o == "*")
        return a * b;
    if (o == "/" || o == "\\" || o == "MOD") {
        if (b == 0) {
            Throw(kErrDivisionByZero, line);
        }
        if (o == "/")
            return a / b;
        if (o == "\\")
            return std::trunc(a / b);
        // MOD works on 64-bit integers, so the zero test is repeated after conversion, where a
        // nonzero fraction may have become 0. INT64_MIN is refused because INT64_MIN % -1
        // overflows int64_t. The result takes the dividend's sign: -7 MOD 3 gives -1.
        int64_t x = ToI64(a), y = ToI64(b);
        if (y == 0)
            Throw(kErrDivisionByZero, line);
        if (x == INT64_MIN || y == INT64_MIN)
            Throw(kErrBadArgument, line);
        return static_cast<double>(x % y);
    }
    if (o == "^")
        return std::pow(a, b);
    // Comparisons yield -1 for true and 0 for false, the values of TRUE and FALSE.
    if (o == "=")
        return a == b ? -1 : 0;
    if (o == "<>")
        return a != b ? -1 : 0;
    if (o == "<")
        return a < b ? -1 : 0;
    if (o == ">")
        return a > b ? -1 : 0;
    if (o == "<=")
        return a <= b ? -1 : 0;
    if (o == ">=")
        return a >= b ? -1 : 0;
    if (o == "AND")
        return i32(a) & i32(b);
    if (o == "OR")
        return i32(a) | i32(b);
    if (o == "XOR")
        return i32(a) ^ i32(b);
    // An operator that none of the branches knows is a syntax error carrying the operator text.
    Throw(kErrSyntax, line, o);
}

double EvalConst(const Expr& e, const ConstLookup& look) {
    switch (e.kind) {
    case Expr::Number:
        return e.number;
    case Expr::Name: {
        double v;
        // A plain name is looked up in the caller's constants before PI, TRUE and FALSE, so the
        // lookup decides first. With parentheses, only a built-in call with the right argument
        // count folds: MAX(2, 3) gives 3.
        if (!e.hasParens && (look(e.name, v) || SystemConstant(e.name, v))) {
            return v;
        }
        if (e.hasParens) {
            if (auto* b = FindBuiltin(e.name); b && static_cast<int>(e.args.size()) == b->argc) {
                double a = EvalConst(*e.args[0], look);
                double c = b->argc > 1 ? EvalConst(*e.args[1], look) : 0;
                return ApplyFn(b->id, a, c);
            }
        }
        // Any other name cannot be folded and is reported with its own text.
        Throw(kErrNotConstant, e.line, e.name);
    }
    case Expr::Unary:
        return ApplyUnary(e.name, EvalConst(*e.args[0], look));
    case Expr::Binary: {
        // The left operands of a chain a+b+c+... nest as deep as it is long: walk them in a
        // loop, and recurse only into the right operands.
        std::vector<const Expr*> spine;
        // Example: for (a-b)-c the spine holds the outer node, then the inner one, and left ends
        // at a. Walking the spine backwards computes a-b first and then subtracts c, keeping
        // left-to-right order.
        const Expr* left = &e;
        while (left->kind == Expr::Binary) {
            spine.push_back(left);
            left = left->args[0].get();
        }
        double value = EvalConst(*left, look);
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            value = ApplyBinary((*it)->name, value, EvalConst(*(*it)->args[1], look), (*it)->line);
        }
        return value;
    }
    }
    return 0;
}

} // namespace tvbasic::gen
