/*
 * Turns a set of BASIC source files and prebuilt library units into one linked program. Compile
 * works in three passes: each BASIC file is parsed and its declarations are entered into the
 * shared global tables, while a library is deserialized, verified and only adds its globals. Then
 * each BASIC file's code is generated and verified against those tables. Finally Link lays the
 * units end to end, gives every variable, array, string and code address its final place and
 * patches the operands that name them. Errors travel as CompileError values; inside Link they are
 * thrown as LinkFail and caught in Compile. MakeLibrary runs the same passes on one file and
 * serializes the unit only after a trial link succeeds.
 */
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "Bytecode.h"
#include "CodeGen.h"
#include "Parser.h"
#include "ProgramImpl.h"
#include "UnitFile.h"
#include "Verifier.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Program.h"

namespace tvbasic {

namespace {

// The length of the well-formed UTF-8 sequence at s[i] (0: none there).
size_t Utf8SequenceAt(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte picks the length: 0xF0–0xF4 give 4, 0xE0–0xEF give 3 and 0xC2–0xDF give 2,
    // while 0x80–0xC1 give 0. Bytes from 0xF5 up fall into the 0xE0 branch, which is why the next
    // test rejects them on their own. The caller must pass i < s.size(), since byte(i) is read
    // before any bounds check.
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    // The size test keeps a sequence that is cut off at the end of the text from reading past it.
    if (c >= 0xF5 || length == 0 || i + length > s.size())
        return 0;
    // Every continuation byte must have the form 10xxxxxx.
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // Only the second byte can reveal these cases. For example, E0 80 80 would be an overlong
    // U+0000 (0x80 < 0xA0), ED A0 80 would be a surrogate, and F4 90 80 80 would lie beyond
    // U+10FFFF.
    unsigned char second = byte(i + 1);
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
        (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// Keeps printable ASCII and well-formed UTF-8 as it is and writes every other byte as \x plus two
// lowercase hex digits. For example, a tab becomes \x09 and a lone 0xC3 at the end of the text
// becomes \xc3.
std::string EscapedText(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
        } else if (size_t length = c >= 0x80 ? Utf8SequenceAt(text, i) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Control bytes and broken UTF-8 would reach the terminal as they are.
            out += "\\x";
            // The high nibble comes first, then the low one: 0x1B gives "1" then "b".
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    return out;
}

} // namespace

// Builds the text shown to the user: the code's description, the detail, then the escaped file
// name and a 1-based line. Lines are stored 0-based, so a line of 4 prints as line:5.
std::string CompileError::Message() const {
    // Words and names stand in brackets as they are; a bracket or an operator
    // is quoted, so that "(" reads as the text found and not as punctuation.
    std::string shown = EscapedText(detail);
    // Any letter or digit in the escaped text counts as a word. An escaped control byte such as
    // \x09 therefore counts as a word and is left unquoted, while a detail of "(" is shown as "("
    // in quotes.
    bool word = std::any_of(shown.begin(), shown.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    if (!word)
        shown = "\"" + shown + "\"";
    std::string d;
    // For kErrMissingParen with a detail of + the text reads "... before \"+\"". An empty detail
    // adds nothing at all.
    if (code == kErrMissingParen && !detail.empty())
        d = " before " + shown; // the detail is what was found in the place of ")"
    else if (!detail.empty())
        d = " (" + shown + ")";
    return ErrorText(code) + d + ", file:\"" + EscapedText(file) +
           "\" line:" + std::to_string(line + 1);
}

namespace {

// Fills a CompileError field by field. The detail is moved rather than copied.
CompileError Err(int code, const std::string& file, int line, std::string detail = {}) {
    CompileError e;
    e.code = code;
    e.file = file;
    e.line = line;
    e.detail = std::move(detail);
    return e;
}

// Wraps a CompileError so that Link can throw it, and so that Compile can catch it apart from the
// std::out_of_range raised by the .at lookups.
struct LinkFail {
    CompileError error;
};

// Joins the units into one program and fills in every operand that names
// a variable, array, SUB, string, file or code address.
std::shared_ptr<Program> Link(std::vector<Unit>& units, const std::vector<SourceFile>& files) {
    // Every global is entered before any file-level data. Global variables therefore take the
    // lowest variable indices and global arrays the lowest offsets, and a relocation in any unit
    // can find a global declared in any other unit.
    auto p = std::make_shared<Program>();
    // Globals first.
    for (auto& u : units) {
        for (const auto& v : u.globalVars) {
            if (p->globals.count(v)) {
                throw LinkFail{Err(kErrDuplicateName, u.fileName, 0, v)};
            }
            // A variable's index is its position in varNames, which holds globals first and then
            // each unit's file variables.
            p->globals[v] = Sym{Sym::Var, static_cast<int>(p->varNames.size()), 0, 0};
            p->varNames.push_back(v);
        }
        for (const auto& [n, sz] : u.globalArrays) {
            if (p->globals.count(n)) {
                throw LinkFail{Err(kErrDuplicateName, u.fileName, 0, n)};
            }
            // All arrays share one element pool, laid out back to back. For example, arrays of 10
            // and 5 elements get offsets 0 and 10, and arrayData ends at 15.
            p->globals[n] = Sym{Sym::Array, p->arrayData, sz, 0};
            p->arrays.push_back(ArrayInfo{n, p->arrayData, sz});
            p->arrayData += sz;
            // The limit is checked after each array is added and counts global and file arrays
            // together.
            if (p->arrayData > kMaxTotalArrayElements) {
                throw LinkFail{Err(kErrBadArraySize, u.fileName, 0, "arrays too large in total")};
            }
        }
        for (const auto& [n, v] : u.globalConsts) {
            if (p->globals.count(n)) {
                throw LinkFail{Err(kErrDuplicateName, u.fileName, 0, n)};
            }
            // Constants take no storage: the Sym itself carries the value.
            p->globals[n] = Sym{Sym::Const, 0, 0, v};
        }
    }
    // subBase[ui] is the index of unit ui's first SUB in p->subs, so the unit's SUB si becomes
    // subBase[ui] + si program-wide. All SUBs are numbered, and global ones entered, before any
    // code is placed, so a call into a later unit already resolves.
    std::vector<int> subBase(units.size());
    for (size_t ui = 0; ui < units.size(); ++ui) {
        subBase[ui] = static_cast<int>(p->subs.size());
        for (const auto& s : units[ui].subs) {
            if (s.global) {
                if (p->globals.count(s.name)) {
                    throw LinkFail{Err(kErrDuplicateName, units[ui].fileName, s.line, s.name)};
                }
                p->globals[s.name] = Sym{Sym::Sub, static_cast<int>(p->subs.size()), s.nparams, 0};
            }
            SubInfo info = s;
            // Records which unit owns the SUB; its entry is rebased further down.
            info.file = static_cast<int>(ui);
            p->subs.push_back(info);
        }
    }
    // Keys follow unit order, so a key's position here equals that file's index in p->files. File
    // relocations rely on this.
    std::vector<std::string> fileKeys;
    for (const auto& u : units) {
        fileKeys.push_back(FileKey(u.fileName));
    }
    // Each unit's storage, strings, code and line table are appended after those of earlier units.
    // The bases below are read before appending, so unit-relative numbers can be shifted by them.
    for (size_t ui = 0; ui < units.size(); ++ui) {
        Unit& u = units[ui];
        FileInfo fi;
        fi.name = files[ui].name;
        fi.type = files[ui].type;
        fi.autorun = files[ui].autorun;
        int codeBase = static_cast<int>(p->code.size());
        int varBase = static_cast<int>(p->varNames.size());
        int stringBase = static_cast<int>(p->strings.size());
        // arrayOffset[k] is the pool offset of the unit's k-th file array; FileArray relocations
        // index it by r.sym.
        std::vector<int> arrayOffset;
        // File variables follow all globals and the earlier units' file variables. Their index is
        // therefore varBase plus their position in fileVars, which is exactly what the FileVar
        // relocation computes.
        for (const auto& v : u.fileVars) {
            fi.names[v] = Sym{Sym::Var, static_cast<int>(p->varNames.size()), 0, 0};
            p->varNames.push_back(v);
        }
        for (const auto& [n, sz] : u.fileArrays) {
            arrayOffset.push_back(p->arrayData);
            fi.names[n] = Sym{Sym::Array, p->arrayData, sz, 0};
            p->arrays.push_back(ArrayInfo{n, p->arrayData, sz});
            p->arrayData += sz;
            if (p->arrayData > kMaxTotalArrayElements) {
                throw LinkFail{Err(kErrBadArraySize, u.fileName, 0, "arrays too large in total")};
            }
        }
        for (const auto& [n, v] : u.fileConsts) {
            fi.names[n] = Sym{Sym::Const, 0, 0, v};
        }
        for (size_t si = 0; si < u.subs.size(); ++si) {
            int idx = subBase[ui] + static_cast<int>(si);
            // SUB entries are relative to the unit's code. If the unit's code starts at 200, an
            // entry of 12 becomes 212. Global SUBs of the unit are listed here too.
            p->subs[idx].entry += codeBase;
            fi.names[u.subs[si].name] = Sym{Sym::Sub, idx, u.subs[si].nparams, 0};
        }
        // Only labels with sub == -1 get a name in the file's table, with their address rebased.
        for (const auto& l : u.labels) {
            if (l.sub == -1) {
                fi.names[l.name] = Sym{Sym::Label, codeBase + l.pc, 0, 0};
            }
        }
        for (const auto& s : u.strings) {
            p->strings.push_back(s);
        }
        // Relocations are applied only after the unit's code has been appended. Nothing is
        // inserted while they run, so the at pointers into p->code stay valid.
        p->code.insert(p->code.end(), u.code.begin(), u.code.end());
        // lines and lineFile stay parallel: entry i belongs to unit lineFile[i]. StatementLines
        // depends on this.
        for (const auto& l : u.lines) {
            p->lines.push_back(LineEntry{l.pc + codeBase, l.line, l.first});
            p->lineFile.push_back(static_cast<int>(ui));
        }
        for (const auto& r : u.relocs) {
            int32_t* at = &p->code[codeBase + r.pos];
            // Looks the name up among the globals and requires the expected kind, so naming a
            // global variable where an array is wanted is reported as an unknown name.
            auto global = [&](Sym::Kind kind) -> const Sym& {
                const std::string& n = u.names.at(r.sym);
                auto it = p->globals.find(n);
                if (it == p->globals.end() || it->second.kind != kind) {
                    throw LinkFail{Err(kErrUnknownName, u.fileName, 0, n)};
                }
                return it->second;
            };
            // Each relocation patches one or two words starting at unit offset r.pos.
            switch (r.kind) {
            case RelocKind::FileVar:
                at[0] = varBase + r.sym;
                break;
            case RelocKind::FileArray:
                // An index out of range here, or in the names lookups, throws std::out_of_range,
                // which Compile reports as a bad library.
                at[0] = arrayOffset.at(r.sym);
                at[1] = u.fileArrays.at(r.sym).second;
                break;
            case RelocKind::GlobalVar:
                at[0] = global(Sym::Var).index;
                break;
            case RelocKind::GlobalArray: {
                const Sym& s = global(Sym::Array);
                at[0] = s.index;
                at[1] = s.size;
                break;
            }
            case RelocKind::Sub: {
                const std::string& n = u.names.at(r.sym);
                // A name starting with '@' refers to a SUB known to this file; only the text after
                // the last ':' is looked up, so "@a:Foo" finds Foo. Without a ':', rfind gives
                // npos, npos + 1 is 0, and the whole name, '@' included, is looked up.
                if (!n.empty() && n[0] == '@') {
                    std::string name = n.substr(n.rfind(':') + 1);
                    auto it = fi.names.find(name);
                    if (it == fi.names.end() || it->second.kind != Sym::Sub) {
                        throw LinkFail{Err(kErrUnknownName, u.fileName, 0, name)};
                    }
                    at[0] = it->second.index;
                } else {
                    at[0] = global(Sym::Sub).index;
                }
                break;
            }
            case RelocKind::String:
                at[0] = stringBase + r.sym;
                break;
            case RelocKind::File: {
                // The name's first character is dropped, and the rest is compared with the FileKey
                // values. The match's position is the file index.
                std::string key = u.names.at(r.sym).substr(1);
                auto it = std::find(fileKeys.begin(), fileKeys.end(), key);
                if (it == fileKeys.end()) {
                    throw LinkFail{Err(kErrUnknownFile, u.fileName, 0, key)};
                }
                at[0] = static_cast<int32_t>(it - fileKeys.begin());
                break;
            }
            case RelocKind::CodeAddr:
                // r.sym holds a unit-relative code address here.
                at[0] = codeBase + r.sym;
                break;
            }
        }
        // PRINTS operands are unit string indices: rebase them.
        for (size_t pc = codeBase; pc < p->code.size();) {
            int32_t op = p->code[pc];
            if (op == OP_PRINTS || op == OP_UNDECLARED) {
                p->code[pc + 1] += stringBase;
            }
            pc += InstrLength(op);
        }
        // Each unit's main code starts at its first instruction.
        fi.mainEntry = codeBase;
        fi.mainFrame = u.mainFrame;
        fi.codeBegin = codeBase;
        // codeEnd is one past the unit's last word.
        fi.codeEnd = static_cast<int>(p->code.size());
        p->files.push_back(std::move(fi));
    }
    return p;
}

// Only parses the file. A ParseError becomes a CompileError that carries the file's name.
bool CompileUnit(const SourceFile& f, FileAst& ast, Unit& unit, CompileError& error) {
    ParseError pe;
    if (!ParseFile(f.text, ast, pe)) {
        error = Err(pe.code, f.name, pe.line, pe.detail);
        return false;
    }
    return true;
}

} // namespace

CompileResult Compile(const std::vector<SourceFile>& files) {
    CompileResult result;
    std::vector<FileAst> asts(files.size());
    std::vector<Unit> units(files.size());
    std::vector<FileDecls> decls(files.size());
    GlobalDecls globals;
    std::unordered_set<std::string> seen;
    size_t totalBytes = 0;
    // The size limit applies to the total of all texts and is checked before anything is parsed.
    // The error names the file at which the running total crossed the limit.
    for (const SourceFile& f : files) {
        totalBytes += f.text.size();
        if (totalBytes > kMaxProgramBytes) {
            result.error = Err(kErrSyntax, f.name, 0, "program too large");
            return result;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const SourceFile& f = files[i];
        units[i].fileName = f.name;
        // Files are compared by FileKey, the same key Link uses to resolve file references, so two
        // files with equal keys are rejected.
        if (!seen.insert(FileKey(f.name)).second) {
            result.error = Err(kErrDuplicateName, f.name, 0, f.name);
            return result;
        }
        // A library is a serialized unit. It is read and verified rather than parsed, and it skips
        // both declaring and code generation.
        if (f.type == FileType::Library) {
            Unit lib;
            if (!DeserializeUnit(f.text, lib) || !VerifyUnit(lib)) {
                result.error = Err(kErrBadLibrary, f.name, 0);
                return result;
            }
            // The unit takes the name the project gives the file.
            lib.fileName = f.name;
            units[i] = std::move(lib);
            // Its globals join the program's.
            Unit& u = units[i];
            // Checks all four global kinds. A library's globals clash here with those of earlier
            // files, and later files meet them through the declare pass, which uses the same
            // table.
            auto dup = [&](const std::string& n) {
                if (globals.vars.count(n) || globals.arrays.count(n) || globals.consts.count(n) ||
                    globals.subs.count(n)) {
                    result.error = Err(kErrDuplicateName, f.name, 0, n);
                    return true;
                }
                return false;
            };
            for (const auto& v : u.globalVars) {
                if (dup(v))
                    return result;
                globals.vars[v] = 0;
            }
            for (const auto& [n, sz] : u.globalArrays) {
                if (dup(n))
                    return result;
                globals.arrays[n] = sz;
            }
            for (const auto& [n, v] : u.globalConsts) {
                if (dup(n))
                    return result;
                globals.consts[n] = v;
            }
            for (const auto& s : u.subs) {
                if (s.global) {
                    if (dup(s.name))
                        return result;
                    globals.subs[s.name] = s.nparams;
                }
            }
            continue;
        }
        // The parse and declare pass runs for every file before any code is generated, so code in
        // one file can use globals declared in a later file.
        if (!CompileUnit(f, asts[i], units[i], result.error)) {
            return result;
        }
        GenError ge;
        if (!DeclareFile(asts[i], units[i], decls[i], globals, ge)) {
            result.error = Err(ge.code, f.name, ge.line, ge.detail);
            return result;
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].type == FileType::Library) {
            continue;
        }
        GenError ge;
        if (!GenerateFile(asts[i], units[i], decls[i], globals, ge)) {
            result.error = Err(ge.code, files[i].name, ge.line, ge.detail);
            return result;
        }
        // Once a file's code is generated its tree is no longer needed.
        asts[i] = FileAst{}; // done with: the memory serves the next file
        // A unit that fails verification is reported as too complex.
        if (!VerifyUnit(units[i])) {
            result.error = Err(kErrSyntax, files[i].name, 0, "program too complex");
            return result;
        }
    }
    // LinkFail carries a name or size error. std::out_of_range from a unit's tables is reported as
    // a bad library with no file name. Either way the result holds no program.
    try {
        result.program = Link(units, files);
    } catch (const LinkFail& lf) {
        result.error = lf.error;
        result.program.reset();
    } catch (const std::out_of_range&) {
        result.error = Err(kErrBadLibrary, "", 0);
        result.program.reset();
    }
    return result;
}

// Compiles one source as a stand-alone BASIC file. Its globals start empty, so only its own
// declarations can be used.
LibraryResult MakeLibrary(const std::string& name, const std::string& source) {
    LibraryResult r;
    if (source.size() > kMaxProgramBytes) {
        r.error = Err(kErrSyntax, name, 0, "program too large");
        return r;
    }
    SourceFile f{name, FileType::Basic, source, -1};
    FileAst ast;
    Unit unit;
    unit.fileName = name;
    FileDecls decls;
    GlobalDecls globals;
    if (!CompileUnit(f, ast, unit, r.error)) {
        return r;
    }
    GenError ge;
    if (!DeclareFile(ast, unit, decls, globals, ge) ||
        !GenerateFile(ast, unit, decls, globals, ge)) {
        r.error = Err(ge.code, name, ge.line, ge.detail);
        return r;
    }
    // A library must link on its own: check it the way a project will.
    std::vector<Unit> units{unit};
    try {
        Link(units, {f});
    } catch (const LinkFail& lf) {
        r.error = lf.error;
        return r;
    }
    r.bytes = SerializeUnit(unit);
    return r;
}

// Returns the global definitions text stored in the unit. text is left untouched when the bytes
// cannot be read.
bool LibraryGlobalDefinitions(const std::string& bytes, std::string& text) {
    Unit u;
    if (!DeserializeUnit(bytes, u)) {
        return false;
    }
    text = u.globalDefs;
    return true;
}

// Returns one entry per file, in link order, which is the order of the input.
std::vector<ProgramFileInfo> ProgramFiles(const Program& program) {
    std::vector<ProgramFileInfo> out;
    for (const auto& f : program.files) {
        out.push_back(ProgramFileInfo{f.name, f.type, f.autorun});
    }
    return out;
}

// Collects the lines of entries marked first for the given file, ascending and each only once. An
// unknown fileIndex gives an empty list.
std::vector<int> StatementLines(const Program& program, int fileIndex) {
    std::vector<int> out;
    for (size_t i = 0; i < program.lines.size(); ++i) {
        if (program.lineFile[i] == fileIndex && program.lines[i].first) {
            out.push_back(program.lines[i].line);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace tvbasic
