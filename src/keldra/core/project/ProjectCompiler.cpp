/*
 * Reads a project's BASIC and library files into compiler sources and compiles them, either to
 * collect errors or to map statement lines. ReadSources is the shared first step: it skips other
 * file types, keeps project order and reports unreadable files, and both Compile and
 * StatementLines give up before compiling when any file is unreadable. Compile runs the compiler
 * repeatedly, blanking the line of each reported error in a BASIC file so that the next run
 * reaches a later error.
 */
#include "project/ProjectCompiler.h"

#include "common/WholeFile.h"

#include "tvbasic/Program.h"

#include <algorithm>
#include <filesystem>

namespace ProjectCompiler {

namespace {

// Blanks one zero-based line, keeping the line count; false when there is no
// such line or it is blank already.
bool BlankLine(std::string& text, int line) {
    size_t start = 0;
    for (int i = 0; i < line; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
        end = text.size();
    if (end > start && text[end - 1] == '\r')
        --end;
    // An already blank line gives false, which lets Compile stop instead of reporting the same
    // error again and again.
    if (end == start)
        return false;
    text.erase(start, end - start);
    return true;
}

} // namespace

bool IsProgramFile(int fileType) {
    return fileType == FileTypeBasic || fileType == FileTypeLibrary;
}

std::vector<std::string> MissingFiles(const std::vector<ProjectFile>& files) {
    std::vector<std::string> missing;
    for (const ProjectFile& file : files) {
        std::error_code ec;
        // The error_code overload reports failures instead of throwing; a path whose check fails
        // counts as missing, and every file is checked whatever its type.
        if (!std::filesystem::is_regular_file(file.path, ec))
            missing.push_back(file.name);
    }
    return missing;
}

namespace {

// The program files as the compiler takes them; the names of those that
// cannot be read go to missing.
std::vector<tvbasic::SourceFile> ReadSources(const std::vector<ProjectFile>& files,
                                             std::vector<std::string>& missing) {
    std::vector<tvbasic::SourceFile> sources;
    for (const ProjectFile& file : files) {
        if (!IsProgramFile(file.type))
            continue;
        tvbasic::SourceFile source;
        source.name = file.name;
        source.type =
            file.type == FileTypeLibrary ? tvbasic::FileType::Library : tvbasic::FileType::Basic;
        source.autorun = file.autoRun;
        if (!WholeFile::Read(file.path, source.text)) {
            missing.push_back(file.name);
            continue;
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

} // namespace

ProjectCompileReport Compile(const std::vector<ProjectFile>& files, size_t maxErrors) {
    ProjectCompileReport report;
    std::vector<tvbasic::SourceFile> sources = ReadSources(files, report.missing);
    if (!report.missing.empty())
        return report;
    // A maxErrors of zero returns without compiling at all; each pass adds exactly one error, so
    // the loop runs at most maxErrors times.
    while (report.errors.size() < maxErrors) {
        tvbasic::CompileResult result = tvbasic::Compile(sources);
        if (result.ok())
            break;
        const tvbasic::CompileError& error = result.error;
        report.errors.push_back({error.code, error.file, error.line, error.Message()});
        // Go on past the error: blank its line in a BASIC file and compile again.
        auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) {
            return s.name == error.file && s.type == tvbasic::FileType::Basic;
        });
        // An error in a library, in a file not among the sources, or on a line already blank
        // cannot be stepped past, so the errors found so far make up the whole report.
        if (it == sources.end() || !BlankLine(it->text, error.line))
            break;
    }
    return report;
}

bool StatementLines(const std::vector<ProjectFile>& files,
                    std::map<std::string, std::vector<int>>& lines) {
    lines.clear();
    std::vector<std::string> missing;
    std::vector<tvbasic::SourceFile> sources = ReadSources(files, missing);
    if (!missing.empty())
        return false;
    tvbasic::CompileResult result = tvbasic::Compile(sources);
    if (!result.ok())
        return false;
    // Program indices follow the order of the sources.
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i].type == tvbasic::FileType::Basic)
            lines[sources[i].name] = tvbasic::StatementLines(*result.program, static_cast<int>(i));
    return true;
}

} // namespace ProjectCompiler
