// A generated program (tests/support/GeneratedProgram.h) written to a folder of its own as a
// project: its TvBasic files, project.tvp listing them (main.bas runs at start-up) and
// program.lua, the same program in Lua for the peers.
#pragma once

#include "GeneratedProgram.h"
#include "TempDir.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct GeneratedProject {
    std::string tvp, lua;           // paths
    std::vector<std::string> basic; // paths of the TvBasic files, main.bas first
    size_t basicBytes = 0;
};

inline GeneratedProject WriteGeneratedProject(const TempDir& dir, size_t bytes) {
    keldra::test::GeneratedProgram program = keldra::test::GenerateProgram(bytes);
    std::string list = "[FileList]\n";
    int n = 0;
    GeneratedProject project;
    for (const auto& [file, text] : program.basicFiles) {
        dir.Write(file, text);
        project.basic.push_back(dir.File(file));
        ++n;
        list += "File" + std::to_string(n) + "=" + file + "\nFileType" + std::to_string(n) +
                "=1\nAutoRun" + std::to_string(n) + "=" + (n == 1 ? "0" : "-1") + "\n";
    }
    dir.Write("project.tvp", "[Controller]\nTypeName=RHX100\nUserVersion=1.0\nFiles=" +
                                 std::to_string(n) + "\n" + list);
    dir.Write("program.lua", program.lua);
    project.tvp = dir.File("project.tvp");
    project.lua = dir.File("program.lua");
    project.basicBytes = program.basicBytes;
    return project;
}

// The project of a size, written once per benchmark program in a temporary folder.
inline const GeneratedProject& GeneratedProjectOfSize(size_t bytes) {
    static std::map<size_t, std::pair<std::unique_ptr<TempDir>, GeneratedProject>> made;
    auto& entry = made[bytes];
    if (!entry.first) {
        entry.first = std::make_unique<TempDir>();
        entry.second = WriteGeneratedProject(*entry.first, bytes);
    }
    return entry.second;
}
