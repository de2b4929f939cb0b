#pragma once
// Compiling a controller program: a set of named files, .bas sources and
// .tvb libraries, becomes one linked Program that a Vm runs.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tvbasic {

enum class FileType : int { Basic = 1, Library = 2 };

struct SourceFile {
    std::string name; // as stored on the controller, e.g. "main.bas"
    FileType type = FileType::Basic;
    std::string text; // source text, or the bytes of a library file
    int autorun = -1; // task started by StartProgram(), -1 none
};

// A compile error. `line` is zero-based; Message() shows it one-based.
struct CompileError {
    int code = 0;
    std::string file;
    int line = 0;
    std::string detail; // the word or token concerned, may be empty

    // ERROR 2030: name too long, file:"main.bas" line:12
    std::string Message() const;
};

class Program; // opaque: linked code, symbol tables, line tables

struct CompileResult {
    std::shared_ptr<Program> program; // null on error
    CompileError error;
    bool ok() const { return program != nullptr; }
};

// The most source text one program may hold, all files together: what a controller can compile
// in bounded memory. Beyond it Compile answers "program too large".
constexpr size_t kMaxProgramBytes = 16u << 20;

// Compiles and links the files. Files of type 1 and 2 get program indices
// 0, 1, 2 in the order given (the index breakpoints and the debugger use).
CompileResult Compile(const std::vector<SourceFile>& files);

// Library files: compiled code plus the text of the global definitions.
// MakeLibrary compiles `source` (named `name`) into the bytes of a .tvb.
struct LibraryResult {
    std::string bytes; // empty on error
    CompileError error;
    bool ok() const { return error.code == 0; }
};
LibraryResult MakeLibrary(const std::string& name, const std::string& source);
// The global definitions text of a library file (GLOBAL SUB headers,
// GLOBAL variables and constants, one per line), or false when `bytes` is
// not a library.
bool LibraryGlobalDefinitions(const std::string& bytes, std::string& text);

// Names of the program's files in program-index order, and their autorun.
struct ProgramFileInfo {
    std::string name;
    FileType type;
    int autorun;
};
std::vector<ProgramFileInfo> ProgramFiles(const Program& program);

// The zero-based lines of a file (by program index) where a statement
// starts: the lines a breakpoint can stop on, ascending.
std::vector<int> StatementLines(const Program& program, int fileIndex);

} // namespace tvbasic
