// Command lines of the command task and expression evaluation.
#include "VmImpl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CommandGrammar.h"

namespace tvbasic {

// ---------------------------------------------------------------------
// Commands and evaluation.

namespace {
constexpr int kCommandBudget = 10'000'000;
}

int Vm::Execute(std::string_view command, std::string& reply) {
    auto& I = *impl_;
    reply.clear();
    CommandLine line;
    ParseError pe;
    const bool parsed = ParseCommandLine(command, line, pe);
    // A command still goes on (a move waits for a slot, a DELAY): other statements wait their
    // turn, told so before their errors, but a query only reads and is answered meanwhile. It
    // runs in the command task's place while the waiting command steps aside, and must finish
    // at once.
    Task& t = I.tasks[I.CommandTask()];
    const bool waiting = line.kind == CommandLine::Statements && t.active;
    if (waiting && Trim(command).rfind('?', 0) != 0) {
        reply = ErrorText(kErrCommandBusy);
        return kErrCommandBusy;
    }
    if (!parsed) {
        reply = ErrorText(pe.code);
        return pe.code;
    }
    if (line.kind == CommandLine::AxisQuery) {
        // A parameter of every axis; the spare inputs read -1.
        int p = FindAxisParam(line.axisName);
        bool spare = line.axisName == "ALM_IN" || line.axisName == "FHOLD_IN";
        if (p < 0 && !spare) {
            reply = ErrorText(kErrUnknownWord);
            return kErrUnknownWord;
        }
        for (int a = 0; a < I.machine.AxisCount(); ++a) {
            double v = -1;
            if (p >= 0) {
                I.machine.ReadAxisParam(p, a, v);
            }
            if (a) {
                reply += ' ';
            }
            AppendNumber(reply, v);
        }
        return kOk;
    }
    if (line.kind == CommandLine::FilePort) {
        I.currentFile = line.file;
        return kOk;
    }
    if (!waiting) {
        return RunCommandLine(line.statements, reply, false);
    }
    std::swap(t, I.heldCommand);
    int rc = RunCommandLine(line.statements, reply, true);
    std::swap(t, I.heldCommand);
    return rc;
}

int Vm::RunCommandLine(const FileAst& ast, std::string& reply, bool mustFinish) {
    auto& I = *impl_;
    const int ti = I.CommandTask();
    Task& t = I.tasks[ti];
    // Names of the stopped task's innermost call are visible when it runs
    // code of the current file.
    CommandContext ctx;
    Program empty;
    ctx.program = I.prog ? I.prog.get() : &empty;
    ctx.file = I.currentFile;
    double* borrowed = nullptr;
    int st = I.paused ? I.stopTask : -1;
    if (st >= 0 && I.tasks[st].active) {
        const Frame& f = I.tasks[st].frames[I.tasks[st].depth - 1];
        if (f.file == I.currentFile && f.sub >= 0) {
            ctx.sub = f.sub;
            borrowed = f.base;
        }
    }
    auto code = std::make_shared<std::vector<int32_t>>();
    std::vector<std::string> strings;
    GenError ge;
    if (!GenerateCommand(ast, ctx, *code, strings, ge)) {
        reply = ErrorText(ge.code);
        return ge.code;
    }
    if (t.stack.empty()) {
        t.stack.resize(kTaskStackSize);
    }
    I.ResetTask(t);
    t.active = true;
    t.ownCode = code;
    t.ownStrings = std::move(strings);
    t.sp = t.stack.data() + 1; // a spare slot, as every fresh stack has
    t.frames[0] = Frame{nullptr, borrowed ? borrowed : t.stack.data(), ctx.sub, I.currentFile};
    t.depth = 1;
    t.pc = code->data();
    t.capture = &reply;
    Exit e = I.Run(ti, kCommandBudget);
    if (e == Exit::Halt) {
        I.StopTask(ti);
        return kOk;
    }
    if (e == Exit::Error) {
        return I.lastError; // RuntimeError wrote the text into the reply
    }
    if (mustFinish) {
        I.StopTask(ti);
        reply = ErrorText(kErrCommandBusy);
        return kErrCommandBusy;
    }
    // It waits or ran long: it goes on in later ticks, printing to the sink.
    t.capture = nullptr;
    return kOk;
}

int Vm::CurrentFile() const {
    return impl_->currentFile;
}

int Vm::Evaluate(std::string_view expr, double& value) {
    std::string reply;
    int rc = Execute("?" + std::string(expr), reply);
    if (rc) {
        return rc;
    }
    std::string r = Trim(reply);
    if (r.empty() || !(std::isdigit(static_cast<unsigned char>(r[0])) || r[0] == '-')) {
        return kErrSyntax;
    }
    value = std::strtod(r.c_str(), nullptr);
    return kOk;
}

} // namespace tvbasic
