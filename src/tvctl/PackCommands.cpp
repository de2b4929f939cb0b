// tvctl's pack and library group: files made on this computer, without a controller.
#include "CliText.h"
#include "Commands.h"
#include "Connection.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// True only when stat succeeds and the path is a regular file, so a missing path and a folder are
// both refused.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Fails before opening when the file is not readable as a regular file, then opens and builds the
// project image. Lines from NotLoadedReport are printed to stderr as warnings and do not stop the
// build. Returns 0 on success; otherwise it returns the value from Fail.
int OpenProjectImage(const std::string& path, CProject& project) {
    if (!FileExists(path))
        return Fail("cannot read project " + path);
    if (!project.OpenProject(path))
        return Fail("cannot open project " + path);
    for (const std::string& line : project.NotLoadedReport())
        std::fprintf(stderr, "tvctl: %s\n", line.c_str());
    if (int status = project.BuildImage(); status != 0)
        return Fail(status, "building the project image");
    return 0;
}

// Uses only the project and link held in connection; Open is not called here, so no controller
// connection is made.
int CommandPack(Connection& connection, const CommandArgs& args) {
    if (args.size() != 2)
        return Fail("pack: expected PROJECT.tvp OUT.tpk");
    CProject& project = connection.project;
    if (OpenProjectImage(args[0], project) != 0)
        return 1;
    // The pack is made from the freshly built image bytes and the project folder; the last
    // argument is passed as an empty string.
    if (int code = connection.link.MakePack(project.Image()->Bytes().data(), project.GetDir(),
                                            args[1], "");
        code != 0)
        return Fail(code, "packing");
    return 0;
}

// Hands both paths straight to MakeLibrary; any non-zero code is reported through Fail.
int CommandLib(Connection& connection, const CommandArgs& args) {
    if (args.size() != 2)
        return Fail("lib: expected SRC.bas OUT.tvb");
    if (int code = connection.link.MakeLibrary(args[0], args[1]); code != 0)
        return Fail(code, "making the library");
    return 0;
}
