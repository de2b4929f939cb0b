/*
 * Turns a pack's BASIC files and libraries into compiler sources and compiles them. When compiling
 * fails, the compiler's message, stripped of its leading "ERROR n: " when that repeats the code,
 * is recorded as the detail of the returned code.
 */
#include "ProgramCheck.h"

#include "ErrorTable.h"
#include "tarvel.h"

namespace tarvel {

std::vector<tvbasic::SourceFile> ProgramSources(const PackView& pack) {
    std::vector<tvbasic::SourceFile> sources;
    for (const PackFileView& f : pack.files) {
        // Every other entry type is skipped. Type 1 becomes Basic, and the only type left, 2,
        // becomes Library.
        if (f.entry.type != 1 && f.entry.type != 2)
            continue;
        sources.push_back(
            {f.entry.name,
             f.entry.type == 1 ? tvbasic::FileType::Basic : tvbasic::FileType::Library,
             std::string(f.bytes), f.entry.autorun});
    }
    return sources;
}

int32_t CheckProgram(const PackView& pack) {
    std::vector<tvbasic::SourceFile> sources = ProgramSources(pack);
    // A pack with no program files passes without calling the compiler.
    if (sources.empty())
        return 0;
    tvbasic::CompileResult result = tvbasic::Compile(sources);
    if (result.ok())
        return 0;
    // A compiler error that carries no code of its own is reported as TVL_ERR_PROGRAM.
    int32_t code = result.error.code != 0 ? result.error.code : TVL_ERR_PROGRAM;
    // "ERROR 2030: text, file:..." reads "Error:2030,text, file:..." in the IDE's log.
    std::string text = result.error.Message();
    std::string prefix = "ERROR " + std::to_string(code) + ": ";
    // The prefix is removed only when it starts the message and names this very code. A message
    // that starts with another code keeps its prefix.
    if (text.rfind(prefix, 0) == 0)
        text.erase(0, prefix.size());
    return RecordDetail(code, text);
}

} // namespace tarvel
