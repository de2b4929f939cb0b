#pragma once
// Adds files chosen by the user or dropped on the Project pane: a file
// outside the project folder is copied into it first (never over an existing
// file); a name the project image cannot hold is refused with the reason.

#include <string>
#include <vector>

class CLangTable;
class CProject;

namespace ProjectFileAdder {

// Adds each path in order; returns one message per file that was not added
// (files already in the project are skipped silently), translated through lang.
std::vector<std::string> AddPaths(CProject& project, const std::vector<std::string>& paths,
                                  CLangTable& lang);

} // namespace ProjectFileAdder
