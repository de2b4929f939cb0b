/*
 * Parses the token list from Tokenize by recursive descent into a tree of statements (FileAst) or
 * into a single expression. Every syntax error goes through Fail, which throws a Failure carrying
 * code, line and detail. Run catches it and copies it into a ParseError, so parsing stops at the
 * first error. Operator precedence comes from the chain OrLevel, AndLevel, Compare, Sum, Product,
 * Unary, Power, Primary, and constant operands are folded as each node is built. ParseBlock reads
 * a body up to its closing word, which the statement that opened the block then checks and
 * consumes, and DepthGuard bounds how deep the recursion may go.
 */
#include "Parser.h"

#include <functional>
#include <set>

#include "SystemNames.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Keywords.h"

namespace tvbasic {

namespace {

// Thrown by Fail and caught only in Run, which turns it into a ParseError.
struct Failure {
    int code;
    int line;
    std::string detail;
};

class Parser {
public:
    // Holds a reference to the tokens, so the vector must outlive the parser; Run keeps it alive
    // for the whole parse. headersOnly makes SubDecl stop after the parameter list.
    Parser(std::vector<Token>& toks, bool headersOnly) : t_(toks), headersOnly_(headersOnly) {}

    void File(FileAst& out) {
        ParseBlock(out.stmts, {}, true);
        if (Peek().kind != Tok::End) {
            Fail(kErrBlockMismatch, Peek());
        }
    }

    // Parses one expression for ParseExpression. Tokenize always ends with Newline and then End,
    // so trailing separators are skipped before End is demanded; any other leftover token fails.
    ExprPtr LoneExpression() {
        auto e = Expression();
        SkipNewlines();
        if (Peek().kind != Tok::End) {
            Fail(kErrUnexpectedToken, Peek());
        }
        return e;
    }

private:
    // Positions past the end yield the last token, which Tokenize always makes End, so lookahead
    // never reads out of range.
    const Token& Peek(size_t k = 0) const {
        size_t i = pos_ + k;
        return i < t_.size() ? t_[i] : t_.back();
    }
    // Never moves past the last token, so calling Next at the end keeps returning End. The
    // returned reference points into t_, which is never resized while parsing.
    const Token& Next() {
        const Token& tk = Peek();
        if (pos_ < t_.size() - 1) {
            ++pos_;
        }
        return tk;
    }
    // Without a detail, the message names the token that was found: its text, or end of line or
    // end of text for tokens that have none.
    [[noreturn]] void Fail(int code, const Token& at, std::string detail = {}) {
        if (detail.empty()) {
            detail = at.kind == Tok::Newline ? "end of line"
                     : at.kind == Tok::End   ? "end of text"
                                             : at.text;
        }
        throw Failure{code, at.line, detail};
    }
    // The words and operators asked for are literals: their lengths are known here.
    bool IsOp(std::string_view op, size_t k = 0) const {
        const Token& t = Peek(k);
        return t.kind == Tok::Op && std::string_view(t.text) == op;
    }
    bool IsWord(std::string_view w, size_t k = 0) const {
        const Token& t = Peek(k);
        return t.kind == Tok::Name && std::string_view(t.text) == w;
    }
    // For ")" the detail is the token standing there instead; for other operators it is the
    // operator expected. Fail never returns, so only one of the two calls runs.
    void ExpectOp(const char* op) {
        if (!IsOp(op)) {
            // A missing ")" names itself: its message shows what stands there instead.
            if (std::string_view(op) == ")")
                Fail(kErrMissingParen, Peek());
            Fail(kErrExpected, Peek(), op);
        }
        Next();
    }
    void ExpectWord(const char* w) {
        if (!IsWord(w)) {
            Fail(kErrExpected, Peek(), w);
        }
        Next();
    }
    // Reserved words are refused with their own code, so a word such as IF cannot be used as a
    // variable, parameter or jump target.
    std::string ExpectName() {
        if (Peek().kind != Tok::Name) {
            Fail(kErrExpected, Peek(), "name");
        }
        if (IsReservedWord(Peek().text)) {
            Fail(kErrReservedName, Peek());
        }
        return Next().text;
    }
    // ELSE counts as an end so that the THEN part of a one-line IF stops in front of it.
    bool AtStatementEnd() const {
        Tok k = Peek().kind;
        return k == Tok::Newline || k == Tok::Colon || k == Tok::End || IsWord("ELSE");
    }
    // Colons are skipped too, so empty statements such as :: are allowed.
    void SkipNewlines() {
        while (Peek().kind == Tok::Newline || Peek().kind == Tok::Colon) {
            Next();
        }
    }

    // --- expressions ---
    ExprPtr Make(Expr::Kind k, int line) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->line = line;
        return e;
    }
    // When both operands are numbers, the left node is reused for the result and keeps its line: 2
    // + 3 becomes one Number node 5. If gen::ApplyBinary throws gen::Fail, an ordinary Binary node
    // is built instead.
    ExprPtr Binary(const std::string& op, ExprPtr l, ExprPtr r) {
        // Constants fold as the tree is built, so that each node is looked at once.
        if (l->kind == Expr::Number && r->kind == Expr::Number) {
            try {
                l->number = gen::ApplyBinary(op, l->number, r->number, l->line);
                return l;
            } catch (const gen::Fail&) {
                // no value (division by zero): left to run time
            }
        }
        auto e = Make(Expr::Binary, l->line);
        e->name = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }
    ExprPtr Expression() { return OrLevel(); }
    // This is the lowest level: OR, its alias | and XOR, applied left to right. The alias is
    // stored as "OR", so later stages see only one spelling.
    ExprPtr OrLevel() {
        auto l = AndLevel();
        for (;;) {
            if (IsWord("OR") || IsOp("|")) {
                Next();
                l = Binary("OR", std::move(l), AndLevel());
            } else if (IsWord("XOR")) {
                Next();
                l = Binary("XOR", std::move(l), AndLevel());
            } else {
                return l;
            }
        }
    }
    // AND and its alias & bind tighter than OR, so A OR B AND C is A OR (B AND C).
    ExprPtr AndLevel() {
        auto l = Compare();
        while (IsWord("AND") || IsOp("&")) {
            Next();
            l = Binary("AND", std::move(l), Compare());
        }
        return l;
    }
    // Comparisons chain left to right, so A < B < C compares the result of A < B with C.
    ExprPtr Compare() {
        auto l = Sum();
        for (;;) {
            const Token& tk = Peek();
            if (tk.kind == Tok::Op && (tk.text == "=" || tk.text == "<>" || tk.text == "<" ||
                                       tk.text == ">" || tk.text == "<=" || tk.text == ">=")) {
                std::string op = Next().text;
                l = Binary(op, std::move(l), Sum());
            } else {
                return l;
            }
        }
    }
    ExprPtr Sum() {
        auto l = Product();
        while (IsOp("+") || IsOp("-")) {
            std::string op = Next().text;
            l = Binary(op, std::move(l), Product());
        }
        return l;
    }
    ExprPtr Product() {
        auto l = Unary();
        for (;;) {
            if (IsOp("*") || IsOp("/") || IsOp("\\")) {
                std::string op = Next().text;
                l = Binary(op, std::move(l), Unary());
            } else if (IsWord("MOD") || IsOp("%")) {
                Next();
                l = Binary("MOD", std::move(l), Unary());
            } else {
                return l;
            }
        }
    }
    // Counts nesting over Unary, Statement and ParseBlock together and fails beyond kMaxNesting.
    // The destructor lowers the count as each level returns. Deep parentheses are bounded as well,
    // since each ( passes through Unary again.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxNesting) {
                p_.Fail(kErrSyntax, p_.Peek(), "nested too deeply");
            }
        }
        ~DepthGuard() { --p_.depth_; }
        Parser& p_;
    };
    // Prefix -, + and NOT bind looser than ^: for -2^2, 2^2 is parsed and folded to 4 first and
    // then negated to -4. A unary + is dropped, and a sign or NOT on a number is folded with
    // gen::ApplyUnary. Any Name token taken here is NOT, so the kind decides the spelling.
    ExprPtr Unary() {
        DepthGuard guard(*this);
        if (IsOp("-") || IsWord("NOT") || IsOp("+")) {
            const Token& tk = Next();
            std::string op = tk.kind == Tok::Name ? "NOT" : tk.text;
            int line = tk.line;
            auto inner = Unary();
            if (op == "+") {
                return inner;
            }
            if (inner->kind == Expr::Number) {
                inner->number = gen::ApplyUnary(op, inner->number);
                return inner;
            }
            auto e = Make(Expr::Unary, line);
            e->name = op;
            e->args.push_back(std::move(inner));
            return e;
        }
        return Power();
    }
    // ^ chains left to right, so 2^3^2 is (2^3)^2. A sign or NOT after ^ goes through Unary, so
    // 2^-3^2 parses as 2^(-(3^2)).
    ExprPtr Power() {
        auto l = Primary();
        while (IsOp("^")) {
            Next();
            ExprPtr r;
            if (IsOp("-") || IsOp("+") || IsWord("NOT")) {
                r = Unary();
            } else {
                r = Primary();
            }
            l = Binary("^", std::move(l), std::move(r));
        }
        return l;
    }
    // Parentheses add no node of their own. A name may be followed by an argument list, possibly
    // empty, and hasParens tells F() from F. A string literal is not an expression, so it fails
    // here with kErrUnexpectedToken; any other token fails with kErrSyntax.
    ExprPtr Primary() {
        const Token& tk = Peek();
        if (tk.kind == Tok::Number) {
            auto e = Make(Expr::Number, tk.line);
            e->number = tk.number;
            Next();
            return e;
        }
        if (IsOp("(")) {
            Next();
            auto e = Expression();
            ExpectOp(")");
            return e;
        }
        if (tk.kind == Tok::Name) {
            if (IsReservedWord(tk.text)) {
                Fail(kErrUnexpectedToken, tk);
            }
            auto e = Make(Expr::Name, tk.line);
            e->name = Next().text;
            if (IsOp("(")) {
                Next();
                e->hasParens = true;
                if (!IsOp(")")) {
                    for (;;) {
                        e->args.push_back(Expression());
                        if (IsOp(",")) {
                            Next();
                            continue;
                        }
                        break;
                    }
                }
                ExpectOp(")");
            }
            return e;
        }
        Fail(tk.kind == Tok::String ? kErrUnexpectedToken : kErrSyntax, tk);
    }

    // --- statements ---
    StmtPtr NewStmt(Stmt::Kind k, int line) {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->line = line;
        return s;
    }

    // Is the next statement word one of the terminators?
    bool AtTerminator(const std::vector<const char*>& terms) const {
        if (Peek().kind != Tok::Name) {
            return false;
        }
        // END IF and END SUB are two tokens, so they are matched on the current and the next
        // token; every other entry is compared with the current name only.
        for (const char* w : terms) {
            std::string_view sw(w);
            if (sw == "END IF") {
                if (IsWord("END") && IsWord("IF", 1)) {
                    return true;
                }
            } else if (sw == "END SUB") {
                if (IsWord("END") && IsWord("SUB", 1)) {
                    return true;
                }
            } else if (Peek().text == w) {
                return true;
            }
        }
        return false;
    }

    // Reads statements into out until End or one of terms. Terminators are tested before the
    // closers list, so a block's own closing word ends it, while any other closing word fails as a
    // mismatch. The terminator is left for the caller to check and consume, and reaching End
    // inside a nested block lets that caller fail with kErrUnclosedBlock.
    void ParseBlock(Block& out, const std::vector<const char*>& terms, bool topLevel) {
        DepthGuard guard(*this);
        for (;;) {
            SkipNewlines();
            if (Peek().kind == Tok::End) {
                return;
            }
            if (AtTerminator(terms)) {
                return;
            }
            // A closing word that belongs to no open block.
            static const std::vector<const char*> closers = {
                "NEXT", "WEND", "UNTIL", "ELSE", "ELSEIF", "ENDIF", "END IF", "END SUB"};
            if (AtTerminator(closers)) {
                Fail(kErrBlockMismatch, Peek());
            }
            // A label at the start of a line.
            if (Peek().kind == Tok::Name && Peek(1).kind == Tok::Colon &&
                (pos_ == 0 || t_[pos_ - 1].kind == Tok::Newline) && !IsReservedWord(Peek().text)) {
                // Only the first token of the text or of a line can start a label; after a colon
                // the same tokens parse as a call. Both the name and its colon are consumed.
                auto s = NewStmt(Stmt::Label, Peek().line);
                s->name = Next().text;
                Next();
                out.push_back(std::move(s));
                continue;
            }
            Statement(out, topLevel);
            // Each statement must stop at a line end, colon, End or ELSE; in A = 1 2 the value is
            // 1, and parsing fails at the 2.
            if (!AtStatementEnd()) {
                Fail(kErrUnexpectedToken, Peek());
            }
        }
    }

    // Statements after THEN / ELSE of a one-line IF, up to ELSE or the line end.
    void InlineStatements(Block& out) {
        // A colon directly before the line end, End or ELSE ends the list, so IF X THEN A = 1:
        // ELSE B = 2 is accepted. The newline itself is not consumed.
        for (;;) {
            Statement(out, false);
            if (Peek().kind == Tok::Colon) {
                Next();
                if (Peek().kind == Tok::Newline || Peek().kind == Tok::End || IsWord("ELSE")) {
                    return;
                }
                continue;
            }
            if (!AtStatementEnd()) {
                Fail(kErrUnexpectedToken, Peek());
            }
            return;
        }
    }

    // AXIS counts only when ( follows it; otherwise nothing is consumed and nullptr means no axis.
    ExprPtr OptionalAxis() {
        if (IsWord("AXIS") && IsOp("(", 1)) {
            Next();
            Next();
            auto e = Expression();
            ExpectOp(")");
            return e;
        }
        return nullptr;
    }

    // Parses NAME or NAME(size) items separated by commas, each carrying the line of its name.
    void DeclList(Stmt& s) {
        for (;;) {
            DeclItem d;
            d.line = Peek().line;
            d.name = ExpectName();
            if (IsOp("(")) {
                Next();
                d.size = Expression();
                ExpectOp(")");
            }
            s.decls.push_back(std::move(d));
            if (IsOp(",")) {
                Next();
                continue;
            }
            return;
        }
    }

    // Parses the name and the optional parameter list, then the body up to END SUB unless
    // headersOnly is set. A line end before ) fails as a missing parenthesis. GSUB parameters must
    // be one character long: GSUB G(A, B) passes, GSUB G(AB) fails.
    void SubDecl(Stmt& s) {
        s.name = ExpectName();
        if (IsOp("(")) {
            Next();
            if (!IsOp(")")) {
                for (;;) {
                    if (Peek().kind == Tok::Newline || Peek().kind == Tok::End) {
                        Fail(kErrMissingParen, Peek());
                    }
                    const Token& p = Peek();
                    std::string name = ExpectName();
                    if (s.gsub && name.size() > 1) {
                        Fail(kErrGsubParamName, p, name);
                    }
                    s.params.push_back(name);
                    if (IsOp(",")) {
                        Next();
                        continue;
                    }
                    break;
                }
            }
            ExpectOp(")");
        }
        if (headersOnly_) {
            return;
        }
        ParseBlock(s.body, {"END SUB"}, false);
        if (!AtTerminator({"END SUB"})) {
            Fail(kErrUnclosedBlock, Peek(), "SUB " + s.name);
        }
        // endLine is the line of END; the two Next calls consume END and SUB.
        s.endLine = Peek().line;
        Next();
        Next();
    }

    // Dispatches on the first word. ? is shorthand for PRINT, and any other statement must start
    // with a name. Block statements parse their body with ParseBlock and then require and consume
    // their closing word.
    void Statement(Block& out, bool topLevel) {
        DepthGuard guard(*this);
        const Token& tk = Peek();
        int line = tk.line;
        if (IsOp("?")) {
            Next();
            out.push_back(PrintStmt(line));
            return;
        }
        if (tk.kind != Tok::Name) {
            Fail(kErrBadStatementStart, tk);
        }
        const std::string_view w = tk.text; // the tokens stay put while the file is parsed
        if (w == "PRINT") {
            Next();
            out.push_back(PrintStmt(line));
        } else if (w == "IF") {
            Next();
            out.push_back(IfStmt(line));
        } else if (w == "FOR") {
            Next();
            auto s = NewStmt(Stmt::For, line);
            s->name = ExpectName();
            ExpectOp("=");
            s->value = Expression();
            ExpectWord("TO");
            s->value2 = Expression();
            if (IsWord("STEP")) {
                Next();
                s->value3 = Expression();
            }
            ParseBlock(s->body, {"NEXT"}, false);
            if (!IsWord("NEXT")) {
                Fail(kErrUnclosedBlock, Peek(), "FOR");
            }
            s->endLine = Peek().line;
            Next();
            // An optional loop variable after NEXT must match the FOR variable. A reserved word
            // there is left for the caller, so it is not read as the variable.
            if (Peek().kind == Tok::Name && !IsReservedWord(Peek().text)) {
                if (Peek().text != s->name) {
                    Fail(kErrBlockMismatch, Peek());
                }
                Next();
            }
            out.push_back(std::move(s));
        } else if (w == "WHILE") {
            Next();
            auto s = NewStmt(Stmt::While, line);
            s->value = Expression();
            ParseBlock(s->body, {"WEND"}, false);
            if (!IsWord("WEND")) {
                Fail(kErrUnclosedBlock, Peek(), "WHILE");
            }
            s->endLine = Peek().line;
            Next();
            out.push_back(std::move(s));
        } else if (w == "REPEAT") {
            Next();
            auto s = NewStmt(Stmt::Repeat, line);
            ParseBlock(s->body, {"UNTIL"}, false);
            if (!IsWord("UNTIL")) {
                Fail(kErrUnclosedBlock, Peek(), "REPEAT");
            }
            s->endLine = Peek().line;
            Next();
            // The loop condition follows UNTIL, after the body.
            s->value = Expression();
            out.push_back(std::move(s));
        } else if (w == "EXIT") {
            Next();
            auto s = NewStmt(Stmt::Exit, line);
            // REPEAT is accepted here too; the stored word tells which construct to leave.
            if (!(IsWord("FOR") || IsWord("WHILE") || IsWord("SUB") || IsWord("REPEAT"))) {
                Fail(kErrExpected, Peek(), "FOR, WHILE or SUB");
            }
            s->name = Next().text;
            out.push_back(std::move(s));
        } else if (w == "GOTO" || w == "GOSUB") {
            Next();
            auto s = NewStmt(w == "GOTO" ? Stmt::Goto : Stmt::Gosub, line);
            s->name = ExpectName();
            out.push_back(std::move(s));
        } else if (w == "RETURN") {
            Next();
            auto s = NewStmt(Stmt::Return, line);
            // The value is optional; a bare RETURN leaves it empty.
            if (!AtStatementEnd()) {
                s->value = Expression();
            }
            out.push_back(std::move(s));
        } else if (w == "DIM" || w == "LOCAL") {
            Next();
            auto s = NewStmt(w == "DIM" ? Stmt::Dim : Stmt::Local, line);
            DeclList(*s);
            out.push_back(std::move(s));
        } else if (w == "GLOBAL") {
            Next();
            if (IsWord("CONST")) {
                Next();
                out.push_back(ConstStmt(line, true));
            } else if (IsWord("SUB") || IsWord("GSUB")) {
                if (!topLevel) {
                    Fail(kErrNestedSub, Peek());
                }
                auto s = NewStmt(Stmt::Sub, line);
                s->gsub = Next().text == "GSUB";
                s->global = true;
                SubDecl(*s);
                out.push_back(std::move(s));
            } else {
                auto s = NewStmt(Stmt::Dim, line);
                s->global = true;
                DeclList(*s);
                out.push_back(std::move(s));
            }
        } else if (w == "CONST") {
            Next();
            out.push_back(ConstStmt(line, false));
        } else if (w == "CONSTANT") {
            Next();
            auto s = NewStmt(Stmt::Constant, line);
            if (Peek().kind != Tok::String) {
                Fail(kErrMissingToken, Peek(), "string");
            }
            s->name = Next().text;
            for (auto& ch : s->name) {
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
            if (s->name.empty() || s->name.size() > static_cast<size_t>(kMaxNameLength)) {
                Fail(kErrNameTooLong, Peek(), s->name);
            }
            if (!IsOp(",")) {
                Fail(kErrMissingToken, Peek(), ",");
            }
            Next();
            s->value = Expression();
            out.push_back(std::move(s));
        } else if (w == "SUB" || w == "GSUB") {
            if (!topLevel) {
                Fail(kErrNestedSub, tk);
            }
            Next();
            auto s = NewStmt(Stmt::Sub, line);
            s->gsub = w == "GSUB";
            SubDecl(*s);
            out.push_back(std::move(s));
        } else if (w == "DELAY") {
            Next();
            auto s = NewStmt(Stmt::Delay, line);
            s->value = Expression();
            out.push_back(std::move(s));
        } else if (w == "WAIT") {
            Next();
            if (IsWord("UNTIL")) {
                Next();
                auto s = NewStmt(Stmt::WaitUntil, line);
                s->value = Expression();
                out.push_back(std::move(s));
            } else if (IsWord("IDLE")) {
                Next();
                auto s = NewStmt(Stmt::WaitIdle, line);
                s->axis = OptionalAxis();
                out.push_back(std::move(s));
            } else {
                Fail(kErrExpected, Peek(), "UNTIL or IDLE");
            }
        } else if (w == "END") {
            Next();
            out.push_back(NewStmt(Stmt::End, line));
        } else if (w == "RUN") {
            // Takes a string file name, then an optional second expression after a comma, kept in
            // value2.
            Next();
            auto s = NewStmt(Stmt::Run, line);
            if (Peek().kind != Tok::String) {
                Fail(kErrMissingToken, Peek(), "file name");
            }
            s->name = Next().text;
            if (IsOp(",")) {
                Next();
                s->value2 = Expression();
            }
            out.push_back(std::move(s));
        } else if (w == "RUNTASK") {
            Next();
            auto s = NewStmt(Stmt::RunTask, line);
            s->value = Expression();
            if (!IsOp(",")) {
                Fail(kErrMissingToken, Peek(), ",");
            }
            Next();
            // The task body is a name; an empty () after it is allowed and discarded.
            s->name = ExpectName();
            if (IsOp("(")) { // RUNTASK 1, mysub()
                Next();
                ExpectOp(")");
            }
            out.push_back(std::move(s));
        } else if (w == "STOPTASK" || w == "PAUSETASK" || w == "RESUMETASK") {
            Next();
            auto s = NewStmt(Stmt::TaskCmd, line);
            // Copies the command word, so the statement records which of the three commands it is.
            s->name = w;
            s->value = Expression();
            out.push_back(std::move(s));
        } else if (IsReservedWord(tk.text)) {
            Fail(kErrUnknownStatement, tk);
        } else {
            // Assignment or call: NAME [(args)] [= expr] [AXIS(n)]
            auto target = Primary();
            // The target is read by Primary, not Expression, so an = that follows means assignment
            // rather than comparison: A(1) = 2 assigns, while A(1) alone is a call.
            if (IsOp("=")) {
                Next();
                auto s = NewStmt(Stmt::Assign, line);
                s->target = std::move(target);
                s->value = Expression();
                out.push_back(std::move(s));
            } else {
                auto s = NewStmt(Stmt::Call, line);
                s->target = std::move(target);
                s->axis = OptionalAxis();
                // BASE 1 / CANCEL written without parentheses take a bare argument.
                if (!s->target->hasParens && !AtStatementEnd()) {
                    // Bare arguments are stored as if they were parenthesized: BASE 1 gets
                    // hasParens true and args [1].
                    s->target->hasParens = true;
                    s->target->args.push_back(Expression());
                    while (IsOp(",")) {
                        Next();
                        s->target->args.push_back(Expression());
                    }
                }
                out.push_back(std::move(s));
            }
        }
    }

    // Parses CONST NAME = expr; a missing = has its own error code.
    StmtPtr ConstStmt(int line, bool global) {
        auto s = NewStmt(Stmt::Const, line);
        s->global = global;
        s->name = ExpectName();
        if (!IsOp("=")) {
            Fail(kErrMissingEquals, Peek());
        }
        Next();
        s->value = Expression();
        return s;
    }

    // Items run until the statement end. A string literal is kept as text because Primary does not
    // accept strings, so PRINT "A" + B fails at the +. Each item stores the , or ; after it, and a
    // trailing separator is allowed: PRINT A; yields one item with sep ';'.
    StmtPtr PrintStmt(int line) {
        auto s = NewStmt(Stmt::Print, line);
        while (!AtStatementEnd()) {
            PrintItem item;
            if (Peek().kind == Tok::String) {
                item.text = Next().text;
            } else if (IsOp(",") || IsOp(";")) {
                // an empty item: only a separator
            } else {
                item.expr = Expression();
            }
            if (IsOp(",") || IsOp(";")) {
                item.sep = Next().text[0];
            } else if (!AtStatementEnd()) {
                Fail(kErrUnexpectedToken, Peek());
            }
            s->items.push_back(std::move(item));
        }
        return s;
    }

    // conds and blocks run in parallel: blocks[k] belongs to conds[k], and with hasElse one more
    // block follows for ELSE. Anything after THEN on the same line selects the one-line form,
    // which allows one ELSE and no ELSEIF.
    StmtPtr IfStmt(int line) {
        auto s = NewStmt(Stmt::If, line);
        s->conds.push_back(Expression());
        ExpectWord("THEN");
        if (Peek().kind != Tok::Newline && Peek().kind != Tok::End) {
            // One-line form.
            s->blocks.emplace_back();
            InlineStatements(s->blocks.back());
            if (IsWord("ELSE")) {
                Next();
                s->hasElse = true;
                s->blocks.emplace_back();
                InlineStatements(s->blocks.back());
            }
            return s;
        }
        // In the block form, IF A THEN ... ELSEIF B THEN ... ELSE ... ENDIF gives conds A and B
        // and three blocks. An ELSEIF or a second ELSE after ELSE fails. ENDIF or END IF closes
        // the statement, and endLine is the line of ENDIF or END.
        for (;;) {
            s->blocks.emplace_back();
            ParseBlock(s->blocks.back(), {"ELSEIF", "ELSE", "ENDIF", "END IF"}, false);
            if (IsWord("ELSEIF")) {
                if (s->hasElse) {
                    Fail(kErrBlockMismatch, Peek());
                }
                Next();
                s->conds.push_back(Expression());
                ExpectWord("THEN");
                continue;
            }
            if (IsWord("ELSE")) {
                if (s->hasElse) {
                    Fail(kErrBlockMismatch, Peek());
                }
                Next();
                s->hasElse = true;
                continue;
            }
            if (IsWord("ENDIF")) {
                s->endLine = Next().line;
                return s;
            }
            if (IsWord("END") && IsWord("IF", 1)) {
                s->endLine = Next().line;
                Next();
                return s;
            }
            Fail(kErrUnclosedBlock, Peek(), "IF");
        }
    }

    // Shared by expressions, statements and blocks, so mixed nesting counts toward one limit.
    static constexpr int kMaxNesting = 64;
    std::vector<Token>& t_;
    size_t pos_ = 0;
    int depth_ = 0;
    bool headersOnly_;
};

// Lexing and parse errors both come back through error. On failure, ParseFile and ParseCommand can
// leave the statements parsed before the error in out.
bool Run(std::string_view text, ParseError& error, const std::function<void(Parser&)>& body,
         bool headersOnly) {
    std::vector<Token> toks;
    LexError le;
    if (!Tokenize(text, toks, le)) {
        error = {le.code, le.line, le.detail};
        return false;
    }
    try {
        Parser p(toks, headersOnly);
        body(p);
    } catch (const Failure& f) {
        error = {f.code, f.line, f.detail};
        return false;
    }
    return true;
}

} // namespace

bool ParseFile(std::string_view text, FileAst& out, ParseError& error, bool headersOnly) {
    return Run(
        text, error, [&](Parser& p) { p.File(out); }, headersOnly);
}

// Same as ParseFile, but always parses SUB bodies.
bool ParseCommand(std::string_view text, FileAst& out, ParseError& error) {
    return Run(
        text, error, [&](Parser& p) { p.File(out); }, false);
}

// out is assigned only when the whole text is one expression.
bool ParseExpression(std::string_view text, ExprPtr& out, ParseError& error) {
    return Run(
        text, error, [&](Parser& p) { out = p.LoneExpression(); }, false);
}

} // namespace tvbasic
