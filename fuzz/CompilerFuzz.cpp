// Any bytes as a source file, or as a library file beside a small program:
// compiling gives a program or an error, never a crash or a hang; a program
// that compiles runs a bounded number of ticks. Or any bytes as a breakpoint
// condition, as a client may send one, on a line of a small program that
// then runs: the condition runs in place on the task's own stack.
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

// The first byte 0b...LLLL10 puts the condition on line L mod 12.
const char* kConditionProgram = "DIM a(4)\n"
                                "x = 0\n"
                                "FOR i = 1 TO 20\n"
                                "  x = x + f(i)\n"
                                "  a(i MOD 4) = x\n"
                                "NEXT\n"
                                "END\n"
                                "SUB f(v)\n"
                                "  LOCAL w\n"
                                "  w = v * 2\n"
                                "  RETURN w\n"
                                "END SUB\n";

void RunWithCondition(int line, const std::string& condition) {
    auto compiled =
        tvbasic::Compile({{"main.bas", tvbasic::FileType::Basic, kConditionProgram, 0}});
    if (!compiled.ok()) {
        return;
    }
    tvbasic::SimpleMachine machine;
    NullSink sink;
    tvbasic::Vm vm(machine, sink);
    vm.Load(compiled.program);
    if (vm.SetBreakpointCondition("main", line, condition, 0) != 0) {
        return;
    }
    vm.StartProgram();
    for (int i = 0; i < 200 && vm.AnyTaskActive(); ++i) {
        if (vm.GetControllerState() == tvbasic::kStatePaused) {
            vm.ResumeAll();
        }
        vm.Tick();
        machine.Advance(1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 2) {
        RunWithCondition((data[0] >> 2) % 12, text);
        return 0;
    }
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
