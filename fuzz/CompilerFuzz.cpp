// Any bytes as a source file, or as a library file beside a small program:
// compiling gives a program or an error, never a crash or a hang; a program
// that compiles runs a bounded number of ticks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "SimpleMachine.h"
#include "tvbasic/Vm.h"

namespace {
class NullSink : public tvbasic::IMessageSink {
public:
    void Print(int, std::string_view) override {}
    void RuntimeError(int, int, std::string_view) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<tvbasic::SourceFile> files;
    if (data[0] & 1) {
        files = {{"main.bas", tvbasic::FileType::Basic, "PRINT 1\n", 0},
                 {"lib.tvb", tvbasic::FileType::Library, text, -1}};
    } else {
        files = {{"main.bas", tvbasic::FileType::Basic, text, 0}};
    }
    auto compiled = tvbasic::Compile(files);
    if (!compiled.ok()) {
        return 0;
    }
    tvbasic::SimpleMachineSize small;
    small.table = 64;
    small.vr = 64;
    tvbasic::SimpleMachine machine(small);
    NullSink sink;
    tvbasic::VmConfig config;
    config.sliceStatements = 200;
    tvbasic::Vm vm(machine, sink, config);
    vm.Load(compiled.program);
    vm.StartProgram();
    for (int i = 0; i < 50 && vm.AnyTaskActive(); ++i) {
        vm.Tick();
        machine.Advance(1);
    }
    std::string reply;
    vm.Execute("?1+2", reply);
    return 0;
}
