#pragma once
// Which lines of the project's BASIC files hold code, from our own compile
// of the files the controller was given: a breakpoint on a line without code
// (blank, a comment, a declaration) would never stop, so it goes to the next
// line that has some. The compile is done again only when a file changed.

#include "editor/FileStamp.h"
#include "project/ProjectFile.h"

#include <map>
#include <string>
#include <vector>

class CCodeLines {
public:
    static constexpr int kNoCode = -1;

    // Compiles the files again unless none changed since the last time.
    // False when the program does not compile (nothing is known then).
    bool Refresh(const std::vector<ProjectFile>& files);
    void Forget();

    // Where a breakpoint set on line of the file (project name) stops: line
    // itself when it holds code, else the next line that does; kNoCode when
    // no line from there on does; line when nothing is known of the file.
    int Place(const std::string& name, int line) const;

private:
    struct Source {
        std::string path;
        FileStamp stamp;
        bool operator==(const Source&) const = default;
    };
    std::vector<Source> m_sources;
    bool m_compiled = false;
    std::map<std::string, std::vector<int>> m_lines;
};
