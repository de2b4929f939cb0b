#include "RunMode.h"

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ProjectFiles.h"
#include "tvbasic/ErrorCodes.h"
#include "tvbasic/SimpleMachine.h"
#include "tvbasic/Vm.h"

namespace rhxsimu {

namespace {

class StdoutSink : public tvbasic::IMessageSink {
public:
    void Print(int, std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    void RuntimeError(int, int, std::string_view line) override {
        std::fflush(stdout);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        failed = true;
    }
    bool failed = false;
};

bool EndsWith(const std::string& s, const char* suffix) {
    std::string low = s;
    for (auto& c : low) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string suf(suffix);
    return low.size() >= suf.size() && low.compare(low.size() - suf.size(), suf.size(), suf) == 0;
}

} // namespace

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--timeout") {
            if (i + 1 >= args.size()) {
                error = "--timeout needs a number of seconds";
                return false;
            }
            char* end = nullptr;
            out.timeoutSeconds = std::strtod(args[++i].c_str(), &end);
            if (!end || *end || out.timeoutSeconds < 0) {
                error = "--timeout needs a number of seconds";
                return false;
            }
        } else if (a == "--virtual-time") {
            out.virtualTime = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            out.files.push_back(a);
        }
    }
    if (out.files.empty()) {
        error = "--run needs FILE.bas [FILE.bas ...] or PROJECT.tvp";
        return false;
    }
    bool project = EndsWith(out.files[0], ".tvp");
    if (project && out.files.size() > 1) {
        error = "a project runs alone";
        return false;
    }
    return true;
}

int RunProgram(const RunOptions& options) {
    std::vector<tvbasic::SourceFile> sources;
    std::string error;
    if (EndsWith(options.files[0], ".tvp")) {
        if (!ReadProjectSources(options.files[0], sources, error)) {
            std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
            return 2;
        }
    } else {
        for (size_t i = 0; i < options.files.size(); ++i) {
            tvbasic::SourceFile f;
            if (!ReadWholeFile(options.files[i], f.text, error)) {
                std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
                return 2;
            }
            f.name = std::filesystem::path(options.files[i]).filename().string();
            f.type =
                EndsWith(f.name, ".tvb") ? tvbasic::FileType::Library : tvbasic::FileType::Basic;
            f.autorun = i == 0 ? 0 : -1; // the first file runs in task 0
            sources.push_back(std::move(f));
        }
    }
    auto compiled = tvbasic::Compile(sources);
    if (!compiled.ok()) {
        std::fprintf(stderr, "%s\n", compiled.error.Message().c_str());
        return 1;
    }
    tvbasic::SimpleMachine machine;
    StdoutSink sink;
    tvbasic::Vm vm(machine, sink);
    vm.Load(compiled.program);
    if (int rc = vm.StartProgram(); rc != 0) {
        std::fprintf(stderr, "rhxsimu: %s\n", tvbasic::ErrorText(rc).c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    int ticks = 0;
    while (vm.AnyTaskActive()) {
        if (options.timeoutSeconds > 0 && (++ticks & 63) == 0 &&
            elapsedMs() > options.timeoutSeconds * 1000) {
            std::fflush(stdout);
            std::fprintf(stderr, "rhxsimu: time-out after %g s\n", options.timeoutSeconds);
            return 3;
        }
        bool more = vm.Tick();
        if (options.virtualTime) {
            if (!more && vm.AllWaiting() && !machine.AnyAxisMoving()) {
                int64_t wake = vm.NextWakeTime();
                machine.Advance(wake > machine.NowMs() ? wake - machine.NowMs() : 1);
            } else {
                machine.Advance(1);
            }
        } else {
            int64_t now = elapsedMs();
            if (now > machine.NowMs()) {
                machine.Advance(now - machine.NowMs());
            }
            if (!more && vm.AllWaiting() && vm.AnyTaskActive()) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
    }
    std::fflush(stdout);
    return sink.failed ? 1 : 0;
}

int RunModeMain(int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM); // a run started by a test ends with it
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(std::vector<std::string>(argv, argv + argc), options, error)) {
        std::fprintf(stderr,
                     "rhxsimu: %s\nusage: rhxsimu --run FILE.bas [FILE.bas ...] | PROJECT.tvp "
                     "[--timeout S] [--virtual-time]\n"
                     "exit status: 0 done, 1 compile or run-time error, 2 bad usage, 3 time-out\n",
                     error.c_str());
        return 2;
    }
    return RunProgram(options);
}

} // namespace rhxsimu
