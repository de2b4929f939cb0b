/*
 * Keeps, per program file, the lines that hold code: Refresh recompiles only when the program
 * files' paths or stamps differ from last time, and Place reads the result.
 */
#include "debugger/CCodeLines.h"

#include "project/ProjectCompiler.h"

#include <algorithm>

bool CCodeLines::Refresh(const std::vector<ProjectFile>& files) {
    std::vector<Source> sources;
    for (const ProjectFile& file : files) {
        if (!ProjectCompiler::IsProgramFile(file.type))
            continue;
        Source source{file.path, {}};
        ReadFileStamp(file.path, source.stamp);
        sources.push_back(std::move(source));
    }
    if (sources == m_sources && !sources.empty())
        return m_compiled;
    m_sources = std::move(sources);
    m_compiled = ProjectCompiler::StatementLines(files, m_lines);
    return m_compiled;
}

void CCodeLines::Forget() {
    m_sources.clear();
    m_lines.clear();
    m_compiled = false;
}

int CCodeLines::Place(const std::string& name, int line) const {
    auto file = m_lines.find(name);
    if (!m_compiled || file == m_lines.end())
        return line;
    auto next = std::lower_bound(file->second.begin(), file->second.end(), line);
    return next == file->second.end() ? kNoCode : *next;
}
