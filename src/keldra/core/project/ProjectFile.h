#pragma once
// One file of a project and the file type codes the controller library uses.

#include "project/LabelEntry.h"

#include <string>
#include <vector>

enum FileType {
    FileTypeOther = -1,
    FileTypeBasic = 1,
    FileTypeLibrary = 2,
    FileTypePlc = 4,
    FileType3D = 6,
    FileTypeBmp = 21,
    FileTypeJpeg = 22,
    FileTypeGif = 23,
    FileTypeFont = 40,
};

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
};
