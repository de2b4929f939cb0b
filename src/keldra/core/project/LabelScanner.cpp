#include "project/LabelScanner.h"

#include "project/SourceTokenizer.h"
#include "util/TextUtil.h"

#include <string_view>

using namespace basicscan;

namespace {

enum class Kind { Label, Sub, Gsub, Array, Variable, Local };

class StatementScanner {
public:
    StatementScanner(SourceCursor& cursor, std::vector<LabelEntry>& labels)
        : c_(cursor), labels_(labels) {}

    // Reads the first statement of the line at the cursor.
    int Statement() {
        TokenText name;
        int r = ReadName(c_, name);
        if (r != kOk)
            return r;
        std::string_view word = name.View();
        if (TextUtil::EqualNoCase(word, "SUB"))
            return SubDeclaration(false, false);
        if (TextUtil::EqualNoCase(word, "GSUB"))
            return SubDeclaration(true, false);
        if (TextUtil::EqualNoCase(word, "GLOBAL"))
            return GlobalStatement();
        if (TextUtil::EqualNoCase(word, "DIM"))
            return DimStatement();
        if (TextUtil::EqualNoCase(word, "CONST"))
            return Constant(false);
        if (TextUtil::EqualNoCase(word, "LOCAL"))
            return LocalStatement();
        if (TextUtil::EqualNoCase(word, "CONSTANT"))
            return QuotedConstant();
        if (IsNextToken(c_, kColon))
            Add(word, Kind::Label, false);
        return kOk;
    }

private:
    void Add(std::string_view name, Kind kind, bool global) {
        LabelEntry& e = labels_.emplace_back();
        e.name.assign(name);
        e.line = c_.line;
        e.global = global;
        e.label = kind == Kind::Label;
        e.sub = kind == Kind::Sub;
        e.gsub = kind == Kind::Gsub;
        e.array = kind == Kind::Array;
        e.variable = kind == Kind::Variable;
        e.local = kind == Kind::Local;
    }

    int SubDeclaration(bool gsub, bool global) {
        TokenText name;
        int r = ReadName(c_, name);
        if (r != kOk)
            return r;
        if (ExpectToken(c_, kOpenParen) != kOk)
            return kErrMissingToken;
        SourceCursor parameters = c_;
        if (SkipPastToken(c_, kCloseParen) != kOk)
            return kErrNoCloseParen;
        // The subroutine belongs to the line of its name, also when the
        // parameter list goes on over a continuation line.
        c_.line = parameters.line;
        Add(name.View(), gsub ? Kind::Gsub : Kind::Sub, global);

        // Second pass over the parameter list for the parameter names.
        c_ = parameters;
        for (;;) {
            TokenText token;
            int kind = -1;
            r = ReadToken(c_, token, kind);
            if (r == kErrEndOfText)
                return kOk;
            if (r != kOk)
                return r;
            switch (kind) {
            case kWord:
                if (gsub && token.length > 1)
                    return kErrGsubParamTooLong;
                Add(token.View(), Kind::Local, false);
                break;
            case kComma:
                break;
            case kCloseParen:
                return kOk;
            case kLineEnd:
                return kErrNoCloseParen;
            default:
                return kErrUnexpectedToken;
            }
        }
    }

    int GlobalStatement() {
        if (IsNextToken(c_, kQuote))
            return QuotedConstant();
        TokenText name;
        int r = ReadName(c_, name);
        if (r != kOk)
            return r;
        if (TextUtil::EqualNoCase(name.View(), "SUB"))
            return SubDeclaration(false, true);
        if (TextUtil::EqualNoCase(name.View(), "GSUB"))
            return SubDeclaration(true, true);
        if (TextUtil::EqualNoCase(name.View(), "CONST"))
            return Constant(true);
        r = DeclaredName(name, true);
        if (r != kOk)
            return r;
        return VariableList(true);
    }

    int DimStatement() { return VariableList(false); }

    // A name of a variable list: an array when "(" follows, else a variable.
    int DeclaredName(const TokenText& name, bool global) {
        if (IsNextToken(c_, kOpenParen)) {
            ConsumeToken(c_);
            if (SkipPastToken(c_, kCloseParen) != kOk)
                return kErrNoCloseParen;
            Add(name.View(), Kind::Array, global);
        } else {
            Add(name.View(), Kind::Variable, global);
        }
        return kOk;
    }

    int VariableList(bool global) {
        for (;;) {
            TokenText token;
            int kind = -1;
            int r = ReadToken(c_, token, kind);
            if (r == kErrEndOfText)
                return kOk;
            if (r != kOk)
                return r;
            switch (kind) {
            case kWord:
                r = DeclaredName(token, global);
                if (r != kOk)
                    return r;
                break;
            case kComma:
                break;
            case kLineEnd:
                CursorBack(c_);
                return kOk;
            default:
                return kErrUnexpectedToken;
            }
        }
    }

    int Constant(bool global) {
        TokenText name;
        int r = ReadName(c_, name);
        if (r != kOk)
            return r;
        if (ExpectToken(c_, kEqual) != kOk)
            return kErrNoEquals;
        Add(name.View(), Kind::Variable, global);
        return kOk;
    }

    int LocalStatement() {
        for (;;) {
            TokenText token;
            int kind = -1;
            int r = ReadToken(c_, token, kind);
            if (r == kErrEndOfText)
                return kOk;
            if (r != kOk)
                continue; // the bad token was consumed
            if (kind == kLineEnd) {
                CursorBack(c_);
                return kOk;
            }
            if (kind != kWord)
                continue;
            if (IsNextToken(c_, kOpenParen)) {
                // An array's dimensions are not declarations: pass over them.
                ConsumeToken(c_);
                SkipPastToken(c_, kCloseParen);
                continue;
            }
            Add(token.View(), Kind::Local, false);
        }
    }

    int QuotedConstant() {
        if (!IsNextToken(c_, kQuote))
            return kErrMissingToken;
        TokenText text;
        int r = ReadQuoted(c_, text, kMaxTokenLength + 1);
        if (r != kOk)
            return r;
        UpperCaseAscii(text.text, text.length);
        if (ExpectToken(c_, kComma) != kOk)
            return kErrMissingToken;
        Add(text.View(), Kind::Variable, true);
        return kOk;
    }

    SourceCursor& c_;
    std::vector<LabelEntry>& labels_;
};

} // namespace

int ScanLabels(const char* text, std::size_t length, std::vector<LabelEntry>& labels,
               std::vector<LabelScanError>* errors) {
    SourceCursor cursor;
    int r = CursorInit(cursor, text, length);
    if (r != kOk)
        return r;
    StatementScanner scanner(cursor, labels);
    for (;;) {
        if (SkipEmptyLines(cursor) == kErrEndOfText)
            return kOk;
        int line = cursor.line;
        r = scanner.Statement();
        if (r != kOk && errors != nullptr)
            errors->push_back({line, r});
        SkipToNextLine(cursor);
    }
}
