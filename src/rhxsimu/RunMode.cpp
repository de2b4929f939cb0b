/*
 * Runs a program to its end without the IDE. It gathers the named files, or a project's list, into
 * sources, then starts a Controller. The Controller's printed text goes to standard output and its
 * error lines to standard error. Each outcome becomes the exit status documented with RunProgram.
 */
#include "RunMode.h"

#include "Controller.h"
#include "ProjectFiles.h"
#include "common/TextUtil.h"

#include <cstdio>

namespace rhxsimu {

namespace {

bool HasExtension(const std::string& path, const char* extension) {
    return TextUtil::EqualNoCase(TextUtil::Extension(TextUtil::NamePart(path)), extension);
}

bool ReadSources(const RunOptions& options, std::vector<tvbasic::SourceFile>& sources,
                 std::string& error) {
    // Only the first file's extension is tested. When it is a project, any further files given are
    // not read.
    if (HasExtension(options.files[0], "tvp"))
        return ReadProjectSources(options.files[0], sources, error);
    for (size_t i = 0; i < options.files.size(); ++i) {
        tvbasic::SourceFile f;
        if (!ReadWholeFile(options.files[i], f.text, error))
            return false;
        f.name = TextUtil::NamePart(options.files[i]);
        // The kind comes from the extension alone: .tvb is a library and anything else is Basic.
        f.type =
            HasExtension(f.name, "tvb") ? tvbasic::FileType::Library : tvbasic::FileType::Basic;
        f.autorun = i == 0 ? 0 : -1; // the first file runs in task 0
        sources.push_back(std::move(f));
    }
    return true;
}

} // namespace

int RunProgram(const RunOptions& options) {
    std::vector<tvbasic::SourceFile> sources;
    std::string error;
    if (!ReadSources(options, sources, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return 2;
    }
    Controller controller(options.model, options.stateDir, options.virtualTime);
    bool failed = false;
    controller.SetOutput(
        [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
        [&failed](std::string_view line) {
            std::fflush(stdout);
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            failed = true;
        });
    if (controller.RunSources(sources, error) != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A false result is taken as the time-out striking, and reported with the configured seconds.
    if (!controller.RunUntilStopped(options.timeoutSeconds)) {
        std::fflush(stdout);
        std::fprintf(stderr, "rhxsimu: time-out after %g s\n", options.timeoutSeconds);
        return 3;
    }
    std::fflush(stdout);
    // Reaching the end still gives 1 if an error line was reported on the way.
    return failed ? 1 : 0;
}

} // namespace rhxsimu
