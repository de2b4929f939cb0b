#pragma once
// Compiles a project's program with our own TvBasic compiler, without a
// controller: every BASIC file and library of the project, as a download
// would send them. The compiler stops at the first error, so each error's
// line is blanked and the program compiled again, to list the errors of
// every file in one pass.

#include "project/ProjectFile.h"

#include <map>
#include <string>
#include <vector>

struct ProjectCompileError {
    int code = 0;
    std::string file; // project-relative name
    int line = 0;     // zero-based
    // "ERROR 2030: name too long, file:"main.bas" line:12", one-based line
    std::string message;
};

struct ProjectCompileReport {
    std::vector<std::string> missing; // files that cannot be read
    std::vector<ProjectCompileError> errors;
    bool Ok() const { return missing.empty() && errors.empty(); }
};

namespace ProjectCompiler {

constexpr size_t kMaxErrors = 100;

// Only files of these types are compiled; the others are sent as they are.
bool IsProgramFile(int fileType);

// Files that are named by the project but cannot be read, in project order.
std::vector<std::string> MissingFiles(const std::vector<ProjectFile>& files);

ProjectCompileReport Compile(const std::vector<ProjectFile>& files, size_t maxErrors = kMaxErrors);

// The zero-based lines where a statement starts (where the program can stop),
// ascending, per BASIC file's project name; false when the program does not
// compile cleanly.
bool StatementLines(const std::vector<ProjectFile>& files,
                    std::map<std::string, std::vector<int>>& lines);

} // namespace ProjectCompiler
