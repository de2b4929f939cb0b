// First pass over a file: its file-level and global declarations.
#include <cmath>
#include <set>

#include "CodeGen.h"
#include "SystemNames.h"
#include "tvbasic/ErrorCodes.h"

namespace tvbasic {

using namespace gen;

namespace {

// Walks a file's statement tree once, entering every DIM, CONST, CONSTANT, SUB and label into the
// unit's lists and the file or global lookup tables. It descends into SUB, IF and loop bodies.
// Errors leave through Throw and reach the catch of Fail in DeclareFile.
class Declarer {
public:
    Declarer(Unit& u, FileDecls& f, GlobalDecls& g) : u_(u), f_(f), g_(g) {}

    // sub is the index of the enclosing SUB in u_.subs, or -1 at file level.
    void Walk(const Block& b, int sub) {
        for (const auto& s : b) {
            Stmt(*s, sub);
        }
    }

private:
    // File constants shadow global ones of the same name. A constant is visible only once the walk
    // has passed its declaration.
    ConstLookup Look() {
        return [this](const std::string& n, double& v) {
            if (auto it = f_.consts.find(n); it != f_.consts.end()) {
                v = it->second;
                return true;
            }
            if (auto it = g_.consts.find(n); it != g_.consts.end()) {
                v = it->second;
                return true;
            }
            return false;
        };
    }
    bool InFile(const std::string& n) const {
        return f_.vars.count(n) || f_.arrays.count(n) || f_.consts.count(n) || f_.subs.count(n) ||
               f_.labels.count(n);
    }
    bool InGlobal(const std::string& n) const {
        return g_.vars.count(n) || g_.arrays.count(n) || g_.consts.count(n) || g_.subs.count(n);
    }
    // A global name is checked only against global tables and a file name only against this
    // file's, so a file-level name may repeat a global one.
    void CheckNew(const std::string& n, int line, bool global) {
        if (IsSystemName(n)) {
            Throw(kErrReservedName, line, n);
        }
        if (global ? InGlobal(n) : InFile(n)) {
            Throw(kErrDuplicateName, line, n);
        }
    }
    // The size must be a whole number from 1 to kMaxArraySize: 0 and 2.5 fail, and the negated
    // test also rejects NaN.
    int ArraySize(const Expr& e) {
        double v = EvalConst(e, Look());
        if (!(v >= 1 && v <= kMaxArraySize) || v != std::floor(v)) {
            Throw(kErrBadArraySize, e.line);
        }
        return static_cast<int>(v);
    }
    void Stmt(const tvbasic::Stmt& s, int sub) {
        switch (s.kind) {
        case tvbasic::Stmt::Dim:
            for (const auto& d : s.decls) {
                CheckNew(d.name, d.line, s.global);
                if (s.global) {
                    if (d.size) {
                        int n = ArraySize(*d.size);
                        g_.arrays[d.name] = n;
                        u_.globalArrays.emplace_back(d.name, n);
                    } else {
                        g_.vars[d.name] = 0;
                        u_.globalVars.push_back(d.name);
                    }
                } else if (d.size) {
                    // The map holds the array's position in fileArrays, the same position Link
                    // uses for the array's offset.
                    f_.arrays[d.name] = static_cast<int>(u_.fileArrays.size());
                    u_.fileArrays.emplace_back(d.name, ArraySize(*d.size));
                } else {
                    f_.vars[d.name] = static_cast<int>(u_.fileVars.size());
                    u_.fileVars.push_back(d.name);
                }
            }
            break;
        case tvbasic::Stmt::Const: {
            CheckNew(s.name, s.line, s.global);
            double v = EvalConst(*s.value, Look());
            if (s.global) {
                g_.consts[s.name] = v;
                u_.globalConsts.emplace_back(s.name, v);
            } else {
                f_.consts[s.name] = v;
                u_.fileConsts.emplace_back(s.name, v);
            }
            break;
        }
        // CONSTANT is always global, whatever s.global says.
        case tvbasic::Stmt::Constant: {
            CheckNew(s.name, s.line, true);
            double v = EvalConst(*s.value, Look());
            g_.consts[s.name] = v;
            u_.globalConsts.emplace_back(s.name, v);
            break;
        }
        case tvbasic::Stmt::Sub: {
            CheckNew(s.name, s.line, s.global);
            if (!s.global && g_.subs.count(s.name)) {
                // a file SUB may shadow nothing global of the same name
            }
            // Parameters are checked for duplicates only among themselves.
            std::set<std::string> seen;
            for (const auto& p : s.params) {
                if (!seen.insert(p).second) {
                    Throw(kErrDuplicateName, s.line, p);
                }
            }
            // The index is taken and the SUB entered before its body is walked, so labels inside
            // record this SUB.
            int idx = static_cast<int>(u_.subs.size());
            SubInfo info;
            info.name = s.name;
            info.global = s.global;
            info.nparams = static_cast<int>(s.params.size());
            info.line = s.line;
            u_.subs.push_back(info);
            f_.subs[s.name] = idx;
            if (s.global) {
                g_.subs[s.name] = info.nparams;
            }
            Walk(s.body, idx);
            break;
        }
        case tvbasic::Stmt::Label:
            CheckNew(s.name, s.line, false);
            f_.labels[s.name] = static_cast<int>(u_.labels.size());
            u_.labels.push_back(LabelInfo{s.name, -1, sub});
            break;
        case tvbasic::Stmt::If:
            for (const auto& b : s.blocks) {
                Walk(b, sub);
            }
            break;
        case tvbasic::Stmt::For:
        case tvbasic::Stmt::While:
        case tvbasic::Stmt::Repeat:
            Walk(s.body, sub);
            break;
        // Other statements declare nothing.
        default:
            break;
        }
    }

    Unit& u_;
    FileDecls& f_;
    GlobalDecls& g_;
};

} // namespace

// The walk starts at file level with sub -1. On failure, the unit and both tables keep what was
// entered before the error.
bool DeclareFile(const FileAst& ast, Unit& unit, FileDecls& file, GlobalDecls& globals,
                 GenError& error) {
    try {
        Declarer d(unit, file, globals);
        d.Walk(ast.stmts, -1);
    } catch (const Fail& f) {
        error = {f.code, f.line, f.detail};
        return false;
    }
    return true;
}

} // namespace tvbasic
