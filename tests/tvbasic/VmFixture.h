#pragma once
// A compiled program on the in-memory controller, with the text it prints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimpleMachine.h"
#include "tvbasic/Vm.h"

namespace tvbasic::test {

class RecordingSink : public IMessageSink {
public:
    void Print(int task, std::string_view text) override { printed += text; }
    void RuntimeError(int task, int code, std::string_view line) override {
        errors.emplace_back(line);
        lastCode = code;
    }
    std::string printed;
    std::vector<std::string> errors;
    int lastCode = 0;
};

class VmFixture : public ::testing::Test {
protected:
    // Compiles the files (name, text); the first runs in task 0 when `start`.
    void Load(const std::vector<std::pair<std::string, std::string>>& files, bool start = true) {
        std::vector<SourceFile> sources;
        for (size_t i = 0; i < files.size(); ++i) {
            sources.push_back(SourceFile{files[i].first, FileType::Basic, files[i].second,
                                         i == 0 && start ? 0 : -1});
        }
        auto r = Compile(sources);
        ASSERT_TRUE(r.ok()) << r.error.Message();
        vm.Load(r.program);
        if (start) {
            ASSERT_EQ(0, vm.StartProgram());
        }
    }
    // Runs ticks (1 ms each) until the program pauses or ends, at most n.
    void RunUntilPausedOrDone(int n = 100000) {
        for (int i = 0; i < n; ++i) {
            if (vm.GetControllerState() == kStatePaused || !vm.AnyTaskActive()) {
                return;
            }
            vm.Tick();
            machine.Advance(1);
        }
    }
    int Line(int task) { return vm.GetTaskInfo(task).line; }

    SimpleMachine machine;
    RecordingSink sink;
    Vm vm{machine, sink};
};

} // namespace tvbasic::test
