/*
 * Brings outside files into the project folder and registers them with the project. Each path is
 * checked for a name length the image can hold, skipped when the project already lists it, copied
 * when it lies in another folder, and only then added.
 */
#include "project/ProjectFileAdder.h"

#include "common/TextUtil.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"
#include "project/ProjectPaneRules.h"

#include <filesystem>

namespace ProjectFileAdder {

namespace fs = std::filesystem;

std::vector<std::string> AddPaths(CProject& project, const std::vector<std::string>& paths,
                                  CLangTable& lang) {
    std::vector<std::string> problems;
    // A closed project adds nothing and reports no problems.
    if (!project.IsOpen())
        return problems;
    std::error_code ec;
    // Both folders are made canonical so that differently spelled paths to the project folder
    // compare equal and such files are not copied.
    fs::path projectDir = fs::weakly_canonical(fs::path(project.GetDir()), ec);
    for (const std::string& path : paths) {
        fs::path source(path);
        std::string name = source.filename().string();
        if (std::string problem = ProjectPaneRules::FileNameProblem(name); !problem.empty()) {
            problems.push_back(problem);
            continue;
        }
        if (project.FindFile(name) >= 0)
            continue;
        fs::path folder = fs::weakly_canonical(source.parent_path(), ec);
        if (folder != projectDir) {
            fs::path target = fs::path(project.GetDir()) / name;
            // An existing target is refused rather than overwritten, and the file is not added
            // when the copy reports failure.
            if (fs::exists(target, ec) ||
                !fs::copy_file(source, target, fs::copy_options::none, ec) || ec) {
                problems.push_back(name + " " + lang.DialogText("copy failed."));
                continue;
            }
        }
        project.AddFile(name);
    }
    return problems;
}

} // namespace ProjectFileAdder
