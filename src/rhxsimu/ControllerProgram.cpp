// The program on the controller: compiling and installing it, the requests that stop, pause,
// resume, reset and run it, and the controller's lock.
#include "Controller.h"
#include "ProgramCheck.h"
#include "tarvel.h"
#include "tvbasic/ErrorCodes.h"

#include <utility>

namespace rhxsimu {

int Controller::PreparePack(std::string_view packBytes, PreparedPack& out,
                            const tarvel::DataCrcMarks* marks) {
    tarvel::PackView pack;
    if (int32_t code = tarvel::DecodePack(packBytes, pack, marks); code != 0)
        return code;
    out.image = std::string(pack.image);
    return CompileSources(tarvel::ProgramSources(pack), out, nullptr);
}

int Controller::CompileSources(const std::vector<tvbasic::SourceFile>& sources, PreparedPack& out,
                               std::string* compileError) {
    out.program.reset();
    if (sources.empty())
        return 0; // only data files: stored, nothing to run
    tvbasic::CompileResult compiled = tvbasic::Compile(sources);
    if (!compiled.ok()) {
        if (compileError != nullptr)
            *compileError = compiled.error.Message();
        return compiled.error.code != 0 ? compiled.error.code : TVL_ERR_PROGRAM;
    }
    out.program = std::move(compiled.program);
    return 0;
}

void Controller::InstallLocked(const PreparedPack& prepared, StartMode start,
                               std::vector<tvbasic::PreparedBreakpoint> conditions) {
    m_vm->StopAll();
    m_vm->Load(prepared.program, std::move(conditions));
    if (&prepared != &m_current)
        m_current = prepared;
    if (!prepared.program)
        return;
    if (start != StartMode::No) {
        // What the old program printed and nobody read does not belong to the new one.
        m_messages.clear();
        m_vm->StartProgram();
    }
    if (start == StartMode::Paused)
        m_vm->PauseAll(); // before any tick: not one statement has run
}

int Controller::RunSources(const std::vector<tvbasic::SourceFile>& sources,
                           std::string& compileError) {
    PreparedPack prepared;
    if (int code = CompileSources(sources, prepared, &compileError); code != 0)
        return code;
    std::lock_guard guard(m_lock);
    InstallLocked(prepared, StartMode::No);
    if (int code = m_vm->StartProgram(); code != 0) {
        compileError = tvbasic::ErrorText(code);
        return code;
    }
    return 0;
}

std::string Controller::Reset() {
    // Like power-up: the program in ROM runs again. It is read and compiled while other clients
    // and the servo tick carry on; only the swap takes the lock.
    std::vector<tvbasic::PreparedBreakpoint> conditions; // the breakpoints', for that program
    {
        std::lock_guard guard(m_lock);
        conditions = m_vm->ConditionsToCompile();
    }
    std::optional<std::string> rom = m_state.ReadRom();
    PreparedPack prepared;
    bool romLoads = rom && PreparePack(*rom, prepared) == 0;
    if (romLoads)
        tvbasic::Vm::CompileConditions(prepared.program, conditions);
    bool simulating = false;
    {
        std::lock_guard guard(m_lock);
        m_vm->StopAll();
        m_current = {};
        m_vm->Load(nullptr);
        if (romLoads)
            InstallLocked(prepared, StartMode::Running, std::move(conditions));
        else if (rom)
            AppendBounded(m_messages, "The program in ROM can not be loaded\r\n");
        simulating = m_vm->AnyTaskActive() || m_machine.AnyAxisMoving();
    }
    if (simulating)
        m_wake.notify_all();
    return Status(0);
}

int Controller::LoadAndRun(const std::string& pack) {
    PreparedPack prepared;
    if (int code = PreparePack(pack, prepared); code != 0)
        return code;
    std::lock_guard guard(m_lock);
    InstallLocked(prepared, StartMode::Running);
    return 0;
}

std::string Controller::OnGetState(ControllerRequest& r) {
    r.out.U8(uint8_t(m_vm->GetControllerState()));
    return r.Ok();
}

std::string Controller::OnStop(ControllerRequest& r) {
    m_vm->StopAll();
    m_machine.RapidStop();
    return r.Ok();
}

std::string Controller::OnPause(ControllerRequest& r) {
    m_vm->PauseAll();
    return r.Ok();
}

std::string Controller::OnResume(ControllerRequest& r) {
    m_vm->ResumeAll();
    return r.Ok();
}

std::string Controller::OnReset(ControllerRequest&) {
    return Reset();
}

std::string Controller::OnRunProgram(ControllerRequest& r) {
    if (!m_vm->HasProgram())
        return Status(TVL_ERR_NO_PROGRAM);
    // The program last loaded, with fresh variables: compiled once, when it was loaded.
    InstallLocked(m_current, StartMode::Paused);
    return r.Ok();
}

std::string Controller::OnLockChallenge(ControllerRequest& r) {
    std::string salt;
    m_lockState.Challenge(salt, r.session.unlock);
    r.out.U8(Locked() ? 1 : 0).Bytes(salt).Bytes(r.session.unlock.pub);
    return r.Ok();
}

std::string Controller::OnLock(ControllerRequest& r) {
    // The client echoes the salt it was given, so that two clients asking for a challenge
    // at once cannot mix up salt and verifier.
    std::string salt = r.in.Bytes(64), verifier = r.in.Bytes(1024);
    if (!r.in.Ok())
        return BadArgument();
    return Status(m_lockState.Lock(salt, verifier));
}

std::string Controller::OnUnlock(ControllerRequest& r) {
    std::string clientPublic = r.in.Bytes(1024), clientProof = r.in.Bytes(64);
    if (!r.in.Ok())
        return BadArgument();
    std::string serverProof;
    uint32_t wait = 0;
    int32_t code =
        m_lockState.Unlock(clientPublic, clientProof, r.session.unlock, serverProof, wait);
    if (code == TVL_ERR_UNLOCK_DELAYED)
        return tarvel::wire::Writer().I32(code).U32(wait).Take();
    if (code != 0)
        return Status(code);
    r.out.Bytes(serverProof);
    return r.Ok();
}

std::string Controller::OnBreakClear(ControllerRequest& r) {
    if (Locked())
        return Status(TVL_ERR_LOCKED);
    m_vm->ClearBreakpoints();
    return r.Ok();
}

} // namespace rhxsimu
