#pragma once
// One file of a project.

#include "common/ProjectFileList.h"
#include "project/LabelEntry.h"

#include <string>
#include <vector>

struct ProjectFile {
    std::string path; // full path: the project folder + name
    std::string name; // bare file name in the project folder
    int type = FileTypeBasic;
    int autoRun = -1; // autorun task number; -1 = not run automatically
    LabelIndex labels;
};

struct Breakpoint {
    std::string path; // full path of the source file
    int line = 0;     // zero-based
    int enabled = 1;
    // Read by the controller: stop only when the TvBasic condition holds
    // (empty: always) and, with hitCount n > 0, on the n-th such pass.
    std::string condition;
    int hitCount = 0;
};
