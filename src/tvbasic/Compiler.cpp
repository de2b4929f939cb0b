// Placeholder until the compiler lands.
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/Program.h"

namespace tvbasic {
class Program {};
std::string CompileError::Message() const {
    return ErrorText(code) + ", file:\"" + file + "\" line:" + std::to_string(line + 1);
}
CompileResult Compile(const std::vector<SourceFile>&) {
    CompileResult r;
    r.error.code = kErrSyntax;
    return r;
}
LibraryResult MakeLibrary(const std::string&, const std::string&) {
    LibraryResult r;
    r.error.code = kErrSyntax;
    return r;
}
bool LibraryGlobalDefinitions(const std::string&, std::string&) {
    return false;
}
std::vector<ProgramFileInfo> ProgramFiles(const Program&) {
    return {};
}
} // namespace tvbasic
