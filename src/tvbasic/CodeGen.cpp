/*
 * Turns a parsed TvBasic syntax tree into virtual-machine words in three settings: a whole file
 * compiled into a Unit whose name operands the linker fills in, a typed command run against a
 * linked program, and a breakpoint condition. Gen walks the tree, opening each statement with an
 * OP_STMT marker and resolving names through a Scope: locals first, then the file, then globals.
 * UnitScope answers with relocatable Refs and grows the unit's name, file-variable and string
 * tables. ProgramScope answers with absolute indices from the linked program and refuses new
 * variables. GenerateFile emits the main code, then each SUB into the same code vector, and only
 * then patches label jumps, CodeAddr relocations and reads of names the file turned out to assign.
 */
#include "CodeGen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "Bytecode.h"
#include "ConditionCode.h"
#include "Parser.h"
#include "SystemNames.h"
#include "tvbasic/AxisParams.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/IMachine.h"

namespace tvbasic {

// Upper-cases every byte, then drops one trailing ".BAS". So "motor.bas", "Motor.BAS" and "MOTOR"
// all give "MOTOR". The size check keeps a bare ".BAS" as it is. UnitScope's file symbols and
// ProgramScope's file search both compare names by this key.
std::string FileKey(const std::string& name) {
    std::string k = name;
    for (auto& c : k) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (k.size() > 4 && k.compare(k.size() - 4, 4, ".BAS") == 0) {
        k.resize(k.size() - 4);
    }
    return k;
}

using namespace gen;

namespace {
// ---------------------------------------------------------------------
// Code generation.

// An operand that names something: either known now (absolute) or filled
// in by the linker.
struct Ref {
    // true: a (and b for arrays) are written as they stand. false: zero placeholders are written
    // and a Reloc of kind, with symbol a, is recorded at the first placeholder.
    bool abs = true;
    RelocKind kind = RelocKind::FileVar;
    int32_t a = 0, b = 0; // absolute words (b for arrays), or the reloc symbol in a
};

// What a name resolves to, with k None when nothing is declared. value is set only for Const and
// nparams only for Sub; ref is the operand for Var, Array, Sub and Label.
struct Found {
    enum K { None, Var, Array, Const, Sub, Label } k = None;
    Ref ref;
    double value = 0;
    int nparams = 0;
    int size = 0;
};

// Answers what names mean in the file being compiled.
class Scope {
public:
    virtual ~Scope() = default;
    // Gen's Lookup asks File before Global, so a file declaration hides a global of the same name.
    // Both give k None when the name is unknown.
    virtual Found File(const std::string& n) = 0;
    virtual Found Global(const std::string& n) = 0;
    // Creates an implicit file variable; false when not allowed.
    virtual bool NewVar(const std::string& n, Ref& out) = 0;
    // A file index for RUN.
    virtual bool FileRef(const std::string& name, Ref& out) = 0;
    // Unit-level string table.
    virtual int String(const std::string& s) = 0;
};

// Emits code for one body (main code, one SUB, a command or a condition) by appending to a code
// vector that several Gens may fill in turn. Every position it records (relocations, line entries,
// label fixups) is therefore an absolute index into that shared vector. lines_ may be null, and
// then no line table is kept.
class Gen {
public:
    Gen(Scope& scope, std::vector<int32_t>& code, std::vector<Reloc>* relocs,
        std::vector<LineEntry>* lines)
        : sc_(scope), code_(code), relocs_(relocs), lines_(lines) {}

    // Locals of the code being generated (a SUB or a command's eval context).
    struct Local {
        int slot;
        int size; // 0 for a scalar
    };
    // Frame names of the body: parameters, LOCALs, or a paused SUB's names borrowed by a command.
    // They are checked before any file or global name, so they hide those.
    std::unordered_map<std::string, Local> locals;
    // Temps from AllocTemp are never handed back, so the frame grows with every FOR. maxSlot is
    // the high-water mark that becomes mainFrame or frameSize.
    int nextSlot = 0;
    int maxSlot = 0;
    bool inSub = false;
    // Counts OP_CALLs emitted; GenerateCondition refuses a condition with any.
    int calls = 0;     // SUB calls generated
    // -1 for main code, else the SUB's index; a GOTO or GOSUB target must carry the same index.
    int subIndex = -1; // unit sub index for label scoping
    // Returns a label index, or -1 when unknown, and sets sub to the index of the body that owns
    // the label.
    std::function<int(const std::string&, int line, int& sub)> findLabel; // label index
    // A GOTO may come before its label, so its jump operand waits here until GenerateFile knows
    // every label's pc.
    std::vector<std::pair<int, int>> labelFixups; // (operand pos, label index)
    // Filled as Label statements are reached; GenerateFile merges the entries of all Gens.
    std::vector<int> labelPos;                    // by label index, -1 unknown
    // Receives LOCAL names and slots so SeeSubLocals can later map a command's names onto this
    // SUB's frame.
    SubInfo* sub = nullptr;
    // Reads of undeclared names. GenerateFile rewrites them into PUSHG when the file has the
    // variable by its end; commands and conditions refuse any.
    std::vector<std::pair<int, std::string>> unknownReads; // (pos of OP word, name)
    // Lines that have their first statement in the line table: one set for the main code and
    // every SUB of a file (needed when lines_ is set).
    std::unordered_set<int>* linesWithFirst = nullptr;

    int Pc() const { return static_cast<int>(code_.size()); }

    void Block(const tvbasic::Block& b) {
        for (const auto& s : b) {
            Statement(*s);
        }
    }

    void EmitEnd(Op op) { code_.push_back(op); }

    // Takes one frame slot for compiler use, such as FOR's limit and step. Three FOR loops in one
    // body therefore hold six temps. It throws kErrTooManyLocals once the frame would exceed
    // kMaxLocalSlots.
    int AllocTemp() {
        int s = nextSlot++;
        maxSlot = std::max(maxSlot, nextSlot);
        if (maxSlot > kMaxLocalSlots) {
            Throw(kErrTooManyLocals, 0);
        }
        return s;
    }

private:
    // One open loop, for EXIT: isFor for FOR, isWhile for WHILE, neither for REPEAT. exits gathers
    // the JMP operands to patch to the loop's end.
    struct Loop {
        bool isFor;
        bool isWhile;
        std::vector<int> exits;
    };
    std::vector<Loop> loops_;

    void W(int32_t w) { code_.push_back(w); }
    // PUSHK followed by two zero words, so PutDouble has storage to copy the eight bytes of the
    // double into.
    void K(double d) {
        W(OP_PUSHK);
        W(0);
        W(0);
        PutDouble(&code_[code_.size() - 2], d);
    }
    // Only the two constant words, as the operand of a K-form operator or ADDLK/ADDGK.
    void D(double d) {
        W(0);
        W(0);
        PutDouble(&code_[code_.size() - 2], d);
    }
    // One Reloc is recorded even when two placeholder words are written for an array.
    void R(const Ref& r, bool twoWords) {
        if (r.abs) {
            W(r.a);
            if (twoWords) {
                W(r.b);
            }
        } else {
            relocs_->push_back(Reloc{Pc(), r.kind, r.a});
            W(0);
            if (twoWords) {
                W(0);
            }
        }
    }
    // Writes a zero jump operand and returns its position for a later Patch.
    int JumpOperand() {
        W(0);
        return Pc() - 1;
    }
    // Jumps count from the word after the operand. An operand at 10 aimed at 4 stores 4 - 11 = -7.
    void Patch(int pos, int target) { code_[pos] = target - (pos + 1); }
    // For backward jumps, whose target is already known.
    void JumpTo(Op op, int target) {
        W(op);
        W(0);
        Patch(Pc() - 1, target);
    }

    // The line entry points at the OP_STMT word. first is 1 only for the first entry of a line
    // across main and all SUBs of the file; later entries for the same line (NEXT, UNTIL, END SUB)
    // get 0.
    void BeginStmt(int line) {
        if (lines_) {
            int first = linesWithFirst->insert(line).second ? 1 : 0;
            lines_->push_back(LineEntry{Pc(), line, first});
        }
        W(OP_STMT);
    }

    // --- names ---
    Found Lookup(const std::string& n) {
        Found f = sc_.File(n);
        if (f.k != Found::None) {
            return f;
        }
        return sc_.Global(n);
    }

    // Checks the argument count against the declaration and pushes each argument left to right. It
    // then writes OP_CALL with the SUB operand and the count. The call leaves the SUB's return
    // value, which CallStmt pops.
    void Call(const Found& f, const Expr& e) {
        if (static_cast<int>(e.args.size()) != f.nparams) {
            Throw(kErrArgCount, e.line, e.name);
        }
        for (const auto& a : e.args) {
            Expression(*a);
        }
        ++calls;
        W(OP_CALL);
        R(f.ref, false);
        W(static_cast<int32_t>(e.args.size()));
    }

    // An index that is a plain variable or local can be an operand.
    bool SimpleIndex(const Expr& i) {
        // Only an unparenthesised name that is a scalar local or a Var qualifies; a local array, a
        // constant or a SUB name does not.
        if (i.kind != Expr::Name || i.hasParens) {
            return false;
        }
        if (auto it = locals.find(i.name); it != locals.end()) {
            return it->second.size == 0;
        }
        return Lookup(i.name).k == Found::Var;
    }
    // Emits opV var or opL slot for a simple index; false (and nothing) else.
    bool IndexOperand(const Expr& e, Op opV, Op opL) {
        // Writes nothing when it returns false, so the caller can fall back to pushing the
        // subscript.
        if (e.args.size() != 1 || !SimpleIndex(*e.args[0])) {
            return false;
        }
        const std::string& n = e.args[0]->name;
        if (auto it = locals.find(n); it != locals.end()) {
            W(opL);
            W(it->second.slot);
        } else {
            W(opV);
            R(Lookup(n).ref, false);
        }
        return true;
    }

    // Exactly one subscript is allowed, pushed on the stack.
    void Index(const Expr& e) {
        if (e.args.size() != 1) {
            Throw(kErrArgCount, e.line, e.name);
        }
        Expression(*e.args[0]);
    }

    // Pushes the value of a name expression.
    void NameValue(const Expr& e) {
        // Tried in order: frame locals, file and global declarations, system constants, axis
        // parameters, registers, built-in functions, PROC_STATUS, and finally a deferred read.
        const std::string& n = e.name;
        if (auto it = locals.find(n); it != locals.end()) {
            // A scalar local must not take parentheses and a local array must; the same rule holds
            // for Var, Const and Array below.
            if (it->second.size == 0) {
                if (e.hasParens) {
                    Throw(kErrSyntax, e.line, n);
                }
                W(OP_PUSHL);
                W(it->second.slot);
            } else {
                if (!e.hasParens) {
                    Throw(kErrSyntax, e.line, n);
                }
                Index(e);
                W(OP_ALOADL);
                W(it->second.slot);
                W(it->second.size);
            }
            return;
        }
        Found f = Lookup(n);
        switch (f.k) {
        case Found::Var:
            if (e.hasParens) {
                Throw(kErrSyntax, e.line, n);
            }
            W(OP_PUSHG);
            R(f.ref, false);
            return;
        case Found::Const:
            if (e.hasParens) {
                Throw(kErrSyntax, e.line, n);
            }
            K(f.value);
            return;
        case Found::Array:
            if (!e.hasParens) {
                Throw(kErrSyntax, e.line, n);
            }
            // With a simple subscript, the variable or slot is an operand and nothing is pushed
            // for the index.
            if (IndexOperand(e, OP_ALOADGV, OP_ALOADGL)) {
                R(f.ref, true);
                return;
            }
            Index(e);
            W(OP_ALOADG);
            R(f.ref, true);
            return;
        case Found::Sub:
            Call(f, e);
            return;
        case Found::Label:
            Throw(kErrSyntax, e.line, n);
        case Found::None:
            break;
        }
        double v;
        // A system constant counts only without parentheses; with them, the name goes on to the
        // later checks.
        if (SystemConstant(n, v) && !e.hasParens) {
            K(v);
            return;
        }
        // With parentheses the subscript is pushed first; without them, a separate opcode takes
        // nothing from the stack.
        if (int p = FindAxisParam(n); p >= 0) {
            if (e.hasParens) {
                Index(e);
                W(OP_AXREAD);
            } else {
                W(OP_AXREADB);
            }
            W(p);
            return;
        }
        if (auto* r = FindRegister(n); r && e.hasParens) {
            Index(e);
            W(OP_REGREAD);
            W(static_cast<int32_t>(r->reg));
            return;
        }
        // When every argument is a number literal, the call is folded: ABS(-2) becomes PUSHK 2,
        // and a one-argument function gets 0 as its unused second value.
        if (auto* b = FindBuiltin(n); b && e.hasParens) {
            if (static_cast<int>(e.args.size()) != b->argc) {
                Throw(kErrArgCount, e.line, n);
            }
            bool allConst = true;
            for (const auto& a : e.args) {
                allConst = allConst && a->kind == Expr::Number;
            }
            if (allConst) {
                K(ApplyFn(b->id, e.args[0]->number, b->argc > 1 ? e.args[1]->number : 0));
                return;
            }
            for (const auto& a : e.args) {
                Expression(*a);
            }
            W(OP_FN);
            W(b->id);
            return;
        }
        if (n == "PROC_STATUS" && e.hasParens) {
            Index(e);
            W(OP_PROCSTATUS);
            return;
        }
        // Parenthesised unknowns and system names fail now; a bare unknown name is deferred.
        if (e.hasParens || IsSystemName(n)) {
            Throw(kErrUnknownName, e.line, n);
        }
        // Not declared (yet): an implicit file variable if the file assigns
        // it anywhere, else a run-time error. Decided when the file is done.
        unknownReads.emplace_back(Pc(), n);
        // The string-table index of the name is the operand, and the two words match PUSHG's size
        // so GenerateFile can rewrite them in place.
        W(OP_UNDECLARED);
        W(sc_.String(n));
    }

    // Any operator text not listed gives OP_XOR.
    static Op BinaryOp(const std::string& o) {
        if (o == "+")
            return OP_ADD;
        if (o == "-")
            return OP_SUB;
        if (o == "*")
            return OP_MUL;
        if (o == "/")
            return OP_DIV;
        if (o == "\\")
            return OP_IDIV;
        if (o == "MOD")
            return OP_MOD;
        if (o == "^")
            return OP_POW;
        if (o == "=")
            return OP_EQ;
        if (o == "<>")
            return OP_NE;
        if (o == "<")
            return OP_LT;
        if (o == ">")
            return OP_GT;
        if (o == "<=")
            return OP_LE;
        if (o == ">=")
            return OP_GE;
        if (o == "AND")
            return OP_AND;
        if (o == "OR")
            return OP_OR;
        return OP_XOR;
    }

    // The form of a binary operator whose right operand is a constant.
    static Op ConstantForm(Op op) {
        switch (op) {
        case OP_ADD:
            return OP_ADDK;
        case OP_SUB:
            return OP_SUBK;
        case OP_MUL:
            return OP_MULK;
        case OP_DIV:
            return OP_DIVK;
        case OP_EQ:
            return OP_EQK;
        case OP_NE:
            return OP_NEK;
        case OP_LT:
            return OP_LTK;
        case OP_GT:
            return OP_GTK;
        case OP_LE:
            return OP_LEK;
        case OP_GE:
            return OP_GEK;
        default:
            return OP_HALT;
        }
    }

    // True when evaluating e cannot change a variable (no SUB calls).
    bool Pure(const Expr& e) {
        // Walks the tree with an explicit stack. Any name that is not a local and resolves to a
        // SUB makes the expression impure.
        std::vector<const Expr*> pending{&e};
        while (!pending.empty()) {
            const Expr* x = pending.back();
            pending.pop_back();
            if (x->kind == Expr::Name && !locals.count(x->name) &&
                Lookup(x->name).k == Found::Sub) {
                return false;
            }
            for (const auto& a : x->args) {
                pending.push_back(a.get());
            }
        }
        return true;
    }

    // v + expr, v - expr, v * expr with v a plain variable and expr free of
    // calls: expr first, then one instruction that takes v from its slot, so
    // v makes no trip through the evaluation stack. The result is the same
    // number (+ and * commute exactly) and nothing can change v meanwhile.
    // The left operand is emitted already; this replaces it when it fits.
    bool VariableFirst(Op op, const Expr& left, const Expr& right) {
        if ((op != OP_ADD && op != OP_SUB && op != OP_MUL) || left.kind != Expr::Name ||
            left.hasParens || !Pure(right)) {
            return false;
        }
        if (auto it = locals.find(left.name);
            it != locals.end() ? it->second.size != 0 : Lookup(left.name).k != Found::Var) {
            return false;
        }
        // The left operand's code must be exactly the last two words, PUSHL slot or PUSHG var. An
        // OP_UNDECLARED read fails this test and keeps the general form.
        const int pushed = Pc() - 2; // PUSHL slot / PUSHG var of the left operand
        if (pushed < 0 || (code_[pushed] != OP_PUSHL && code_[pushed] != OP_PUSHG)) {
            return false;
        }
        const bool local = code_[pushed] == OP_PUSHL;
        const int32_t operand = code_[pushed + 1];
        Reloc reloc{};
        if (!local) {
            // A relocated variable's Reloc must be the last one recorded, at pushed + 1. It is
            // taken off and re-added after the right operand's relocations, with its new position.
            if (!relocs_ || relocs_->empty() || relocs_->back().pos != pushed + 1) {
                return false; // an absolute operand: leave it as it is
            }
            reloc = relocs_->back();
            relocs_->pop_back();
        }
        // Drops the push of the left operand; the new instruction reads the variable from its
        // operand instead.
        code_.resize(pushed);
        Expression(right);
        static const Op kGlobal[] = {OP_ADDVG, OP_SUBVG, OP_MULVG};
        static const Op kLocal[] = {OP_ADDVL, OP_SUBVL, OP_MULVL};
        const int which = op == OP_ADD ? 0 : op == OP_SUB ? 1 : 2;
        W(local ? kLocal[which] : kGlobal[which]);
        if (!local) {
            reloc.pos = Pc();
            relocs_->push_back(reloc);
        }
        W(operand);
        return true;
    }

    // Emits the value of an operator whose operands are constants (the parser folds every
    // other constant), unless it has none before run time (division by zero).
    bool Folded(const Expr& e) {
        for (const auto& a : e.args) {
            if (a->kind != Expr::Number) {
                return false;
            }
        }
        try {
            K(e.kind == Expr::Unary
                  ? ApplyUnary(e.name, e.args[0]->number)
                  : ApplyBinary(e.name, e.args[0]->number, e.args[1]->number, e.line));
            return true;
        } catch (const Fail&) {
            return false;
        }
    }

    // The right operand and the operator of a binary node whose left operand is emitted.
    void RightOperand(const Expr& e) {
        Op op = BinaryOp(e.name);
        Op withK = ConstantForm(op);
        // A number right operand uses the K form with the constant inline. A zero divisor keeps
        // the plain DIV, so 1/0 stays PUSHK 1, PUSHK 0, DIV.
        if (withK != OP_HALT && e.args[1]->kind == Expr::Number &&
            !(op == OP_DIV && e.args[1]->number == 0)) {
            W(withK);
            D(e.args[1]->number);
            return;
        }
        if (VariableFirst(op, *e.args[0], *e.args[1])) {
            return;
        }
        Expression(*e.args[1]);
        W(op);
    }

public:
    // For a - b with a and b file variables, this gives PUSHG b, SUBVG a. For (a + 1) * c, the
    // spine holds * then +, and the leaf a is pushed before ADDK 1, then PUSHG c and MUL.
    void Expression(const Expr& e) {
        // The left operands of a chain a+b+c+... nest as deep as the chain is long: they are
        // walked in a loop and only right operands (bounded by the parser's nesting limit)
        // recurse.
        std::vector<const Expr*> spine;
        const Expr* x = &e;
        for (;;) {
            if (x->kind == Expr::Number) {
                K(x->number);
                break;
            }
            if (x->kind == Expr::Name) {
                NameValue(*x);
                break;
            }
            if (Folded(*x)) {
                break;
            }
            if (x->kind == Expr::Unary) {
                Expression(*x->args[0]);
                W(x->name == "-" ? OP_NEG : OP_NOT);
                break;
            }
            spine.push_back(x);
            x = x->args[0].get();
        }
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            RightOperand(**it);
        }
    }

    // Where a scalar assignment goes.
    struct Target {
        // AxisBase is an axis parameter written without a subscript, through OP_AXWRITEB.
        enum K { Local, Var, AxisBase } k;
        Ref ref;
        int slot = 0;
        int param = 0;
    };
    // Tried in order: a scalar local, a declared Var, any other declaration (refused), a writable
    // axis parameter, a system name (refused). Otherwise a new implicit file variable is made when
    // create is set.
    Target ScalarTarget(const std::string& n, int line, bool create) {
        if (auto it = locals.find(n); it != locals.end()) {
            if (it->second.size != 0) {
                Throw(kErrNotAssignable, line, n);
            }
            return Target{Target::Local, {}, it->second.slot};
        }
        Found f = Lookup(n);
        if (f.k == Found::Var) {
            return Target{Target::Var, f.ref};
        }
        if (f.k != Found::None) {
            Throw(kErrNotAssignable, line, n);
        }
        if (int p = FindAxisParam(n); p >= 0) {
            if (!AxisParamAt(p).writable) {
                Throw(kErrNotAssignable, line, n);
            }
            Target t{Target::AxisBase, {}};
            t.param = p;
            return t;
        }
        if (IsSystemName(n) || !create) {
            Throw(kErrNotAssignable, line, n);
        }
        Ref r;
        if (!sc_.NewVar(n, r)) {
            Throw(kErrUnknownName, line, n);
        }
        return Target{Target::Var, r};
    }
    // Pops the value pushed before it into the target.
    void StoreScalar(const Target& t) {
        switch (t.k) {
        case Target::Local:
            W(OP_STOREL);
            W(t.slot);
            break;
        case Target::Var:
            W(OP_STOREG);
            R(t.ref, false);
            break;
        case Target::AxisBase:
            W(OP_AXWRITEB);
            W(t.param);
            break;
        }
    }

private:
    void Assign(const tvbasic::Stmt& s) {
        const Expr& t = *s.target;
        const std::string& n = t.name;
        if (t.kind != Expr::Name) {
            Throw(kErrNotAssignable, s.line);
        }
        if (!t.hasParens) {
            Target tg = ScalarTarget(n, s.line, true);
            // x = x + k
            const Expr& v = *s.value;
            // x = x - 3 becomes one ADDLK or ADDGK with -3 inline and no stack traffic. Axis
            // parameter targets always take the general path.
            if (tg.k != Target::AxisBase && v.kind == Expr::Binary &&
                (v.name == "+" || v.name == "-") && v.args[0]->kind == Expr::Name &&
                !v.args[0]->hasParens && v.args[0]->name == n && v.args[1]->kind == Expr::Number) {
                double k = v.name == "+" ? v.args[1]->number : -v.args[1]->number;
                if (tg.k == Target::Local) {
                    W(OP_ADDLK);
                    W(tg.slot);
                } else {
                    W(OP_ADDGK);
                    R(tg.ref, false);
                }
                D(k);
                return;
            }
            // x = x + expr: add in place when expr cannot change x.
            if (tg.k != Target::AxisBase && v.kind == Expr::Binary && v.name == "+" &&
                v.args[0]->kind == Expr::Name && !v.args[0]->hasParens && v.args[0]->name == n &&
                Pure(*v.args[1])) {
                Expression(*v.args[1]);
                if (tg.k == Target::Local) {
                    W(OP_ADDTOL);
                    W(tg.slot);
                } else {
                    W(OP_ADDTOG);
                    R(tg.ref, false);
                }
                return;
            }
            Expression(v);
            StoreScalar(tg);
            return;
        }
        // Local and general array stores push the subscript, then the value.
        if (auto it = locals.find(n); it != locals.end()) {
            if (it->second.size == 0) {
                Throw(kErrNotAssignable, s.line, n);
            }
            Index(t);
            Expression(*s.value);
            W(OP_ASTOREL);
            W(it->second.slot);
            W(it->second.size);
            return;
        }
        Found f = Lookup(n);
        if (f.k == Found::Array) {
            // The operand form pushes the value first and names the index variable or slot in the
            // instruction.
            if (t.args.size() == 1 && SimpleIndex(*t.args[0])) {
                Expression(*s.value);
                IndexOperand(t, OP_ASTOREGV, OP_ASTOREGL);
                R(f.ref, true);
                return;
            }
            Index(t);
            Expression(*s.value);
            W(OP_ASTOREG);
            R(f.ref, true);
            return;
        }
        if (f.k != Found::None) {
            Throw(kErrNotAssignable, s.line, n);
        }
        // NAME(n) = v pushes n, then v, for OP_AXWRITE. A read-only parameter is refused here,
        // before any code is written.
        if (int p = FindAxisParam(n); p >= 0) {
            if (!AxisParamAt(p).writable) {
                Throw(kErrNotAssignable, s.line, n);
            }
            Index(t);
            Expression(*s.value);
            W(OP_AXWRITE);
            W(p);
            return;
        }
        // Only registers marked writable take assignment; others fall through to the error below.
        if (auto* r = FindRegister(n); r && r->writable) {
            Index(t);
            Expression(*s.value);
            W(OP_REGWRITE);
            W(static_cast<int32_t>(r->reg));
            return;
        }
        Throw(IsSystemName(n) ? kErrNotAssignable : kErrUnknownName, s.line, n);
    }

    void Axis(const tvbasic::Stmt& s) {
        if (s.axis) {
            Expression(*s.axis);
        }
    }

    // A SUB called as a statement has its return value popped. Frame locals and other declared
    // names are never commands.
    void CallStmt(const tvbasic::Stmt& s) {
        const Expr& t = *s.target;
        const std::string& n = t.name;
        if (t.kind != Expr::Name) {
            Throw(kErrUnknownStatement, s.line);
        }
        if (!locals.count(n)) {
            Found f = Lookup(n);
            if (f.k == Found::Sub) {
                if (s.axis) {
                    Throw(kErrUnexpectedToken, s.line, "AXIS");
                }
                Call(f, t);
                W(OP_POP);
                return;
            }
            if (f.k != Found::None) {
                Throw(kErrUnknownStatement, s.line, n);
            }
        } else {
            Throw(kErrUnknownStatement, s.line, n);
        }
        // MOVE(10, 20) AXIS(2) pushes 10, 20 and 2, then OP_MOVE with kind 0, count 2 and axis
        // flag 1. MOVEABS gives kind 1 and VMOVE kind 2.
        if (n == "MOVE" || n == "MOVEABS" || n == "VMOVE") {
            if (t.args.empty()) {
                Throw(kErrArgCount, s.line, n);
            }
            for (const auto& a : t.args) {
                Expression(*a);
            }
            Axis(s);
            W(OP_MOVE);
            W(n == "MOVE" ? 0 : n == "MOVEABS" ? 1 : 2);
            W(static_cast<int32_t>(t.args.size()));
            W(s.axis ? 1 : 0);
            return;
        }
        if (n == "CANCEL" || n == "RAPIDSTOP") {
            if (!t.args.empty()) {
                Throw(kErrArgCount, s.line, n);
            }
            if (n == "RAPIDSTOP") {
                W(OP_RAPIDSTOP);
                return;
            }
            Axis(s);
            W(OP_CANCEL);
            W(s.axis ? 1 : 0);
            return;
        }
        // Commands below this point take no AXIS.
        if (s.axis) {
            Throw(kErrUnexpectedToken, s.line, "AXIS");
        }
        if (n == "BASE") {
            Index(t);
            W(OP_BASE);
            return;
        }
        // OP(n, v) and INVERT_IN(n, v) push both arguments and become a two-value register write.
        if (n == "OP" || n == "INVERT_IN") {
            if (t.args.size() != 2) {
                Throw(kErrArgCount, s.line, n);
            }
            Expression(*t.args[0]);
            Expression(*t.args[1]);
            W(OP_REGWRITE);
            W(static_cast<int32_t>(n == "OP" ? Register::Op : Register::InvertIn));
            return;
        }
        Throw(IsSystemName(n) ? kErrUnknownStatement : kErrUnknownName, s.line, n);
    }

    // PRINT "A", X gives PRINTS, PRINTTAB, then X's code, PRINTN and PRINTNL. A trailing ',' or
    // ';' leaves out the newline. An empty literal prints nothing but still applies its separator.
    void Print(const tvbasic::Stmt& s) {
        char last = 0;
        for (const auto& it : s.items) {
            if (it.expr) {
                Expression(*it.expr);
                W(OP_PRINTN);
            } else if (!it.text.empty()) {
                W(OP_PRINTS);
                W(sc_.String(it.text));
            }
            if (it.sep == ',') {
                W(OP_PRINTTAB);
            }
            last = it.sep;
        }
        if (last == 0) {
            W(OP_PRINTNL);
        }
    }

    // Each condition is followed by a JZ to the next test. Every branch that has a later block
    // (another ELSEIF, or the ELSE) ends with a JMP to the end, patched once the whole IF is
    // emitted. Each ELSEIF gets its own OP_STMT so stepping stops there.
    void If(const tvbasic::Stmt& s) {
        std::vector<int> ends;
        for (size_t i = 0; i < s.conds.size(); ++i) {
            if (i > 0) {
                BeginStmt(s.conds[i]->line);
            }
            Expression(*s.conds[i]);
            W(OP_JZ);
            int skip = JumpOperand();
            Block(s.blocks[i]);
            if (i + 1 < s.blocks.size()) {
                W(OP_JMP);
                ends.push_back(JumpOperand());
            }
            Patch(skip, Pc());
        }
        if (s.hasElse) {
            Block(s.blocks.back());
        }
        for (int p : ends) {
            Patch(p, Pc());
        }
    }

    // The start value is stored to the variable, and limit and step are evaluated once, in that
    // order, into two temps. FORPREP may jump straight past the loop. The NEXT line then runs
    // FORNEXT, which jumps back to the body; EXITs and FORPREP's exit land after it. A missing
    // STEP pushes 1.
    void For(const tvbasic::Stmt& s) {
        Target v = ScalarTarget(s.name, s.line, true);
        if (v.k == Target::AxisBase) {
            Throw(kErrNotAssignable, s.line, s.name);
        }
        int limit = AllocTemp();
        int step = AllocTemp();
        Expression(*s.value);
        StoreScalar(v);
        Expression(*s.value2);
        W(OP_STOREL);
        W(limit);
        if (s.value3) {
            Expression(*s.value3);
        } else {
            K(1);
        }
        W(OP_STOREL);
        W(step);
        bool local = v.k == Target::Local;
        W(local ? OP_FORPREPL : OP_FORPREPG);
        if (local) {
            W(v.slot);
        } else {
            R(v.ref, false);
        }
        W(limit);
        W(step);
        int exit = JumpOperand();
        int body = Pc();
        loops_.push_back(Loop{true, false, {}});
        Block(s.body);
        BeginStmt(s.endLine); // NEXT is a statement: steps and breakpoints stop there
        W(local ? OP_FORNEXTL : OP_FORNEXTG);
        if (local) {
            W(v.slot);
        } else {
            R(v.ref, false);
        }
        W(limit);
        W(step);
        int back = JumpOperand();
        Patch(back, body);
        Patch(exit, Pc());
        for (int p : loops_.back().exits) {
            Patch(p, Pc());
        }
        loops_.pop_back();
    }

    void While(const tvbasic::Stmt& s) {
        // Statement has just emitted this WHILE's OP_STMT, so Pc() - 1 is that word. Jumping back
        // to it re-runs the marker, and a step stops on the WHILE at every pass.
        int top = Pc() - 1; // the WHILE's own statement start
        Expression(*s.value);
        W(OP_JZ);
        int exit = JumpOperand();
        loops_.push_back(Loop{false, true, {}});
        Block(s.body);
        JumpTo(OP_JMP, top);
        Patch(exit, Pc());
        for (int p : loops_.back().exits) {
            Patch(p, Pc());
        }
        loops_.pop_back();
    }

    // top lies after the REPEAT's own OP_STMT, so that marker runs once. The UNTIL line gets a
    // marker and JZ loops back while the condition is zero.
    void Repeat(const tvbasic::Stmt& s) {
        int top = Pc();
        loops_.push_back(Loop{false, false, {}});
        Block(s.body);
        BeginStmt(s.endLine);
        Expression(*s.value);
        JumpTo(OP_JZ, top);
        for (int p : loops_.back().exits) {
            Patch(p, Pc());
        }
        loops_.pop_back();
    }

    // EXIT SUB returns 0, as END SUB does. Loop exits search from the innermost loop by kind, so
    // EXIT FOR inside a WHILE inside a FOR leaves both.
    void Exit(const tvbasic::Stmt& s) {
        if (s.name == "SUB") {
            if (!inSub) {
                Throw(kErrExitOutside, s.line, s.name);
            }
            K(0);
            W(OP_RET);
            return;
        }
        for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
            bool match = (s.name == "FOR" && it->isFor) || (s.name == "WHILE" && it->isWhile) ||
                         (s.name == "REPEAT" && !it->isFor && !it->isWhile);
            if (match) {
                W(OP_JMP);
                it->exits.push_back(JumpOperand());
                return;
            }
        }
        Throw(kErrExitOutside, s.line, s.name);
    }

    // The label must belong to the same body (main code or this SUB). The jump operand is filled
    // in later through labelFixups.
    void GotoLike(const tvbasic::Stmt& s) {
        int labelSub = -2;
        int idx = findLabel ? findLabel(s.name, s.line, labelSub) : -1;
        if (idx < 0) {
            Throw(kErrUnknownLabel, s.line, s.name);
        }
        if (labelSub != subIndex) {
            Throw(kErrGotoOutOfScope, s.line, s.name);
        }
        W(s.kind == tvbasic::Stmt::Goto ? OP_JMP : OP_GOSUB);
        labelFixups.emplace_back(JumpOperand(), idx);
    }

    // Declarations, SUBs and labels emit no OP_STMT; every other statement starts with one.
    void Statement(const tvbasic::Stmt& s) {
        using S = tvbasic::Stmt;
        switch (s.kind) {
        case S::Dim:
            if (inSub) {
                for (const auto& d : s.decls) {
                    (void)d; // file-level declarations were made by the first pass
                }
            }
            return;
        case S::Const:
        case S::Constant:
            return;
        case S::Sub:
            return; // generated separately
        case S::Label:
            // An unnamed label records nothing; a named one records the current pc.
            if (s.name.empty()) {
                return;
            }
            {
                int sub = -2;
                int idx = findLabel ? findLabel(s.name, s.line, sub) : -1;
                if (idx >= 0) {
                    labelPos[idx] = Pc();
                }
            }
            return;
        // Each name is visible only from its LOCAL onward. It must not repeat a frame name
        // (parameters included) or a system name. LOCAL a(3) takes three consecutive slots after
        // any earlier ones. The size must be a whole constant from 1 to kMaxLocalSlots.
        case S::Local:
            if (!inSub) {
                Throw(kErrLocalOutsideSub, s.line);
            }
            for (const auto& d : s.decls) {
                if (locals.count(d.name) || IsSystemName(d.name)) {
                    Throw(locals.count(d.name) ? kErrDuplicateName : kErrReservedName, d.line,
                          d.name);
                }
                int size = 0;
                if (d.size) {
                    double v = EvalConst(*d.size, [this](const std::string& n, double& out) {
                        Found f = Lookup(n);
                        if (f.k == Found::Const) {
                            out = f.value;
                            return true;
                        }
                        return false;
                    });
                    if (!(v >= 1 && v <= kMaxLocalSlots) || v != std::floor(v)) {
                        Throw(kErrBadArraySize, d.line, d.name);
                    }
                    size = static_cast<int>(v);
                }
                int slot = nextSlot;
                nextSlot += size == 0 ? 1 : size;
                maxSlot = std::max(maxSlot, nextSlot);
                if (maxSlot > kMaxLocalSlots) {
                    Throw(kErrTooManyLocals, d.line);
                }
                locals[d.name] = Local{slot, size};
                if (sub) {
                    if (size == 0) {
                        sub->localNames.push_back(d.name);
                        sub->localSlots.push_back(slot);
                    } else {
                        sub->localArrays.push_back({d.name, slot, size});
                    }
                }
            }
            return;
        default:
            break;
        }
        BeginStmt(s.line);
        switch (s.kind) {
        case S::Assign:
            Assign(s);
            break;
        case S::Call:
            CallStmt(s);
            break;
        case S::Print:
            Print(s);
            break;
        case S::If:
            If(s);
            break;
        case S::For:
            For(s);
            break;
        case S::While:
            While(s);
            break;
        case S::Repeat:
            Repeat(s);
            break;
        case S::Exit:
            Exit(s);
            break;
        case S::Goto:
        case S::Gosub:
            GotoLike(s);
            break;
        // With a value it is a SUB return (OP_RET), refused in main code; bare it is OP_RETURN.
        case S::Return:
            if (s.value) {
                if (!inSub) {
                    Throw(kErrReturnValueInMain, s.line);
                }
                Expression(*s.value);
                W(OP_RET);
            } else {
                W(OP_RETURN);
            }
            break;
        case S::Delay:
            Expression(*s.value);
            W(OP_DELAY);
            break;
        // WAITZ's operand points back to top, so the condition is evaluated again at each retry.
        case S::WaitUntil: {
            int top = Pc();
            Expression(*s.value);
            W(OP_WAITZ);
            W(0);
            Patch(Pc() - 1, top);
            break;
        }
        case S::WaitIdle:
            Axis(s);
            W(OP_WAITIDLE);
            W(s.axis ? 1 : 0);
            break;
        case S::End:
            W(OP_END);
            break;
        // The optional task number is pushed before OP_RUNFILE, and the last operand tells whether
        // it was given.
        case S::Run: {
            Ref r;
            if (!sc_.FileRef(s.name, r)) {
                Throw(kErrUnknownFile, s.line, s.name);
            }
            if (s.value2) {
                Expression(*s.value2);
            }
            W(OP_RUNFILE);
            R(r, false);
            W(s.value2 ? 1 : 0);
            break;
        }
        // The task number is pushed first. The target is a parameterless SUB (flag 1), a label
        // known to ProgramScope (flag 0), or a main-code label of this file. That last case gets a
        // CodeAddr reloc, whose symbol GenerateFile turns from a label index into a pc.
        case S::RunTask: {
            Expression(*s.value);
            W(OP_RUNLABEL);
            Found f = sc_.File(s.name);
            if (f.k == Found::Sub && f.nparams == 0) {
                W(1);
                R(f.ref, false);
            } else if (f.k == Found::Label) {
                W(0);
                R(f.ref, false);
            } else if (f.k == Found::None) {
                // a label of this file
                int labelSub = -2;
                int idx = findLabel ? findLabel(s.name, s.line, labelSub) : -1;
                if (idx < 0) {
                    Throw(kErrUnknownLabel, s.line, s.name);
                }
                if (labelSub != -1) {
                    Throw(kErrGotoOutOfScope, s.line, s.name);
                }
                W(0);
                relocs_->push_back(Reloc{Pc(), RelocKind::CodeAddr, idx});
                W(0);
            } else {
                Throw(kErrUnknownLabel, s.line, s.name);
            }
            break;
        }
        // STOPTASK 0, PAUSETASK 1, anything else 2.
        case S::TaskCmd:
            Expression(*s.value);
            W(OP_TASKCMD);
            W(s.name == "STOPTASK" ? 0 : s.name == "PAUSETASK" ? 1 : 2);
            break;
        default:
            Throw(kErrSyntax, s.line);
        }
    }

    Scope& sc_;
    std::vector<int32_t>& code_;
    std::vector<Reloc>* relocs_;
    std::vector<LineEntry>* lines_;
};

// ---------------------------------------------------------------------
// Scope of a file being compiled into a unit.

class UnitScope : public Scope {
public:
    UnitScope(Unit& u, FileDecls& f, const GlobalDecls& g) : u_(u), f_(f), g_(g) {}

    // Each distinct symbol string gets one index in u_.names; global, SUB and file relocations
    // carry these indices.
    int NameIndex(const std::string& n) {
        auto [it, added] = nameIndex_.try_emplace(n, static_cast<int>(u_.names.size()));
        if (added) {
            u_.names.push_back(n);
        }
        return it->second;
    }
    // Checked in order: vars, arrays, consts, SUBs. A non-global SUB's symbol is "@" file ":"
    // name, so same-named SUBs of different files stay apart, while a GLOBAL SUB uses its plain
    // name.
    Found File(const std::string& n) override {
        Found f;
        if (auto it = f_.vars.find(n); it != f_.vars.end()) {
            f.k = Found::Var;
            f.ref = Ref{false, RelocKind::FileVar, it->second};
        } else if (auto it = f_.arrays.find(n); it != f_.arrays.end()) {
            f.k = Found::Array;
            f.ref = Ref{false, RelocKind::FileArray, it->second};
        } else if (auto it = f_.consts.find(n); it != f_.consts.end()) {
            f.k = Found::Const;
            f.value = it->second;
        } else if (auto it = f_.subs.find(n); it != f_.subs.end()) {
            const SubInfo& s = u_.subs[it->second];
            f.k = Found::Sub;
            f.nparams = s.nparams;
            f.ref = Ref{false, RelocKind::Sub,
                        NameIndex(s.global ? s.name : "@" + u_.fileName + ":" + s.name)};
        }
        return f;
    }
    Found Global(const std::string& n) override {
        Found f;
        if (g_.vars.count(n)) {
            f.k = Found::Var;
            f.ref = Ref{false, RelocKind::GlobalVar, NameIndex(n)};
        } else if (auto it = g_.arrays.find(n); it != g_.arrays.end()) {
            f.k = Found::Array;
            f.ref = Ref{false, RelocKind::GlobalArray, NameIndex(n)};
        } else if (auto it = g_.consts.find(n); it != g_.consts.end()) {
            f.k = Found::Const;
            f.value = it->second;
        } else if (auto it = g_.subs.find(n); it != g_.subs.end()) {
            f.k = Found::Sub;
            f.nparams = it->second;
            f.ref = Ref{false, RelocKind::Sub, NameIndex(n)};
        }
        return f;
    }
    // Indices follow u_.fileVars: with five file variables, the new one is 4... rather index 5.
    // Adding it to f_.vars also lets GenerateFile resolve earlier deferred reads of the name.
    bool NewVar(const std::string& n, Ref& out) override {
        int idx = static_cast<int>(u_.fileVars.size());
        f_.vars[n] = idx;
        u_.fileVars.push_back(n);
        out = Ref{false, RelocKind::FileVar, idx};
        return true;
    }
    // The "#" prefix keeps file symbols apart from other names in the same table. It always
    // succeeds here.
    bool FileRef(const std::string& name, Ref& out) override {
        out = Ref{false, RelocKind::File, NameIndex("#" + FileKey(name))};
        return true;
    }
    // Nothing is shared: printing the same literal twice adds two entries.
    int String(const std::string& s) override {
        u_.strings.push_back(s);
        return static_cast<int>(u_.strings.size() - 1);
    }

private:
    Unit& u_;
    FileDecls& f_;
    const GlobalDecls& g_;
    std::unordered_map<std::string, int> nameIndex_; // u_.names by name
};

} // namespace

// Expects unit.subs to hold one entry per SUB statement in declaration order, and unit.labels and
// file.labels to be filled already; subs and labels are indexed by position.
bool GenerateFile(const FileAst& ast, Unit& unit, FileDecls& file, const GlobalDecls& globals,
                  GenError& error) {
    UnitScope scope(unit, file, globals);
    std::vector<std::pair<int, std::string>> unknown;
    try {
        std::vector<int> labelPos(unit.labels.size(), -1);
        std::vector<std::pair<int, int>> fixups;
        std::vector<Gen*> gens;
        // The line argument is not used; sub is set from the label's owning body.
        auto findLabel = [&](const std::string& n, int, int& sub) {
            auto it = file.labels.find(n);
            if (it == file.labels.end()) {
                return -1;
            }
            sub = unit.labels[it->second].sub;
            return it->second;
        };
        // Shared by every Gen of the file, so a line's first flag is set once across main and all
        // SUBs.
        std::unordered_set<int> firstLines;
        // Main code.
        Gen main(scope, unit.code, &unit.relocs, &unit.lines);
        main.linesWithFirst = &firstLines;
        main.findLabel = findLabel;
        main.labelPos.assign(unit.labels.size(), -1);
        main.Block(ast.stmts);
        // OP_END after the main code means control never runs into the SUB code emitted after it.
        main.EmitEnd(OP_END);
        unit.mainFrame = main.maxSlot;
        auto collect = [&](Gen& g) {
            for (size_t i = 0; i < g.labelPos.size(); ++i) {
                if (g.labelPos[i] >= 0) {
                    labelPos[i] = g.labelPos[i];
                }
            }
            for (auto& fx : g.labelFixups) {
                fixups.push_back(fx);
            }
            for (auto& u : g.unknownReads) {
                unknown.push_back(u);
            }
        };
        collect(main);
        // SUBs, in declaration order.
        int subIdx = 0;
        for (const auto& s : ast.stmts) {
            if (s->kind != Stmt::Sub) {
                continue;
            }
            SubInfo& info = unit.subs[subIdx];
            Gen g(scope, unit.code, &unit.relocs, &unit.lines);
            g.linesWithFirst = &firstLines;
            g.findLabel = findLabel;
            g.labelPos.assign(unit.labels.size(), -1);
            g.inSub = true;
            g.subIndex = subIdx;
            g.sub = &info;
            // Parameters take slots 0, 1, ... in order, so SUB f(a, b) puts a in 0 and b in 1.
            // They come first in localNames, which the GLOBAL SUB listing relies on.
            for (const auto& p : s->params) {
                if (IsSystemName(p)) {
                    throw Fail{kErrReservedName, s->line, p};
                }
                g.locals[p] = Gen::Local{g.nextSlot++, 0};
                info.localNames.push_back(p);
                info.localSlots.push_back(g.nextSlot - 1);
            }
            g.maxSlot = g.nextSlot;
            info.entry = g.Pc();
            g.Block(s->body);
            // END SUB returns 0.
            unit.lines.push_back(
                LineEntry{g.Pc(), s->endLine, g.linesWithFirst->insert(s->endLine).second ? 1 : 0});
            unit.code.push_back(OP_STMT);
            unit.code.push_back(OP_PUSHK);
            unit.code.push_back(0);
            unit.code.push_back(0);
            PutDouble(&unit.code[unit.code.size() - 2], 0.0);
            unit.code.push_back(OP_RET);
            info.frameSize = g.maxSlot;
            collect(g);
            ++subIdx;
        }
        for (auto& [pos, idx] : fixups) {
            if (labelPos[idx] < 0) {
                throw Fail{kErrUnknownLabel, 0, unit.labels[idx].name};
            }
            unit.code[pos] = labelPos[idx] - (pos + 1);
        }
        for (size_t i = 0; i < unit.labels.size(); ++i) {
            unit.labels[i].pc = labelPos[i];
        }
        // Turns each CodeAddr symbol from a label index into that label's pc.
        for (auto& r : unit.relocs) {
            if (r.kind == RelocKind::CodeAddr) {
                r.sym = labelPos[r.sym];
            }
        }
        // A deferred read whose name the file assigned anywhere, even after the read, becomes
        // PUSHG of that variable. Others keep OP_UNDECLARED.
        for (auto& [pos, name] : unknown) {
            if (auto it = file.vars.find(name); it != file.vars.end()) {
                unit.code[pos] = OP_PUSHG;
                unit.code[pos + 1] = 0;
                unit.relocs.push_back(Reloc{pos + 1, RelocKind::FileVar, it->second});
            }
        }
        // Global definitions text (the listing of a library).
        std::string defs;
        for (const auto& s : ast.stmts) {
            (void)s;
        }
        for (const auto& v : unit.globalVars) {
            defs += "GLOBAL " + v + "\n";
        }
        for (const auto& [n, sz] : unit.globalArrays) {
            defs += "GLOBAL " + n + "(" + std::to_string(sz) + ")\n";
        }
        for (const auto& [n, v] : unit.globalConsts) {
            char buf[64];
            // %.17g prints enough digits for the listing to give back the same double.
            snprintf(buf, sizeof buf, "%.17g", v);
            defs += "GLOBAL CONST " + n + " = " + buf + "\n";
        }
        for (const auto& s : unit.subs) {
            if (!s.global) {
                continue;
            }
            defs += "GLOBAL SUB " + s.name + "(";
            for (int i = 0; i < s.nparams; ++i) {
                defs += (i ? ", " : "") + s.localNames[i];
            }
            defs += ")\n";
        }
        unit.globalDefs = defs;
    } catch (const Fail& f) {
        error = {f.code, f.line, f.detail};
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------
// Commands against a linked program.

namespace {

// Resolves names against a linked program with absolute indices. File names come from ctx.file,
// which may name no file, and then only globals are found.
class ProgramScope : public Scope {
public:
    ProgramScope(const CommandContext& c, std::vector<std::string>& strings)
        : c_(c), strings_(strings) {}
    // An array carries its size as the second operand word and a SUB its parameter count as
    // nparams.
    static Found FromSym(const Sym& s) {
        Found f;
        switch (s.kind) {
        case Sym::Var:
            f.k = Found::Var;
            f.ref = Ref{true, RelocKind::FileVar, s.index};
            break;
        case Sym::Array:
            f.k = Found::Array;
            f.ref = Ref{true, RelocKind::FileArray, s.index, s.size};
            break;
        case Sym::Const:
            f.k = Found::Const;
            f.value = s.value;
            break;
        case Sym::Sub:
            f.k = Found::Sub;
            f.ref = Ref{true, RelocKind::Sub, s.index};
            f.nparams = s.size;
            break;
        case Sym::Label:
            f.k = Found::Label;
            f.ref = Ref{true, RelocKind::CodeAddr, s.index};
            break;
        }
        return f;
    }
    Found File(const std::string& n) override {
        if (c_.file >= 0 && c_.file < static_cast<int>(c_.program->files.size())) {
            const auto& names = c_.program->files[c_.file].names;
            if (auto it = names.find(n); it != names.end()) {
                return FromSym(it->second);
            }
        }
        return {};
    }
    Found Global(const std::string& n) override {
        if (auto it = c_.program->globals.find(n); it != c_.program->globals.end()) {
            return FromSym(it->second);
        }
        return {};
    }
    // Commands cannot create variables, so assigning an unknown name fails with kErrUnknownName.
    bool NewVar(const std::string&, Ref&) override { return false; }
    // Compares FileKeys against each linked file; the first match gives the file index.
    bool FileRef(const std::string& name, Ref& out) override {
        std::string key = FileKey(name);
        for (size_t i = 0; i < c_.program->files.size(); ++i) {
            if (FileKey(c_.program->files[i].name) == key) {
                out = Ref{true, RelocKind::File, static_cast<int32_t>(i)};
                return true;
            }
        }
        return false;
    }
    int String(const std::string& s) override {
        strings_.push_back(s);
        return static_cast<int>(strings_.size() - 1);
    }

private:
    const CommandContext& c_;
    std::vector<std::string>& strings_;
};

// The names of the SUB whose frame a command or condition borrows.
void SeeSubLocals(Gen& g, const CommandContext& ctx) {
    if (ctx.program && ctx.sub >= 0 && ctx.sub < static_cast<int>(ctx.program->subs.size())) {
        const SubInfo& si = ctx.program->subs[ctx.sub];
        for (size_t i = 0; i < si.localNames.size(); ++i) {
            g.locals[si.localNames[i]] = Gen::Local{si.localSlots[i], 0};
        }
        for (const auto& a : si.localArrays) {
            g.locals[a.name] = Gen::Local{a.slot, a.size};
        }
        g.nextSlot = g.maxSlot = si.frameSize;
        g.inSub = false;
    }
}

} // namespace

// Declarations, labels and jumps are refused before any code is made. Then the statements are
// compiled, ended with OP_HALT, and checked for anything that needs more than the linked program
// already has.
bool GenerateCommand(const FileAst& ast, const CommandContext& ctx, std::vector<int32_t>& code,
                     std::vector<std::string>& strings, GenError& error) {
    ProgramScope scope(ctx, strings);
    std::vector<Reloc> relocs;
    try {
        for (const auto& s : ast.stmts) {
            if (s->kind == Stmt::Sub || s->kind == Stmt::Dim || s->kind == Stmt::Const ||
                s->kind == Stmt::Constant || s->kind == Stmt::Local || s->kind == Stmt::Label ||
                s->kind == Stmt::Goto || s->kind == Stmt::Gosub) {
                throw Fail{kErrUnknownStatement, 0, "not allowed in a command"};
            }
        }
        Gen g(scope, code, &relocs, nullptr);
        SeeSubLocals(g, ctx);
        g.findLabel = [&](const std::string& n, int, int& sub) {
            sub = -1;
            // The current file is whatever the last FILE_PORT said: it may name no file.
            if (ctx.file >= 0 && ctx.file < static_cast<int>(ctx.program->files.size())) {
                const auto& names = ctx.program->files[ctx.file].names;
                auto it = names.find(n);
                if (it != names.end() && it->second.kind == Sym::Label) {
                    return 0;
                }
            }
            return -1;
        };
        g.Block(ast.stmts);
        code.push_back(OP_HALT);
        // Without implicit variables, any undeclared read is an error naming the first one.
        if (!g.unknownReads.empty()) {
            throw Fail{kErrUnknownWord, 0, g.unknownReads.front().second};
        }
        // Every ProgramScope reference is absolute, so a relocation here comes only from a label
        // of this file for RUNTASK.
        if (!relocs.empty()) {
            throw Fail{kErrUnknownStatement, 0, "not allowed in a command"};
        }
        // FOR needs two temps beyond the borrowed frame. In main context the limit is 0, so any
        // FOR, which reaches maxSlot 2, is refused.
        if (g.maxSlot > (ctx.sub >= 0 ? ctx.program->subs[ctx.sub].frameSize : 0)) {
            throw Fail{kErrUnknownStatement, 0, "FOR not allowed in a command"};
        }
    } catch (const Fail& f) {
        error = {f.code, f.line, f.detail};
        return false;
    }
    return true;
}

// The code ends in condition-only instructions that return into the task that hit the breakpoint.
bool GenerateCondition(const Expr& expr, const CommandContext& ctx, std::vector<int32_t>& code,
                       std::vector<std::string>& strings, GenError& error) {
    ProgramScope scope(ctx, strings);
    std::vector<Reloc> relocs;
    try {
        Gen g(scope, code, &relocs, nullptr);
        SeeSubLocals(g, ctx);
        // An AND or an OR of comparisons becomes a row of guards, each
        // compiled alone.
        const bool isOr = expr.kind == Expr::Binary && expr.name == "OR";
        const char* joiner = isOr ? "OR" : "AND";
        std::vector<const Expr*> conjuncts;
        const Expr* x = &expr;
        for (; x->kind == Expr::Binary && x->name == joiner; x = x->args[0].get()) {
            conjuncts.push_back(x->args[1].get());
        }
        conjuncts.push_back(x);
        std::reverse(conjuncts.begin(), conjuncts.end());
        auto isComparison = [](const Expr* e) {
            static const char* const kComparisons[] = {"=", "<>", "<", ">", "<=", ">="};
            return e->kind == Expr::Binary &&
                   std::find(std::begin(kComparisons), std::end(kComparisons), e->name) !=
                       std::end(kComparisons);
        };
        // Each comparison is compiled at the end of code, copied out and rewound, so
        // GuardedCondition receives separate pieces to join.
        if (std::all_of(conjuncts.begin(), conjuncts.end(), isComparison)) {
            const auto start = static_cast<std::ptrdiff_t>(code.size());
            std::vector<std::vector<int32_t>> comparisons;
            for (const Expr* c : conjuncts) {
                g.Expression(*c);
                comparisons.emplace_back(code.begin() + start, code.end());
                code.resize(static_cast<size_t>(start));
            }
            auto guarded = GuardedCondition(comparisons, isOr ? Joined::Or : Joined::And);
            code.insert(code.end(), guarded.begin(), guarded.end());
        } else {
            // Any other expression is evaluated whole and handed to OP_CONDEND.
            g.Expression(expr);
            code.push_back(OP_CONDEND);
        }
        if (!g.unknownReads.empty()) {
            throw Fail{kErrUnknownWord, 0, g.unknownReads.front().second};
        }
        // A SUB could wait, loop or change variables: a condition only reads.
        if (g.calls || !relocs.empty()) {
            throw Fail{kErrUnknownStatement, 0, "SUB calls not allowed in a condition"};
        }
    } catch (const Fail& f) {
        error = {f.code, f.line, f.detail};
        return false;
    }
    return true;
}

} // namespace tvbasic
