#pragma once
// Syntax tree of one TvBasic file, produced by the parser and consumed by
// the code generator.

#include <memory>
#include <string>
#include <vector>

namespace tvbasic {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum Kind { Number, Name, Unary, Binary } kind;
    int line = 0;
    double number = 0;
    std::string name;          // Name; operator text for Unary/Binary
    bool hasParens = false;    // Name(args)
    std::vector<ExprPtr> args; // Name args; Unary: [0]; Binary: [0], [1]

    Expr() = default;
    Expr(const Expr&) = delete;
    Expr& operator=(const Expr&) = delete;
    ~Expr();
};

// A chain a+b+c+... is as deep as it is long, all down the first operands: those are unlinked
// one node at a time instead of by recursion. Other operands nest only as deep as the parser's
// nesting limit lets them.
inline Expr::~Expr() {
    while (!args.empty() && args[0] && !args[0]->args.empty()) {
        ExprPtr first = std::move(args[0]);
        args[0] = std::move(first->args[0]);
    }
}

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct PrintItem {
    ExprPtr expr;     // null for a string literal
    std::string text; // the literal
    char sep = 0;     // ',' ';' or 0 after the item
};

struct DeclItem {
    std::string name;
    ExprPtr size; // null for a plain variable
    int line = 0;
};

struct Stmt {
    enum Kind {
        Assign, // target = value
        Call,   // target (a Name expr) as a statement, optional axis
        Print,
        If, // conds/blocks, elseBlock
        For,
        While,
        Repeat,
        Exit, // name: FOR, WHILE, SUB
        Goto,
        Gosub,
        Return, // value optional
        Label,
        Dim, // file (or global) variables: items
        Local,
        Const,    // name, value; global flag
        Constant, // CONSTANT "NAME", value
        Sub,      // name, params, global flag, body
        Delay,
        WaitUntil,
        WaitIdle, // axis optional
        End,
        Run,     // RUN "file" [, task]
        RunTask, // RUNTASK task, label
        TaskCmd, // STOPTASK / PAUSETASK / RESUMETASK (name), value
    } kind;
    int line = 0;
    int endLine = 0;  // line of the block's closing word
    std::string name; // label, loop variable, SUB name, command word, EXIT kind, file
    bool global = false;
    bool gsub = false;
    ExprPtr target; // Assign / Call
    ExprPtr value;  // Assign value, conditions, DELAY, RETURN, task numbers...
    ExprPtr value2; // FOR limit, RUN task
    ExprPtr value3; // FOR step
    ExprPtr axis;   // trailing AXIS(n)
    std::vector<PrintItem> items;
    std::vector<DeclItem> decls;
    std::vector<std::string> params;
    std::vector<ExprPtr> conds; // IF / ELSEIF conditions
    std::vector<Block> blocks;  // IF branches (one per cond), then ELSE as the last when present
    bool hasElse = false;
    Block body; // FOR / WHILE / REPEAT / SUB
};

struct FileAst {
    Block stmts;
};

} // namespace tvbasic
