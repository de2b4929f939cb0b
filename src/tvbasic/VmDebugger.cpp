// Breakpoints, stepping, stack levels, locals and the type query.
#include "VmImpl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Parser.h"

namespace tvbasic {

// ---------------------------------------------------------------------
// Debugger.

int Vm::AddBreakpoint(std::string_view file, int line) {
    // Adding the same file and line twice is a no-op that returns kOk; it keeps the existing
    // breakpoint's condition and hit count and skips the limit check.
    auto& I = *impl_;
    std::string key = FileKey(std::string(file));
    for (const auto& b : I.breakpoints) {
        if (b.file == key && b.line == line) {
            return kOk;
        }
    }
    // The limit applies only to breakpoints that are not already in the list.
    if (static_cast<int>(I.breakpoints.size()) >= I.cfg.maxBreakpoints) {
        return kErrBreakpointsFull;
    }
    // A new breakpoint has no condition and a hit count of 0, so it stops on every pass.
    // ApplyBreakpoints then repatches the code so that the line's first statement becomes
    // OP_STMTBP.
    I.breakpoints.push_back(Impl::Breakpoint{key, line, {}, 0, 0, {}});
    I.ApplyBreakpoints();
    return kOk;
}

int Vm::PlaceBreakpoint(std::string_view file, int line, int& placed) {
    auto& I = *impl_;
    placed = -1;
    const int fileIndex = FileIndex(file);
    if (fileIndex < 0) {
        return kErrUnknownFile;
    }
    for (size_t i = 0; i < I.prog->lines.size(); ++i) {
        const LineEntry& e = I.prog->lines[i];
        if (e.first && I.prog->lineFile[i] == fileIndex && e.line >= line &&
            (placed < 0 || e.line < placed)) {
            placed = e.line;
        }
    }
    // When no later statement exists, the breakpoint is still added at the requested line while
    // placed stays -1. If the list is full, placed keeps its value and the call returns
    // kErrBreakpointsFull.
    return AddBreakpoint(file, placed < 0 ? line : placed);
}

int Vm::DeleteBreakpoint(std::string_view file, int line) {
    auto& I = *impl_;
    std::string key = FileKey(std::string(file));
    // Removes every entry for that file and line and returns kOk even when none matched.
    auto it = std::remove_if(I.breakpoints.begin(), I.breakpoints.end(),
                             [&](const auto& b) { return b.file == key && b.line == line; });
    I.breakpoints.erase(it, I.breakpoints.end());
    // Reapplying restores OP_STMT at the removed breakpoint's code position.
    I.ApplyBreakpoints();
    return kOk;
}

void Vm::ClearBreakpoints() {
    impl_->breakpoints.clear();
    impl_->ApplyBreakpoints();
}

// These are defined here, where Data is a complete type, so the pointer that owns it can be
// destroyed and moved.
PreparedBreakpoint::PreparedBreakpoint() = default;
PreparedBreakpoint::~PreparedBreakpoint() = default;
PreparedBreakpoint::PreparedBreakpoint(PreparedBreakpoint&&) noexcept = default;
PreparedBreakpoint& PreparedBreakpoint::operator=(PreparedBreakpoint&&) noexcept = default;

const Program* PreparedBreakpoint::CompiledFor() const {
    // Null for a default-built or moved-from object.
    return data_ ? data_->program.get() : nullptr;
}

std::shared_ptr<const Program> Vm::LoadedProgram() const {
    return impl_->prog;
}

int Vm::PrepareBreakpointCondition(std::shared_ptr<const Program> program, std::string_view file,
                                   int line, std::string_view condition, int hitCount,
                                   PreparedBreakpoint& out, std::string* message) {
    // Builds and compiles a breakpoint against the given program without touching the VM. A
    // negative hitCount becomes 0 (every pass), and an empty condition compiles to no code.
    auto data = std::make_unique<PreparedBreakpoint::Data>();
    Breakpoint& b = data->breakpoint;
    b.file = FileKey(std::string(file));
    b.line = line;
    b.condition = Trim(condition);
    b.hitCount = std::max(hitCount, 0);
    std::string text;
    // On failure, out is left as it was and message receives the compiler's text.
    if (int rc = CompileCondition(program.get(), b, text); rc != 0) {
        if (message) {
            *message = text;
        }
        return rc;
    }
    // Holding the program keeps it alive, so SetBreakpointCondition can compare it by identity
    // with the loaded one.
    data->program = std::move(program);
    out.data_ = std::move(data);
    return kOk;
}

int Vm::SetBreakpointCondition(PreparedBreakpoint&& prepared) {
    auto& I = *impl_;
    // Installs only what was compiled against the very Program object now loaded; a program loaded
    // since then makes the call fail with no change.
    if (!prepared.data_ || prepared.data_->program != I.prog) {
        return kErrUnknownWord; // compiled against another program: nothing changes
    }
    Breakpoint& candidate = prepared.data_->breakpoint;
    for (auto& b : I.breakpoints) {
        if (b.file == candidate.file && b.line == candidate.line) {
            // Replaces the whole entry, including the reset hit count. Its code position is
            // unchanged, so no repatching is needed.
            b = std::move(candidate);
            return kOk;
        }
    }
    if (static_cast<int>(I.breakpoints.size()) >= I.cfg.maxBreakpoints) {
        return kErrBreakpointsFull;
    }
    I.breakpoints.push_back(std::move(candidate));
    I.ApplyBreakpoints();
    return kOk;
}

int Vm::SetBreakpointCondition(std::string_view file, int line, std::string_view condition,
                               int hitCount, std::string* message) {
    PreparedBreakpoint prepared;
    // Prepares against the loaded program and installs at once; a compile error stops before
    // anything changes.
    int rc =
        PrepareBreakpointCondition(impl_->prog, file, line, condition, hitCount, prepared, message);
    return rc ? rc : SetBreakpointCondition(std::move(prepared));
}

namespace vmdetail {

std::string BreakpointFileName(const Program* prog, const std::string& key) {
    for (size_t i = 0; prog && i < prog->files.size(); ++i) {
        if (FileKey(prog->files[i].name) == key) {
            return prog->files[i].name;
        }
    }
    // The first program file whose key matches supplies the spelling.
    return key + ".bas";
}

int CompileCondition(const Program* prog, Breakpoint& b, std::string& message) {
    // Every compile clears the old code and restarts the hit count at 0.
    b.compiled = BreakCondition{};
    b.hits = 0;
    if (b.condition.empty()) {
        return kOk;
    }
    int file = -1;
    // If several file names give the same key, the last one wins.
    for (size_t i = 0; prog && i < prog->files.size(); ++i) {
        if (FileKey(prog->files[i].name) == b.file) {
            file = static_cast<int>(i);
        }
    }
    auto refuse = [&](int code, const std::string& detail) {
        CompileError e{code, BreakpointFileName(prog, b.file), b.line, detail};
        message = e.Message();
        return code;
    };
    ExprPtr expr;
    ParseError pe;
    // Parsing comes first, so a malformed condition is refused even while its file is not in the
    // program.
    if (!ParseExpression(b.condition, expr, pe)) {
        return refuse(pe.code, pe.detail);
    }
    // This leaves compiled.code null, so ConditionEntry later reports kErrUnknownWord for it.
    if (file < 0) {
        // No program holds the file yet: compiled when one is loaded.
        b.compiled.error = "file not in the program";
        return kOk;
    }
    // The SUB holding the line: the last one of the file starting above it.
    int sub = -1;
    for (size_t i = 0; i < prog->subs.size(); ++i) {
        const SubInfo& s = prog->subs[i];
        if (s.file == file && s.line <= b.line && (sub < 0 || s.line >= prog->subs[sub].line)) {
            sub = static_cast<int>(i);
        }
    }
    CommandContext ctx;
    ctx.program = prog;
    ctx.file = file;
    ctx.sub = sub;
    auto code = std::make_shared<std::vector<int32_t>>();
    GenError ge;
    if (!GenerateCondition(*expr, ctx, *code, b.compiled.strings, ge)) {
        // Strings added by a failed generation are dropped, and code is never stored.
        b.compiled.strings.clear();
        return refuse(ge.code, ge.detail);
    }
    // Straight-line code (an expression has no jumps): its deepest stack is
    // the highest running count, checked against the task's room at each pass.
    int height = 0;
    for (size_t pc = 0; pc < code->size(); pc += InstrLength((*code)[pc])) {
        const OpInfo& info = kOpInfo[(*code)[pc]];
        // A pop of -1 means the count depends on the instruction, so VariablePop reads it. For
        // example, push, push, then a binary operator (push 1, pop 2) give heights 1, 2, 1, so
        // maxStack is 2.
        height += info.push - (info.pop >= 0 ? info.pop : VariablePop(&(*code)[pc]));
        b.compiled.maxStack = std::max(b.compiled.maxStack, height);
    }
    b.compiled.code = std::move(code);
    b.compiled.file = file;
    b.compiled.sub = sub;
    return kOk;
}

} // namespace vmdetail

const int32_t* Vm::Impl::ConditionEntry(int bi, int sub, ptrdiff_t room, int& err) const {
    const Breakpoint& b = breakpoints[bi];
    err = 0;
    if (b.condition.empty()) {
        return nullptr;
    }
    const BreakCondition& c = b.compiled;
    // Refused when the condition was never compiled or the task's frame is a different SUB from
    // the one whose slots the code reads.
    if (!c.code || sub != c.sub) {
        err = kErrUnknownWord; // not compiled against this program, or read elsewhere
        return nullptr;
    }
    // There must be strictly more free room than the condition's deepest stack; equal room is
    // refused.
    if (room <= c.maxStack) {
        err = kErrStackOverflow;
        return nullptr;
    }
    return c.code->data();
}

void Vm::Impl::ConditionFailed(int ti, int bi, int err) {
    // Stop and say why: a condition that cannot be read must not let the
    // program run past its breakpoint unnoticed.
    const Breakpoint& b = breakpoints[bi];
    // The message names the breakpoint's file as the program spells it, with its line.
    CompileError where{err, BreakpointFileName(prog.get(), b.file), b.line, {}};
    sink.Print(ti, "breakpoint condition failed: " + where.Message() + "\n");
}

int Vm::Step(int task, int mode, int fileIndex, int line) {
    auto& I = *impl_;
    // Only program tasks can be stepped; the command task and every index above it are refused.
    if (task < 0 || task >= I.CommandTask()) {
        return kErrBadTask;
    }
    if (mode < kStepInto || mode > kStepToLine) {
        return kErrBadStepMode;
    }
    Task& t = I.tasks[task];
    if (!t.active) {
        return kErrNotPaused;
    }
    I.paused = true; // the others stay paused
    // Clearing every task's step mode while paused stays set means only this task is Runnable, so
    // the others stay paused.
    for (auto& o : I.tasks) {
        o.stepMode = 0;
    }
    int file = -1, cur = -1;
    // The current statement's file and line are what StepStops compares against for into and over.
    I.LineAt(t.pc, file, cur);
    t.stepMode = mode;
    t.stepDepth = t.depth;
    if (mode == kStepToLine) {
        // The target of kStepToLine is taken as given, without a check here.
        t.stepFile = fileIndex;
        t.stepLine = line;
    } else {
        t.stepFile = file;
        t.stepLine = cur;
    }
    // A user pause would otherwise keep Runnable false for this task.
    t.userPaused = false;
    I.stopTask = -1;
    // Only a patched breakpoint statement inside the loaded code is recorded in skipBreakAt.
    if (t.pc && I.InProgram(t.pc) && *t.pc == OP_STMTBP) {
        t.skipBreakAt = t.pc;
    }
    return kOk;
}

int Vm::StopPauseTask() const {
    return impl_->stopTask;
}

int Vm::StackDepth(int task) const {
    // Returns 0 for a bad index or an inactive task, and the level checks below rely on that.
    if (task < 0 || task >= static_cast<int>(impl_->tasks.size()) || !impl_->tasks[task].active) {
        return 0;
    }
    return impl_->tasks[task].depth;
}

bool Vm::GetStackLevel(int task, int level, StackLevelInfo& info) const {
    auto& I = *impl_;
    if (level < 0 || level >= StackDepth(task)) {
        return false;
    }
    const Task& t = I.tasks[task];
    const Frame& f = t.frames[level];
    info.subName = f.sub >= 0 && I.prog ? I.prog->subs[f.sub].name : "";
    // An outer level is shown at its call: the instruction before the next frame's return pc. For
    // example, at depth 3, level 1 uses frames[2].retPc - 1, while the innermost level uses the
    // task's pc.
    const int32_t* at = level + 1 < t.depth ? t.frames[level + 1].retPc - 1 : t.pc;
    // If LineAt finds no line, the frame's own file is kept and the line stays -1.
    int file = f.file, line = -1;
    I.LineAt(at, file, line);
    info.fileIndex = file;
    info.line = line;
    return true;
}

std::vector<LocalVar> Vm::GetLocals(int task, int level) const {
    auto& I = *impl_;
    std::vector<LocalVar> out;
    if (level < 0 || level >= StackDepth(task) || !I.prog) {
        return out;
    }
    const Frame& f = I.tasks[task].frames[level];
    if (f.sub < 0) {
        return out;
    }
    const SubInfo& s = I.prog->subs[f.sub];
    // Lists at most 30 scalar locals, read from the frame base at each slot; local arrays are not
    // listed.
    for (size_t i = 0; i < s.localNames.size() && out.size() < 30; ++i) {
        out.push_back(LocalVar{s.localNames[i], f.base[s.localSlots[i]]});
    }
    return out;
}

int Vm::GetStringType(std::string_view word, int fileIndex, int& type, double& value) {
    auto& I = *impl_;
    // Type 2 is a value, 3 a SUB or label, and 4 an axis parameter. Value stays 0 for kinds that
    // carry no value.
    std::string w = Upper(Trim(word));
    value = 0;
    if (w.empty()) {
        return kErrUnknownWord;
    }
    // Locals of the stopped task's innermost call in that file.
    int st = I.stopTask;
    // Only the stopped task's innermost frame is searched, and only when it is a SUB running in
    // the asked file.
    if (st >= 0 && I.tasks[st].active && I.prog) {
        const Frame& f = I.tasks[st].frames[I.tasks[st].depth - 1];
        if (f.file == fileIndex && f.sub >= 0) {
            const SubInfo& s = I.prog->subs[f.sub];
            for (size_t i = 0; i < s.localNames.size(); ++i) {
                if (s.localNames[i] == w) {
                    type = 2;
                    value = f.base[s.localSlots[i]];
                    return kOk;
                }
            }
            for (const auto& a : s.localArrays) {
                if (a.name == w) {
                    type = 2;
                    // For a local array, the value is the double stored at the array's slot.
                    value = f.base[a.slot];
                    return kOk;
                }
            }
        }
    }
    auto fromSym = [&](const Sym& s) {
        switch (s.kind) {
        case Sym::Var:
            type = 2;
            value = I.vars[s.index];
            return true;
        case Sym::Array:
            type = 2;
            value = I.arrays[s.index];
            return true;
        case Sym::Const:
            type = 2;
            value = s.value;
            return true;
        case Sym::Sub:
        case Sym::Label:
            type = 3;
            return true;
        }
        // Any other kind reports false, so the search goes on to the next scope.
        return false;
    };
    if (I.prog) {
        if (fileIndex >= 0 && fileIndex < static_cast<int>(I.prog->files.size())) {
            const auto& names = I.prog->files[fileIndex].names;
            // A name in the file's table that yields nothing falls through to the globals.
            if (auto it = names.find(w); it != names.end() && fromSym(it->second)) {
                return kOk;
            }
        }
        if (auto it = I.prog->globals.find(w); it != I.prog->globals.end() && fromSym(it->second)) {
            return kOk;
        }
    }
    // Axis parameters and register names are recognised by name only, and their value is left at
    // 0.
    if (FindAxisParam(w) >= 0) {
        type = 4;
        return kOk;
    }
    static const char* const kRegisters[] = {
        "VR", "TABLE", "IN", "OP", "AIN", "AOUT", "MODBUS_BIT", "MODBUS_REG", "MODBUS_IEEE"};
    for (const char* r : kRegisters) {
        if (w == r) {
            type = 2;
            return kOk;
        }
    }
    // A word found in no scope, including an empty one, gives kErrUnknownWord.
    return kErrUnknownWord;
}

} // namespace tvbasic
