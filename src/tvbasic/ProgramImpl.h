#pragma once
// Internals of a compiled program: per-file compiled units with their
// relocations, and the linked Program the VM runs.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tvbasic/Program.h"

namespace tvbasic {

// What an operand word refers to until the linker fills it in.
enum class RelocKind : int32_t {
    FileVar,     // sym: index into Unit::fileVars
    FileArray,   // sym: index into Unit::fileArrays; fills two words (offset, size)
    GlobalVar,   // sym: index into Unit::names
    GlobalArray, // sym: index into Unit::names; two words
    Sub,         // sym: index into Unit::names (file SUBs are named "@file:NAME")
    String,      // sym: index into Unit::strings
    File,        // sym: index into Unit::names (a file name)
    CodeAddr,    // sym: unit-relative code position
};

struct Reloc {
    int32_t pos;
    RelocKind kind;
    int32_t sym;
};

struct LineEntry {
    int32_t pc;
    int32_t line;
    int32_t first; // 1 for the first statement of its line
};

struct SubInfo {
    std::string name; // upper case
    bool global = false;
    int file = -1;
    int entry = 0; // unit-relative in a Unit, absolute in a Program
    int nparams = 0;
    int frameSize = 0;
    int line = 0;
    std::vector<std::string> localNames; // parameters, then LOCAL scalars
    std::vector<int> localSlots;
    struct LocalArray {
        std::string name;
        int slot;
        int size;
    };
    std::vector<LocalArray> localArrays;
};

struct LabelInfo {
    std::string name;
    int pc = 0;   // unit-relative / absolute
    int sub = -1; // unit sub index, -1 for main code
};

struct Unit {
    std::string fileName;
    std::vector<int32_t> code;
    std::vector<Reloc> relocs;
    std::vector<std::string> names;
    std::vector<std::string> fileVars;
    std::vector<std::pair<std::string, int>> fileArrays;
    std::vector<std::pair<std::string, double>> fileConsts;
    std::vector<std::string> strings;
    std::vector<SubInfo> subs;
    std::vector<LabelInfo> labels;
    std::vector<LineEntry> lines;
    int mainFrame = 0;
    // Globals this unit declares.
    std::vector<std::string> globalVars;
    std::vector<std::pair<std::string, int>> globalArrays;
    std::vector<std::pair<std::string, double>> globalConsts;
    std::string globalDefs; // text of the global definitions (for libraries)
};

// A resolved name of a linked program.
struct Sym {
    enum Kind { Var, Array, Const, Sub, Label } kind = Var;
    int index = 0; // var index, array offset, sub index, label pc
    int size = 0;  // array size
    double value = 0;
};

struct ArrayInfo {
    std::string name;
    int offset;
    int size;
};

struct FileInfo {
    std::string name; // with extension
    FileType type = FileType::Basic;
    int autorun = -1;
    int mainEntry = 0;
    int mainFrame = 0;
    int codeBegin = 0, codeEnd = 0;
    std::unordered_map<std::string, Sym> names; // file scope
};

class Program {
public:
    std::vector<int32_t> code;
    std::vector<LineEntry> lines; // absolute pcs, ascending
    std::vector<int> lineFile;    // file of each line entry
    std::vector<SubInfo> subs;
    std::vector<FileInfo> files;
    std::vector<std::string> strings;
    std::vector<std::string> varNames; // by var index
    std::vector<ArrayInfo> arrays;
    int arrayData = 0;
    std::unordered_map<std::string, Sym> globals;
};

} // namespace tvbasic
