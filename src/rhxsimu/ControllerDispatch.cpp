// Which handler answers each request of the wire protocol, and the one place that takes the
// controller's lock for a request. Handlers live by area, as the library's calls do:
// ControllerIdentity, ControllerProgram, ControllerCommands, ControllerDebug, ControllerPacks,
// ControllerTrace.
#include "Controller.h"
#include "Protocol.h"
#include "tarvel.h"

#include <algorithm>
#include <iterator>

namespace rhxsimu {

using tarvel::wire::Op;

namespace {

// How a request meets the controller's lock.
enum class Locking {
    Held,      // the handler runs with the lock held, taken by Handle
    ByHandler, // the handler compiles without the lock and takes it only to set the result
};

constexpr uint16_t kEveryVersion = 0;

} // namespace

struct Controller::Route {
    Op op;
    Handler handler;
    Locking locking;
    // The protocol version that brought the request: a client that greeted with an older one
    // has not agreed to it.
    uint16_t sinceVersion;
};

const Controller::Route* Controller::RouteOf(uint16_t op) {
    using tarvel::wire::kBreakConditionVersion;
    using tarvel::wire::kTraceVersion;
    constexpr Locking held = Locking::Held;
    static const Route kRoutes[] = {
        // Identity
        {Op::Hello, &Controller::OnHello, held, kEveryVersion},
        {Op::GetSpecification, &Controller::OnGetSpecification, held, kEveryVersion},
        {Op::GetVersion, &Controller::OnGetVersion, held, kEveryVersion},
        {Op::GetHardId, &Controller::OnGetHardId, held, kEveryVersion},
        {Op::GetIdDate, &Controller::OnGetIdDate, held, kEveryVersion},
        {Op::GetIpAddress, &Controller::OnGetIpAddress, held, kEveryVersion},
        {Op::GetAxisFeatures, &Controller::OnGetAxisFeatures, held, kEveryVersion},
        {Op::EnumCard, &Controller::OnEnumCard, held, kEveryVersion},
        {Op::GetAxes, &Controller::OnGetAxes, held, kEveryVersion},
        {Op::GetError, &Controller::OnGetError, held, kEveryVersion},
        // Program
        {Op::GetState, &Controller::OnGetState, held, kEveryVersion},
        {Op::Stop, &Controller::OnStop, held, kEveryVersion},
        {Op::Pause, &Controller::OnPause, held, kEveryVersion},
        {Op::Resume, &Controller::OnResume, held, kEveryVersion},
        {Op::Reset, &Controller::OnReset, Locking::ByHandler, kEveryVersion},
        {Op::RunProgram, &Controller::OnRunProgram, held, kEveryVersion},
        {Op::LockChallenge, &Controller::OnLockChallenge, held, kEveryVersion},
        {Op::Lock, &Controller::OnLock, held, kEveryVersion},
        {Op::Unlock, &Controller::OnUnlock, held, kEveryVersion},
        {Op::BreakClear, &Controller::OnBreakClear, held, kEveryVersion},
        // Commands
        {Op::Execute, &Controller::OnExecute, held, kEveryVersion},
        {Op::DirectCommand, &Controller::OnExecute, held, kEveryVersion},
        {Op::GetReceive, &Controller::OnGetReceive, held, kEveryVersion},
        {Op::ReadMessage, &Controller::OnReadMessage, held, kEveryVersion},
        {Op::GetBits, &Controller::OnGetBits, held, kEveryVersion},
        {Op::SetBits, &Controller::OnSetBits, held, kEveryVersion},
        {Op::GetRegisters, &Controller::OnGetRegisters, held, kEveryVersion},
        {Op::SetRegisters, &Controller::OnSetRegisters, held, kEveryVersion},
        // Debugging
        {Op::BreakAdd, &Controller::OnBreakAdd, held, kEveryVersion},
        {Op::BreakDel, &Controller::OnBreakDel, held, kEveryVersion},
        {Op::BreakCondition, &Controller::OnBreakCondition, Locking::ByHandler,
         kBreakConditionVersion},
        {Op::StepRun, &Controller::OnStepRun, held, kEveryVersion},
        {Op::GetTaskState, &Controller::OnGetTaskState, held, kEveryVersion},
        {Op::GetStackLevel, &Controller::OnGetStackLevel, held, kEveryVersion},
        {Op::EnumLocal, &Controller::OnEnumLocal, held, kEveryVersion},
        {Op::GetStoppedTask, &Controller::OnGetStoppedTask, held, kEveryVersion},
        {Op::GetStringType, &Controller::OnGetStringType, held, kEveryVersion},
        {Op::UploadImage, &Controller::OnUploadImage, held, kEveryVersion},
        // Downloads
        {Op::DownloadBegin, &Controller::OnDownloadBegin, held, kEveryVersion},
        {Op::DownloadChunk, &Controller::OnDownloadChunk, held, kEveryVersion},
        {Op::DownloadEnd, &Controller::OnDownloadEnd, Locking::ByHandler, kEveryVersion},
        // Traces
        {Op::TraceStart, &Controller::OnTraceStart, held, kTraceVersion},
        {Op::TraceRead, &Controller::OnTraceRead, held, kTraceVersion},
        {Op::TraceStop, &Controller::OnTraceStop, held, kTraceVersion},
    };
    auto it = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                           [op](const Route& route) { return uint16_t(route.op) == op; });
    return it != std::end(kRoutes) ? &*it : nullptr;
}

std::string Controller::Handle(uint16_t op, std::string_view payload, ClientSession& session,
                               bool noReply) {
    const Route* route = RouteOf(op);
    if (route == nullptr)
        return Status(TVL_ERR_COMMAND);
    if (session.version < route->sinceVersion)
        return Status(TVL_ERR_PROTOCOL_VERSION);
    ControllerRequest request(op, payload, session, noReply);
    if (route->locking == Locking::ByHandler)
        return (this->*route->handler)(request);
    ++m_waitingClients;
    std::string reply;
    bool simulating = false;
    {
        std::lock_guard guard(m_lock);
        --m_waitingClients;
        reply = (this->*route->handler)(request);
        simulating = m_vm->AnyTaskActive() || m_machine.AnyAxisMoving() || TraceRecording();
    }
    // The servo thread of virtual time sleeps while there is nothing to simulate; it is woken
    // only when a request has given it something (a task, a move), not for every request: a
    // needless wake-up costs the reply a system call and the next request the lock.
    if (simulating)
        m_wake.notify_all();
    return reply;
}

} // namespace rhxsimu
