#pragma once
// Reading the files of a program from disk: single files and the file list
// of a project (.tvp), listed by the rules every reader of a project follows.

#include <string>
#include <vector>

#include "tvbasic/Program.h"

namespace rhxsimu {

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);

// The .bas and .tvb files of a project with their autorun numbers, read
// from the project's folder. Other files of the project are skipped.
bool ReadProjectSources(const std::string& tvpPath, std::vector<tvbasic::SourceFile>& out,
                        std::string& error);

} // namespace rhxsimu
