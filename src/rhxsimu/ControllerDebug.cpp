// The controller's debugging requests: breakpoints, stepping, and what a stopped task shows
// (its place, its stack, its locals, a word under the cursor, the program's image).
#include "Controller.h"
#include "Protocol.h"
#include "tarvel.h"

#include <algorithm>

namespace rhxsimu {

namespace {

constexpr uint32_t kMaxLine = 10000000;

// A breakpoint's place in the request: file and line. False when they do not read.
bool ReadBreakpointPlace(tarvel::wire::Reader& in, std::string& file, uint32_t& line) {
    file = in.Bytes(256);
    line = in.U32();
    return in.Ok() && line <= kMaxLine;
}

} // namespace

// Refuses names that are no file of the loaded program; from protocol version 5 on puts the
// breakpoint on a line with code and answers with that line.
std::string Controller::OnBreakAdd(ControllerRequest& r) {
    std::string file;
    uint32_t line = 0;
    if (!ReadBreakpointPlace(r.in, file, line) || file.empty() ||
        file.find('\0') != std::string::npos)
        return BadArgument();
    if (Locked())
        return Status(TVL_ERR_LOCKED);
    // The table is shared by every client: only files of the program get in.
    if (m_vm->FileIndex(file) < 0)
        return Status(TVL_ERR_BREAK_NO_FILE);
    // A client that greeted with an older version finds the line with code itself.
    if (r.session.version < tarvel::wire::kBreakPlaceVersion)
        return Status(m_vm->AddBreakpoint(file, int(line)));
    int placed = -1;
    if (int code = m_vm->PlaceBreakpoint(file, int(line), placed); code != 0)
        return Status(code);
    r.out.I32(placed);
    return r.Ok();
}

std::string Controller::OnBreakDel(ControllerRequest& r) {
    std::string file;
    uint32_t line = 0;
    if (!ReadBreakpointPlace(r.in, file, line))
        return BadArgument();
    if (Locked())
        return Status(TVL_ERR_LOCKED);
    return Status(m_vm->DeleteBreakpoint(file, int(line)));
}

std::string Controller::OnBreakCondition(ControllerRequest& r) {
    std::string file;
    uint32_t line = 0;
    bool placed = ReadBreakpointPlace(r.in, file, line);
    uint32_t hitCount = r.in.U32();
    std::string condition = r.in.Bytes(tarvel::wire::kMaxBreakCondition);
    if (!placed || !r.in.Ok() || hitCount > 0x7fffffff)
        return BadArgument();
    // Refusals carry the compiler's message, empty for others.
    auto answer = [](int code, const std::string& message) {
        return code == 0 ? Status(0) : tarvel::wire::Writer().I32(code).Bytes(message).Take();
    };
    // The condition is compiled against the program loaded when asked, while other clients
    // and the servo tick carry on; only setting it takes the lock. A download that replaced
    // the program meanwhile makes it compile again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::shared_ptr<const tvbasic::Program> program;
        {
            std::lock_guard guard(m_lock);
            if (Locked())
                return Status(TVL_ERR_LOCKED);
            program = m_vm->LoadedProgram();
        }
        tvbasic::PreparedBreakpoint prepared;
        std::string message;
        int code = tvbasic::Vm::PrepareBreakpointCondition(program, file, int(line), condition,
                                                           int(hitCount), prepared, &message);
        if (code != 0)
            return answer(code, message);
        std::lock_guard guard(m_lock);
        if (Locked()) // locked while this compiled
            return Status(TVL_ERR_LOCKED);
        if (m_vm->LoadedProgram() == program)
            return answer(m_vm->SetBreakpointCondition(std::move(prepared)), {});
    }
    return Status(TVL_ERR_BUSY);
}

std::string Controller::OnStepRun(ControllerRequest& r) {
    uint32_t task = r.in.U32(), mode = r.in.U32(), fileIndex = r.in.U32(), line = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    if (Locked())
        return Status(TVL_ERR_LOCKED);
    if (mode < 1 || mode > 4)
        return Status(TVL_ERR_BAD_STEP_MODE);
    return Status(m_vm->Step(int(task), int(mode), mode == 4 ? int(fileIndex) : -1,
                             mode == 4 ? int(line) : -1));
}

std::string Controller::OnGetTaskState(ControllerRequest& r) {
    uint32_t task = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    if (task >= uint32_t(m_model.taskSlots))
        return Status(TVL_ERR_NO_SUCH_TASK);
    tvbasic::TaskInfo info = m_vm->GetTaskInfo(int(task));
    r.out.U8(uint8_t(info.state))
        .U8(uint8_t(info.fileIndex < 0 ? 0xFF : info.fileIndex))
        .U16(uint16_t(info.stackDepth))
        .I32(info.line)
        .Bytes(info.fileIndex >= 0 ? FixedText(m_vm->FileName(info.fileIndex), TVL_NAME_SIZE) : "");
    return r.Ok();
}

std::string Controller::OnGetStackLevel(ControllerRequest& r) {
    uint32_t task = r.in.U32(), level = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    if (task >= uint32_t(m_model.taskSlots))
        return Status(TVL_ERR_NO_SUCH_TASK);
    tvbasic::StackLevelInfo info;
    if (!m_vm->GetStackLevel(int(task), int(level), info))
        return Status(TVL_ERR_NO_SUCH_LEVEL);
    r.out.U8(uint8_t(info.fileIndex < 0 ? 0xFF : info.fileIndex))
        .I32(info.line)
        .Bytes(FixedText(info.subName, TVL_NAME_SIZE));
    return r.Ok();
}

std::string Controller::OnEnumLocal(ControllerRequest& r) {
    uint32_t index = r.in.U32(), task = r.in.U32(), level = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    if (task >= uint32_t(m_model.taskSlots))
        return Status(TVL_ERR_NO_SUCH_TASK);
    if (level >= uint32_t(std::max(0, m_vm->StackDepth(int(task)))))
        return Status(TVL_ERR_NO_SUCH_LEVEL);
    auto locals = m_vm->GetLocals(int(task), int(level));
    uint32_t next = index == TVL_ENUM_FIRST ? 0 : index + 1;
    if (next >= locals.size())
        return Status(TVL_ERR_NO_MORE_LOCALS);
    r.out.U32(next).F64(locals[next].value).Bytes(FixedText(locals[next].name, TVL_NAME_SIZE));
    return r.Ok();
}

std::string Controller::OnGetStoppedTask(ControllerRequest& r) {
    int task = m_vm->StopPauseTask();
    r.out.U8(uint8_t(task < 0 ? 0xFF : task));
    return r.Ok();
}

std::string Controller::OnGetStringType(ControllerRequest& r) {
    std::string word = r.in.Bytes(256);
    uint16_t fileIndex = r.in.U16();
    if (!r.in.Ok())
        return BadArgument();
    int type = 0;
    double value = 0;
    int code = m_vm->GetStringType(word, fileIndex, type, value);
    if (code != 0)
        return Status(code);
    r.out.U16(uint16_t(type)).F64(value);
    return r.Ok();
}

std::string Controller::OnUploadImage(ControllerRequest& r) {
    if (m_current.image.empty())
        return Status(TVL_ERR_NO_PROGRAM);
    r.out.Bytes(m_current.image);
    return r.Ok();
}

} // namespace rhxsimu
