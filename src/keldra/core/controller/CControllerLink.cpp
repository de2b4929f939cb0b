#include "controller/CControllerLink.h"

#include "lang/CLangTable.h"
#include "project/CProject.h"
#include "common/TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// printf into a std::string; every text here is short.
template <typename... Args> std::string Format(const char* format, Args... args) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty())
        return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

CControllerLink::CControllerLink(CProject& project, CLangTable& lang, IControllerHost* host,
                                 const TvlApi& api)
    : m_project(project), m_lang(lang), m_host(host), m_api(api), m_tasks(kMaxTasks) {}

CControllerLink::~CControllerLink() = default;

void CControllerLink::Log(const std::string& text) {
    if (m_host)
        m_host->Log(text);
}

// ---------------------------------------------------------------- connection

int CControllerLink::OpenCom(int port) {
    Close();
    m_connectionName = Format("COM%d", port);
    TVL_HANDLE handle = nullptr;
    int code = m_api.OpenCom(static_cast<uint32_t>(port), &handle);
    if (code == 0)
        m_handle = handle;
    return code;
}

int CControllerLink::OpenEth(const std::string& address) {
    Close();
    m_connectionName = address;
    TVL_HANDLE handle = nullptr;
    int code = m_api.OpenEth(address.c_str(), &handle);
    if (code == 0)
        m_handle = handle;
    return code;
}

void CControllerLink::Close() {
    if (!m_handle)
        return;
    bool wasDebugging = m_debug;
    // Leave debug mode while the handle still works, so that the breakpoints
    // are cleared on the controller too.
    if (wasDebugging)
        LeaveDebug();
    m_api.Close(m_handle);
    m_handle = nullptr;
}

void CControllerLink::ReportConnection() {
    m_softVersion = 1.0f;
    m_firmwareDate = 0;
    if (ReadSpecification() != 0)
        return;
    float version = 0;
    char typeText[TVL_TYPE_TEXT_SIZE] = {};
    uint32_t date = 0;
    if (m_api.GetSoftVersion(m_handle, &version, typeText, &date) != 0)
        return;
    m_softVersion = version;
    m_firmwareDate = date;
    std::string type(typeText, strnlen(typeText, sizeof typeText));
    std::string prefix;
    m_lang.LookupInfo("TVL", prefix);
    type = ReplaceAll(type, "TVL", prefix);
    Log(Format("Connected to Controller:%s Version:%.2f-%d.\r\n", type.c_str(),
               static_cast<double>(version), static_cast<int>(date)));
    if (m_spec.locked)
        Log("Controller is locked, can not be modified.\r\n");
    ReportControllerError();
    uint32_t hardId = 0;
    if (m_api.GetHardId(m_handle, &hardId) == 0 && (hardId & 0xFFFF) / 1000 != 3) {
        Log("Controller is not RHX, Only Connect to RHX series.\r\n");
        Close();
    }
}

int CControllerLink::ReadSpecification() {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    ControllerSpec specRecord{};
    int code = m_api.GetSysSpecification(m_handle, &specRecord);
    if (code == 0)
        m_spec = specRecord;
    return code;
}

int CControllerLink::GetConnectType() const {
    return m_handle ? m_api.GetConnectType(m_handle) : 0;
}

// ---------------------------------------------------------------- state

int CControllerLink::PollState() {
    int state = m_state;
    if (!m_handle) {
        state = kStateNoController;
    } else {
        uint8_t byte = 0;
        if (m_api.GetState(m_handle, &byte) == 0) {
            m_failureCount = 0;
            state = byte;
        } else if (++m_failureCount >= 2) {
            // The controller vanished: a second failed read in a row closes the link.
            Close();
            state = kStateNoController;
            m_failureCount = 0;
        }
    }
    if (state != m_state) {
        m_state = state;
        m_stateText = BuildStateText();
    }
    return m_state;
}

std::string CControllerLink::BuildStateText() const {
    const char* word = "UnConnected";
    switch (m_state) {
    case kStateIdle:
        word = "Idle";
        break;
    case kStateRunning:
        word = "Running";
        break;
    case kStatePaused:
        word = "Paused";
        break;
    case kStateError:
        word = "Error";
        break;
    default:
        break;
    }
    std::string text;
    m_lang.LookupControl(word, text);
    if (m_handle)
        text = m_connectionName + " - " + text;
    return text;
}

const std::string& CControllerLink::GetStateText() {
    if (m_stateText.empty())
        m_stateText = BuildStateText();
    return m_stateText;
}

void CControllerLink::ReportControllerError() {
    if (!m_handle)
        return;
    int32_t code = 0;
    if (m_api.GetError(m_handle, &code) != 0 || code == 0)
        return;
    if (const char* description = m_api.GetErrcodeDescription(code))
        Log(std::string(description) + "\r\n");
    else
        Log(Format("Error:%d\r\n", code));
}

void CControllerLink::ReportError(int code) {
    if (code == 0)
        return;
    if (const char* description = m_api.GetErrcodeDescription(code))
        Log(Format("Error:%d,", code) + description + "\r\n");
    else
        Log(Format("Error:%d, Operate Failed!\r\n", code));
}

// ---------------------------------------------------------------- file table

int CControllerLink::ReadControllerImage() {
    m_imageBuffer.assign(kImageBufferSize, 0);
    uint32_t length = 0;
    int code = m_api.UpCurTvjToMem(m_handle, m_imageBuffer.data(), kImageBufferSize, &length);
    if (code == 0) {
        m_imageLength = std::min(length, kImageBufferSize);
        m_imageValid = m_image.Assign(m_imageBuffer.data(), m_imageLength);
        // The count comes from the header; entries beyond the data read are not trusted.
        unsigned count =
            std::min<unsigned>(ProjectImage::GetU16(m_imageBuffer.data() + 12), kMaxFiles);
        unsigned fit = m_imageLength > ProjectImage::kHeaderSize
                           ? (m_imageLength - ProjectImage::kHeaderSize) / ProjectImage::kEntrySize
                           : 0;
        count = std::min(count, fit);
        m_files.clear();
        int next = 0;
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t* entry =
                m_imageBuffer.data() + ProjectImage::kHeaderSize + ProjectImage::kEntrySize * i;
            ControllerFile file;
            file.name.assign(
                reinterpret_cast<const char*>(entry),
                strnlen(reinterpret_cast<const char*>(entry), ProjectImage::kNameSize));
            file.type = entry[26];
            file.autoRun = static_cast<int8_t>(entry[27]);
            file.programIndex = (file.type == 1 || file.type == 2) ? next++ : -1;
            m_files.push_back(std::move(file));
        }
    }
    RaiseFlag(TasksChanged);
    return code;
}

const ProjectImage* CControllerLink::ControllerImage() const {
    return m_imageValid ? &m_image : nullptr;
}

int CControllerLink::FileIndexOf(const std::string& name) const {
    for (const ControllerFile& file : m_files)
        if (TextUtil::EqualNoCase(file.name, name))
            return file.programIndex;
    return -1;
}

std::string CControllerLink::FileNameOf(int index) const {
    for (const ControllerFile& file : m_files)
        if (file.programIndex == index)
            return file.name;
    return {};
}

bool CControllerLink::ProjectSideAdapter::GetTvbGlobalDefine(const std::string& path,
                                                             std::string& text) {
    std::vector<char> buffer(256 * 1024, 0);
    if (m_link.m_api.GetTvbGlobalDefine(path.c_str(), buffer.data(),
                                        static_cast<uint32_t>(buffer.size())) != 0)
        return false;
    buffer.back() = 0;
    text = buffer.data();
    return true;
}

// ---------------------------------------------------------------- debug mode

bool CControllerLink::EnterDebug() {
    if (!m_handle)
        return false;
    m_debug = true;
    m_attached = false;
    m_listed.clear();
    RaiseFlag(TasksChanged);
    RaiseFlag(StackChanged);
    RaiseFlag(LocalsChanged);
    m_taskCount = std::min<int>(m_spec.taskSlots, kMaxTasks);
    for (int i = 0; i < m_taskCount; ++i) {
        TaskSlot& slot = m_tasks[i];
        slot.task = i;
        slot.line = -1;
        slot.stackDepth = 0;
        slot.fileIndex = 0;
        slot.fileName.clear();
    }
    const std::vector<std::string>& watches = m_project.Watches();
    for (size_t i = 0; i < watches.size() && i < kMaxMirroredWatches; ++i)
        AddWatch(watches[i]);
    RaiseFlag(WatchesChanged);
    return true;
}

bool CControllerLink::LeaveDebug() {
    m_debug = false;
    if (m_host)
        m_host->DebugModeEnded();
    m_watches.clear();
    if (m_handle)
        m_api.BreakClear(m_handle);
    return true;
}

void CControllerLink::SetAttached(bool attached) {
    m_attached = attached;
    if (attached) {
        SetCurrentFile(m_currentFile);
    } else {
        RaiseFlag(TasksChanged);
        RaiseFlag(StackChanged);
        RaiseFlag(LocalsChanged);
        RaiseFlag(WatchesChanged);
    }
}

void CControllerLink::SetCurrentFile(const std::string& name) {
    int index = FileIndexOf(name);
    m_currentFile = name;
    bool changed = index != m_currentFileIndex;
    m_currentFileIndex = index;
    if (!m_handle)
        return;
    m_api.ExecuteNoAck(m_handle, Format("file_port=%d", index).c_str(), 500);
    if (m_attached && changed)
        EvaluateWatches();
}

// ---------------------------------------------------------------- breakpoints

std::string CControllerLink::BreakFileName(const std::string& path) const {
    std::string name = m_project.RelativeName(path);
    if (!name.empty() && CProject::FileTypeOf(path) == 1 && name.size() >= 4)
        name.resize(name.size() - 4);
    return name;
}

int CControllerLink::AddBreak(const std::string& path, int line) {
    std::string name = BreakFileName(path);
    if (name.empty())
        return 0;
    int code = m_api.BreakAdd(m_handle, name.c_str(), static_cast<uint32_t>(line), 1);
    if (code == TVL_ERR_BREAK_TABLE_FULL) {
        m_lang.ShowMessage(
            m_lang.DialogText("The breakpoints count more the controller max support") +
                Format("(%d).", m_spec.maxBreakpoints),
            kMbOk | kMbIconWarning);
    } else if (code != 0) {
        Log(Format("file:%s line:%d add break failed:%d.\r\n", m_project.RelativeName(path).c_str(),
                   line + 1, code));
    }
    return code;
}

int CControllerLink::DeleteBreak(const std::string& path, int line) {
    std::string name = BreakFileName(path);
    if (name.empty())
        return 0;
    return m_api.BreakDel(m_handle, name.c_str(), static_cast<uint32_t>(line));
}

int CControllerLink::ResendBreaks() {
    BreakClear();
    for (const Breakpoint& breakpoint : m_project.Breakpoints())
        if (breakpoint.enabled)
            AddBreak(breakpoint.path, breakpoint.line);
    return 0;
}

void CControllerLink::BreakClear() {
    if (m_handle)
        m_api.BreakClear(m_handle);
}

// ---------------------------------------------------------------- tasks

void CControllerLink::RefreshTasks() {
    if (!m_handle)
        return;
    std::vector<int> listed;
    for (int i = 0; i < m_taskCount; ++i) {
        uint8_t state = 0, fileIndex = 0;
        uint16_t depth = 0;
        int32_t line = -1;
        char name[TVL_NAME_SIZE] = {};
        if (m_api.GetTaskState(m_handle, static_cast<uint32_t>(i), &state, &fileIndex, &depth,
                               &line, name) != 0)
            return; // the previous values stay
        TaskSlot& slot = m_tasks[i];
        if (slot.line != line || slot.stackDepth != depth || slot.state != state ||
            slot.task != i || slot.fileIndex != fileIndex) {
            RaiseFlag(TasksChanged);
            slot.line = line;
            slot.stackDepth = depth;
            slot.state = state;
            slot.task = i;
            slot.fileIndex = fileIndex;
        }
        slot.fileName = fileIndex < static_cast<int>(m_files.size())
                            ? FileNameOf(fileIndex)
                            : std::string(name, strnlen(name, sizeof name));
        if (state != 0 || line != -1)
            listed.push_back(i);
    }
    if (listed.size() != m_listed.size())
        RaiseFlag(TasksChanged);
    m_listed = std::move(listed);
}

void CControllerLink::ReadStoppedTask() {
    uint8_t task = 0;
    if (m_api.GetStopPauseTaskid(m_handle, &task) != 0 || task >= 50)
        m_stoppedTask = m_selectedTask;
    else
        m_stoppedTask = task;
}

void CControllerLink::SelectTask(int task) {
    m_selectedTask = task;
    if (m_debug && m_attached) {
        RefreshStack();
        m_selectedLevel = -1;
        RefreshLocals();
        RaiseFlag(TasksChanged);
        RaiseFlag(StackChanged);
        RaiseFlag(LocalsChanged);
        RaiseFlag(WatchesChanged);
    }
}

int CControllerLink::FindShownRow() const {
    auto at = std::find(m_listed.begin(), m_listed.end(), m_selectedTask);
    return at == m_listed.end() ? -1 : static_cast<int>(at - m_listed.begin());
}

bool CControllerLink::SelectedTaskIdle() const {
    if (m_selectedTask < 0 || m_selectedTask >= kMaxTasks)
        return true;
    return m_tasks[m_selectedTask].state == 0;
}

void CControllerLink::RefreshStack() {
    if (!m_handle || !m_attached || m_selectedTask < 0 || m_selectedTask >= m_taskCount)
        return;
    TaskSlot& slot = m_tasks[m_selectedTask];
    int depth = std::min(slot.stackDepth, TaskSlot::kMaxLevels);
    for (int i = 0; i < depth; ++i) {
        uint8_t fileIndex = 0;
        int32_t line = 0;
        char sub[TVL_NAME_SIZE] = {};
        if (m_api.GetTaskStackState(m_handle, static_cast<uint32_t>(m_selectedTask),
                                    static_cast<uint32_t>(i), &fileIndex, &line, sub) != 0) {
            for (int k = i; k < TaskSlot::kMaxLevels; ++k)
                slot.levels[k].fileName.clear();
            return;
        }
        StackLevel& level = slot.levels[i];
        level.level = i;
        level.subName.assign(sub, strnlen(sub, sizeof sub));
        level.fileName = FileNameOf(fileIndex);
        level.line = line;
    }
    RaiseFlag(StackChanged);
}

void CControllerLink::RefreshLocals() {
    if (!m_handle || !m_attached || m_selectedTask < 0 || m_selectedTask >= m_taskCount)
        return;
    TaskSlot& slot = m_tasks[m_selectedTask];
    int depth = std::min(slot.stackDepth, TaskSlot::kMaxLevels);
    if (m_selectedLevel < 0 || m_selectedLevel >= depth)
        m_selectedLevel = depth - 1;
    if (depth == 0)
        return;
    StackLevel& level = slot.levels[m_selectedLevel];
    uint32_t index = TVL_ENUM_FIRST;
    int k = 0;
    while (k < StackLevel::kMaxLocals) {
        char name[TVL_NAME_SIZE] = {};
        uint32_t next = 0;
        double value = level.locals[k].value;
        if (m_api.EnumLocal(m_handle, index, static_cast<uint32_t>(m_selectedTask),
                            static_cast<uint32_t>(m_selectedLevel), &next, &value, name) != 0 ||
            next > 30)
            break;
        level.locals[k].name.assign(name, strnlen(name, sizeof name));
        level.locals[k].value = value;
        index = next;
        ++k;
    }
    level.localCount = k;
    RaiseFlag(LocalsChanged);
}

// ---------------------------------------------------------------- watches

int CControllerLink::FindWatch(const std::string& expression) const {
    for (size_t i = 0; i < m_watches.size(); ++i)
        if (TextUtil::EqualNoCase(m_watches[i].expression, expression))
            return static_cast<int>(i);
    return -1;
}

bool CControllerLink::AddWatch(const std::string& expression) {
    if (FindWatch(expression) >= 0)
        return false;
    WatchEntry entry;
    entry.expression = expression;
    m_watches.push_back(std::move(entry));
    if (m_attached)
        EvaluateWatches();
    RaiseFlag(WatchesChanged);
    return true;
}

bool CControllerLink::RemoveWatch(const std::string& expression) {
    int at = FindWatch(expression);
    if (at < 0)
        return true;
    m_watches.erase(m_watches.begin() + at);
    if (m_attached)
        EvaluateWatches();
    RaiseFlag(WatchesChanged);
    return true;
}

bool CControllerLink::RenameWatch(const std::string& oldExpression,
                                  const std::string& newExpression) {
    int at = FindWatch(oldExpression);
    if (at < 0)
        return false;
    m_watches[at].expression = newExpression;
    if (m_attached)
        EvaluateWatches();
    RaiseFlag(WatchesChanged);
    return true;
}

void CControllerLink::ClearWatches() {
    m_watches.clear();
    RaiseFlag(WatchesChanged);
}

void CControllerLink::EvaluateWatches() {
    if (!m_handle || !m_attached)
        return;
    for (WatchEntry& entry : m_watches) {
        char reply[2048] = {};
        std::string command = "?" + entry.expression;
        if (m_api.Execute(m_handle, command.c_str(), 700, reply, 2047) != 0) {
            entry.error = true;
            continue;
        }
        reply[sizeof reply - 1] = 0;
        if ((reply[0] >= '0' && reply[0] <= '9') || reply[0] == '-') {
            entry.error = false;
            entry.hasValue = true;
            entry.value = std::strtod(reply, nullptr);
        } else {
            entry.error = true;
        }
    }
    RaiseFlag(WatchesChanged);
}

bool CControllerLink::TakeFlag(Flag flag) {
    bool raised = m_flags[flag];
    m_flags[flag] = false;
    return raised;
}
