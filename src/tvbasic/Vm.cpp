// Placeholder until the virtual machine lands.
#include "tvbasic/Vm.h"

#include "tvbasic/ErrorCodes.h"

namespace tvbasic {
struct Vm::Impl {
    VmConfig config;
};
Vm::Vm(IMachine&, IMessageSink&, VmConfig config) : impl_(std::make_unique<Impl>()) {
    impl_->config = config;
}
Vm::~Vm() = default;
const VmConfig& Vm::Config() const {
    return impl_->config;
}
int Vm::CommandTask() const {
    return impl_->config.taskSlots - 1;
}
void Vm::Load(std::shared_ptr<const Program>) {}
bool Vm::HasProgram() const {
    return false;
}
int Vm::FileIndex(std::string_view) const {
    return -1;
}
std::string Vm::FileName(int) const {
    return {};
}
int Vm::StartProgram() {
    return kErrNoProgram;
}
int Vm::RunFile(int, int, int*) {
    return kErrNoProgram;
}
int Vm::RunLabel(int, int, std::string_view) {
    return kErrNoProgram;
}
int Vm::StopTask(int) {
    return kOk;
}
int Vm::PauseTask(int) {
    return kOk;
}
int Vm::ResumeTask(int) {
    return kOk;
}
int Vm::GetTaskState(int) const {
    return kTaskStopped;
}
TaskInfo Vm::GetTaskInfo(int) const {
    return {};
}
bool Vm::AnyTaskActive() const {
    return false;
}
void Vm::StopAll() {}
void Vm::PauseAll() {}
void Vm::ResumeAll() {}
int Vm::GetControllerState() const {
    return kStateIdle;
}
bool Vm::Tick() {
    return false;
}
bool Vm::RunUntilIdle(int) {
    return true;
}
int64_t Vm::NextWakeTime() const {
    return -1;
}
bool Vm::AllWaiting() const {
    return true;
}
int Vm::Execute(std::string_view, std::string& reply) {
    reply = ErrorText(kErrNoProgram);
    return kErrNoProgram;
}
int Vm::CurrentFile() const {
    return 0;
}
int Vm::AddBreakpoint(std::string_view, int) {
    return kOk;
}
int Vm::DeleteBreakpoint(std::string_view, int) {
    return kOk;
}
void Vm::ClearBreakpoints() {}
int Vm::Step(int, int, int, int) {
    return kErrNotPaused;
}
int Vm::StopPauseTask() const {
    return -1;
}
int Vm::StackDepth(int) const {
    return 0;
}
bool Vm::GetStackLevel(int, int, StackLevelInfo&) const {
    return false;
}
std::vector<LocalVar> Vm::GetLocals(int, int) const {
    return {};
}
int Vm::Evaluate(std::string_view, double&) {
    return kErrNoProgram;
}
int Vm::GetStringType(std::string_view, int, int&, double&) {
    return kErrUnknownWord;
}
std::string FormatNumber(double) {
    return {};
}
} // namespace tvbasic
