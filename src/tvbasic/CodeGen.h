#pragma once
// Code generation: syntax trees to relocatable units, against the names
// the whole program declares.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "Ast.h"
#include "ProgramImpl.h"

namespace tvbasic {

struct GenError {
    int code = 0;
    int line = 0;
    std::string detail;
};

// Names every file sees.
struct GlobalDecls {
    std::unordered_map<std::string, int> vars;   // name -> 0
    std::unordered_map<std::string, int> arrays; // name -> size
    std::unordered_map<std::string, double> consts;
    std::unordered_map<std::string, int> subs; // name -> parameter count
    std::vector<std::string> files;            // file names, with extension
};

// Names one file declares, filled by DeclareFile.
struct FileDecls {
    std::unordered_map<std::string, int> vars;   // name -> Unit::fileVars index
    std::unordered_map<std::string, int> arrays; // name -> Unit::fileArrays index
    std::unordered_map<std::string, double> consts;
    std::unordered_map<std::string, int> subs;   // name -> Unit::subs index
    std::unordered_map<std::string, int> labels; // name -> Unit::labels index
};

// First pass over a file: records its file and global declarations.
bool DeclareFile(const FileAst& ast, Unit& unit, FileDecls& file, GlobalDecls& globals,
                 GenError& error);

// Second pass: code of the main program and the SUBs of the file.
bool GenerateFile(const FileAst& ast, Unit& unit, FileDecls& file, const GlobalDecls& globals,
                  GenError& error);

// Context for compiling a command line against a linked program.
struct CommandContext {
    const Program* program = nullptr;
    int file = -1; // current file (-1: globals only)
    int sub = -1;  // sub index whose locals are visible, -1 none
    bool allowNewVars = false;
};
// Compiles a command into absolute code (ends with OP_HALT). Lines in the
// line table are 0.
bool GenerateCommand(const FileAst& ast, const CommandContext& ctx, std::vector<int32_t>& code,
                     std::vector<std::string>& strings, GenError& error);

// Compiles a breakpoint condition: the expression's code, then OP_CONDEND,
// which the stopping task runs in place at the breakpoint, in the frame of
// the code holding it. SUB calls are refused.
bool GenerateCondition(const Expr& expr, const CommandContext& ctx, std::vector<int32_t>& code,
                       std::vector<std::string>& strings, GenError& error);

// Name of a file without its ".bas" extension, upper case, for lookups.
std::string FileKey(const std::string& name);

} // namespace tvbasic
