/*
 * Reads a program's sources from disk. ReadWholeFile turns a failed whole-file read into a "cannot
 * read" message. ReadProjectSources parses the project's file list and loads each Basic or library
 * file it names, in list order, appending them to out.
 */
#include "ProjectFiles.h"

#include "common/CIniFile.h"
#include "common/ProjectFileList.h"
#include "common/TextUtil.h"
#include "common/WholeFile.h"

namespace rhxsimu {

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    if (WholeFile::Read(path, out))
        return true;
    error = "cannot read " + path;
    return false;
}

bool ReadProjectSources(const std::string& tvpPath, std::vector<tvbasic::SourceFile>& out,
                        std::string& error) {
    std::string text;
    if (!ReadWholeFile(tvpPath, text, error))
        return false;
    const CIniFile project(tvpPath);
    const std::string dir = TextUtil::DirPart(tvpPath);
    for (ProjectFileList::Entry& listed : ProjectFileList::Read(project)) {
        tvbasic::SourceFile f;
        if (listed.type == FileTypeBasic)
            f.type = tvbasic::FileType::Basic;
        else if (listed.type == FileTypeLibrary)
            f.type = tvbasic::FileType::Library;
        else
            continue; // stored on the controller, not run
        f.autorun = listed.autoRun;
        // Listed names are appended to the project's folder part, so they are read relative to the
        // project. The first unreadable file ends the whole read, and files read before it stay in
        // out.
        if (!ReadWholeFile(dir + listed.name, f.text, error))
            return false;
        f.name = std::move(listed.name);
        out.push_back(std::move(f));
    }
    // A project that lists only files of other types, all skipped above, counts as an error rather
    // than an empty program.
    if (out.empty()) {
        error = "no program files in " + tvpPath;
        return false;
    }
    return true;
}

} // namespace rhxsimu
