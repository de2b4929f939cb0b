#include "project/LabelScanner.h"

#include "common/TextUtil.h"
#include "project/SourceTokenizer.h"

#include <cstring>
#include <string_view>

using namespace basicscan;

namespace {

enum class Keyword { None, Sub, Gsub, Global, Dim, Const, Local, Constant };

// The statement words that declare names, recognised without regard to case.
// Most lines start with other words: the length and first letter rule them
// out before any comparison.
Keyword KeywordOf(std::string_view w) {
    if (w.size() < 3 || w.size() > 8)
        return Keyword::None;
    // Letters only: clearing bit 5 upper-cases them and no other word
    // character turns into a letter that way.
    auto is = [&](std::string_view upper) {
        if (w.size() != upper.size())
            return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if ((w[i] & ~0x20) != upper[i])
                return false;
        return true;
    };
    switch (w[0] | 0x20) {
    case 's':
        return is("SUB") ? Keyword::Sub : Keyword::None;
    case 'g':
        if (w.size() == 4)
            return is("GSUB") ? Keyword::Gsub : Keyword::None;
        return is("GLOBAL") ? Keyword::Global : Keyword::None;
    case 'd':
        return is("DIM") ? Keyword::Dim : Keyword::None;
    case 'c':
        if (w.size() == 5)
            return is("CONST") ? Keyword::Const : Keyword::None;
        return is("CONSTANT") ? Keyword::Constant : Keyword::None;
    case 'l':
        return is("LOCAL") ? Keyword::Local : Keyword::None;
    default:
        return Keyword::None;
    }
}

// For each first character, the lengths of the keywords that start with it
// (bit n: one of n characters): one lookup rules out most words.
inline constexpr struct KeywordLengths {
    unsigned short of[256] = {};
    constexpr KeywordLengths() {
        for (char c : {'S', 's', 'D', 'd'})
            of[static_cast<unsigned char>(c)] = 1u << 3;
        for (char c : {'G', 'g'})
            of[static_cast<unsigned char>(c)] = (1u << 4) | (1u << 6);
        for (char c : {'C', 'c'})
            of[static_cast<unsigned char>(c)] = (1u << 5) | (1u << 8);
        for (char c : {'L', 'l'})
            of[static_cast<unsigned char>(c)] = 1u << 5;
    }
} kKeywordLengths;

bool IsKeyword(const char* word, std::size_t length) {
    return length <= 8 && ((kKeywordLengths.of[static_cast<unsigned char>(*word)] >> length) & 1) &&
           KeywordOf(std::string_view(word, length)) != Keyword::None;
}

enum class Kind { Label, Sub, Gsub, Array, Variable, Local };

class StatementScanner {
public:
    StatementScanner(SourceCursor& cursor, LabelIndex& labels) : c_(cursor), labels_(labels) {}

    // Reads the first statement of the line at the cursor.
    int Statement() {
        TokenText name;
        int r = ReadName(c_, name);
        if (r != kOk)
            return r;
        switch (KeywordOf(name.View())) {
        case Keyword::Sub:
            return SubDeclaration(false, false);
        case Keyword::Gsub:
            return SubDeclaration(true, false);
        case Keyword::Global:
            return GlobalStatement();
        case Keyword::Dim:
            return DimStatement();
        case Keyword::Const:
            return Constant(false);
        case Keyword::Local:
            return LocalStatement();
        case Keyword::Constant:
            return QuotedConstant();
        case Keyword::None:
            break;
        }
        std::string_view word = name.View();
        if (IsNextToken(c_, kColon))
            Add(word, Kind::Label, false);
        return kOk;
    }

private:
    void Add(std::string_view name, Kind kind, bool global) {
        LabelEntry e;
        e.name.assign(name);
        e.line = c_.line;
        e.global = global;
        e.label = kind == Kind::Label;
        e.sub = kind == Kind::Sub;
        e.gsub = kind == Kind::Gsub;
        e.array = kind == Kind::Array;
        e.variable = kind == Kind::Variable;
        e.local = kind == Kind::Local;
        labels_.push_back(e);
    }

    int SubDeclaration(bool gsub, bool global) {
        TokenText name;
        int r = ReadName(c_, name);
        if (r != kOk)
            return r;
        // A SUB without parameters may leave out the parentheses.
        int next = -1;
        int peek = PeekTokenKind(c_, next);
        if (peek == kErrEndOfText || (peek == kOk && next == kLineEnd)) {
            Add(name.View(), gsub ? Kind::Gsub : Kind::Sub, global);
            return kOk;
        }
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
        switch (KeywordOf(name.View())) {
        case Keyword::Sub:
            return SubDeclaration(false, true);
        case Keyword::Gsub:
            return SubDeclaration(true, true);
        case Keyword::Const:
            return Constant(true);
        default:
            break;
        }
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
        if (text.length > 0) // an empty string declares no name
            Add(text.View(), Kind::Variable, true);
        return kOk;
    }

    SourceCursor& c_;
    LabelIndex& labels_;
};

// SkipEmptyLines with the common cases (blanks, empty lines, comment lines)
// handled here; a continuation mark goes to the tokenizer's own version.
int SkipEmptyLinesFast(SourceCursor& c) {
    for (;;) {
        const char* p = SkipSpaces(c.pos, c.end);
        c.pos = p;
        if (p >= c.end)
            return kErrEndOfText;
        if (*p == '\n') {
            c.pos = p + 1;
            ++c.line;
        } else if (*p == '\'') {
            const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(c.end - p));
            if (nl == nullptr) {
                c.pos = c.end;
                return kErrEndOfText;
            }
            c.pos = static_cast<const char*>(nl);
        } else if (*p == '_') {
            return SkipEmptyLines(c);
        } else {
            return kOk;
        }
    }
}

// Most lines are plain statements: a word that declares nothing and is not a
// label. Such a line is passed over here with the same result as the full
// statement reading (no entry, no error, the same place to go on from);
// anything else is left to the full reading. True when the line was passed.
bool PassPlainStatement(SourceCursor& c) {
    const char* p = c.pos;
    if (!IsLetter(static_cast<unsigned char>(*p)))
        return false;
    const char* q = p + 1;
    while (q < c.end && IsWordChar(static_cast<unsigned char>(*q)))
        ++q;
    std::size_t length = static_cast<std::size_t>(q - p);
    if (length > kMaxTokenLength || IsKeyword(p, length))
        return false;
    q = SkipSpaces(q, c.end);
    if (q < c.end && (*q == ':' || *q == '_'))
        return false;
    c.pos = q;
    SkipToNextLine(c);
    return true;
}

} // namespace

int ScanLabelsChecked(const char* text, std::size_t length, LabelIndex& labels,
                      std::vector<LabelScanError>* errors, bool fastPaths,
                      const ScanPassedHook& passed, std::size_t passedStep) {
    SourceCursor cursor;
    int r = CursorInit(cursor, text, length);
    if (r != kOk)
        return r;
    StatementScanner scanner(cursor, labels);
    const char* reported = cursor.pos;
    for (;;) {
        // Between statements nothing before the cursor is read again (a
        // statement steps back at most over a line end it has read itself).
        if (passed && static_cast<std::size_t>(cursor.pos - reported) >= passedStep) {
            reported = cursor.pos;
            passed(reported);
        }
        if ((fastPaths ? SkipEmptyLinesFast(cursor) : SkipEmptyLines(cursor)) == kErrEndOfText)
            return kOk;
        if (fastPaths && PassPlainStatement(cursor))
            continue;
        int line = cursor.line;
        r = scanner.Statement();
        if (r != kOk && errors != nullptr)
            errors->push_back({line, r});
        SkipToNextLine(cursor);
    }
}

int ScanLabels(const char* text, std::size_t length, LabelIndex& labels,
               std::vector<LabelScanError>* errors, const ScanPassedHook& passed) {
    return ScanLabelsChecked(text, length, labels, errors, true, passed);
}
