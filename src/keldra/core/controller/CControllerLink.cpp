/*
 * Wraps one controller connection made through the TvlApi function table: it opens by serial port
 * or network address, keeps the handle, and closes through CloseLink, which first runs a hook so
 * that others can clear their controller state. PollState reads the state, drops the link after
 * two failed reads in a row, and rebuilds the displayed state text only on a change. Commands, run
 * control, breakpoints and task reads return TVL_ERR_BAD_HANDLE without a link.
 * ReadControllerImage copies the project image from the controller and builds the file table that
 * maps file names to program indices.
 */
#include "controller/CControllerLink.h"

#include "common/Codes.h"
#include "common/TextUtil.h"
#include "lang/CLangTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// printf into a std::string; every text here is short.
template <typename... Args> std::string Format(const char* format, Args... args) {
    // snprintf cuts longer output at 2047 characters and still ends the buffer with a NUL.
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// An empty pattern would match everywhere, so it is returned unchanged. The search resumes after
// the inserted text, so a replacement that contains the pattern is not replaced again: "TVL" to
// "XTVL" on "TVL-TVL" gives "XTVL-XTVL".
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
    : m_project(project), m_lang(lang), m_host(host), m_api(api) {}

CControllerLink::~CControllerLink() = default;

void CControllerLink::Log(const std::string& text) {
    if (m_host)
        m_host->Log(text);
}

// ---------------------------------------------------------------- connection

int CControllerLink::OpenCom(int port) {
    // Closing first sends any old link through CloseLink and its hook. The name, e.g. "COM3", is
    // set before opening so that the state text can show it, and m_handle is set only when the
    // open succeeds.
    Close();
    m_connectionName = Format("COM%d", port);
    // Cleared so that GetStateText builds it again for this connection.
    m_stateText.clear();
    TVL_HANDLE handle = nullptr;
    int code = m_api.OpenCom(static_cast<uint32_t>(port), &handle);
    if (code == 0)
        m_handle = handle;
    return code;
}

int CControllerLink::OpenEth(const std::string& address) {
    Close();
    m_connectionName = address;
    m_stateText.clear();
    TVL_HANDLE handle = nullptr;
    int code = m_api.OpenEth(address.c_str(), &handle);
    if (code == 0)
        m_handle = handle;
    return code;
}

void CControllerLink::Close() {
    CloseLink(false);
}

void CControllerLink::CloseLink(bool lost) {
    // The hook's own calls may find the link gone too: they close nothing twice.
    if (!m_handle || m_closing)
        return;
    // The flag stops the hook's own calls from entering CloseLink again while the handle is still
    // valid.
    m_closing = true;
    // Whoever keeps state on the controller (the debug session's breakpoints)
    // clears it while the handle still works.
    if (m_closeHook)
        m_closeHook(lost);
    m_api.Close(m_handle);
    m_handle = nullptr;
    m_closing = false;
    // The state read from this connection says nothing of the next one, even if it is the same.
    m_state = kStateNoController;
    m_stateText.clear();
    m_failureCount = 0;
}

void CControllerLink::ReportConnection() {
    // These defaults stay in place when either the specification read or the version read fails;
    // nothing is logged then.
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
    // typeText may fill its whole array without a NUL, so its length is bounded by the array.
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
    // The check runs on the low 16 bits divided by 1000, e.g. 3105 gives 3 and keeps the link,
    // while 2105 gives 2 and closes it; if GetHardId fails, the link stays.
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
    // m_spec changes only on success, so a failed read leaves the earlier specification in place.
    if (code == 0)
        m_spec = specRecord;
    return code;
}

int CControllerLink::GetConnectType() const {
    return m_handle ? m_api.GetConnectType(m_handle) : 0;
}

// ---------------------------------------------------------------- state

int CControllerLink::PollState() {
    // Starting from the last state means a single failed read keeps reporting the previous state.
    int state = m_state;
    if (!m_handle) {
        state = kStateNoController;
    } else {
        if (ReadState(state) == 0) {
            m_failureCount = 0;
        } else if (++m_failureCount >= 2) {
            // The controller vanished: a second failed read in a row closes the link.
            CloseLink(true);
            state = kStateNoController;
            m_failureCount = 0;
        }
    }
    // The text is rebuilt only when the state changes, not on every poll.
    if (state != m_state) {
        m_state = state;
        m_stateText = BuildStateText();
    }
    return m_state;
}

int CControllerLink::ReadState(int& state) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    uint8_t byte = 0;
    int code = m_api.GetState(m_handle, &byte);
    if (code == 0)
        state = byte;
    return code;
}

std::string CControllerLink::BuildStateText() const {
    // An unknown state uses the "UnConnected" word; while connected, the translation gets a
    // prefix, e.g. "COM3 - " followed by the translated word.
    const char* word = Codes::StateWord(m_state);
    if (word == nullptr)
        word = "UnConnected";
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
    // Nothing is logged when the error cannot be read or reads as 0.
    if (m_api.GetError(m_handle, &code) != 0 || code == 0)
        return;
    if (const char* description = m_api.GetErrcodeDescription(code))
        Log(std::string(description) + "\r\n");
    else
        Log(Format("Error:%d\r\n", code));
}

// A code of 0 logs nothing; otherwise the text is, for example, "Error:5," followed by the
// description, or "Error:5, Operate Failed!" when the API has none.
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
    // The buffer is zero-filled again on every read, and the reported length is clamped to the
    // buffer. When the read fails, m_files and m_imageValid keep the values of the previous
    // successful read.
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
            // Type and autoRun come from fixed offsets in each entry, and autoRun is read as a
            // signed byte.
            file.type = entry[26];
            file.autoRun = static_cast<int8_t>(entry[27]);
            // Program indices count only entries of type 1 or 2, so types 1, 3, 2 give indices 0,
            // -1 and 1.
            file.programIndex = (file.type == 1 || file.type == 2) ? next++ : -1;
            m_files.push_back(std::move(file));
        }
    }
    return code;
}

const ProjectImage* CControllerLink::ControllerImage() const {
    return m_imageValid ? &m_image : nullptr;
}

// Names are compared without case and the first match wins; a matching file with no program index
// also gives -1.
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

int CControllerLink::SetSerialDefaults(int baud, int parity) {
    return m_api.SetComDefaultBaud(static_cast<uint32_t>(baud), 8, static_cast<uint32_t>(parity),
                                   0);
}

int CControllerLink::ProbeCom(int port, uint32_t timeoutMs) {
    Close();
    m_connectionName = Format("COM%d", port);
    TVL_HANDLE handle = nullptr;
    int code = m_api.PeakCom(static_cast<uint32_t>(port), timeoutMs, &handle);
    if (code == 0)
        m_handle = handle;
    return code;
}

int CControllerLink::SearchEth(std::string& answer, uint32_t size, uint32_t timeoutMs) {
    // The extra zero byte keeps the answer NUL-terminated even when the API fills all size bytes;
    // on failure the answer is empty.
    std::vector<char> buffer(size + 1, 0);
    int code = m_api.SearchEth(buffer.data(), size, timeoutMs);
    answer = code == 0 ? buffer.data() : "";
    return code;
}

// ---------------------------------------------------------------- commands

CommandResult CControllerLink::Execute(const std::string& line, CommandUse use) {
    // Without a link, the result carries TVL_ERR_BAD_HANDLE and WordRefusal completes it; the
    // command is not sent.
    if (!m_handle) {
        CommandResult result{TVL_ERR_BAD_HANDLE, {}, {}};
        WordRefusal(m_api, line, result);
        return result;
    }
    CommandResult result = RunCommandLine(m_api, m_handle, line, use);
    Checked(result.code);
    return result;
}

int CControllerLink::ExecuteNoAck(const std::string& line, uint32_t timeoutMs) {
    return m_handle ? Checked(m_api.ExecuteNoAck(m_handle, line.c_str(), timeoutMs))
                    : TVL_ERR_BAD_HANDLE;
}

int CControllerLink::ReadProgramMessages(uint32_t size, std::string& text) {
    // The text is cleared first, so a failed read leaves it empty; on success the length is
    // clamped to size.
    text.clear();
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    std::vector<char> buffer(size + 1, 0);
    uint32_t length = 0;
    int code = m_api.ReadMessage(m_handle, buffer.data(), size, &length);
    if (code == 0)
        text.assign(buffer.data(), std::min(length, size));
    return code;
}

// The program messages, cut at their first NUL, come first, followed by the receive buffer, also
// cut at a NUL. If either read fails, that read adds nothing.
std::string CControllerLink::ReadMessages(uint32_t size) {
    std::string text;
    if (!m_handle)
        return text;
    ReadProgramMessages(size, text); // nothing when the read fails
    text.resize(strnlen(text.data(), text.size()));
    std::vector<char> buffer(size + 1, 0);
    uint32_t length = 0;
    if (m_api.ExecuteGetReceive(m_handle, buffer.data(), size, &length, 0) == 0 && length > 0)
        text.append(buffer.data(), strnlen(buffer.data(), std::min(length, size)));
    return text;
}

// ---------------------------------------------------------------- control

int CControllerLink::Stop() {
    return m_handle ? Checked(m_api.Stop(m_handle)) : TVL_ERR_BAD_HANDLE;
}

int CControllerLink::Pause() {
    return m_handle ? Checked(m_api.Pause(m_handle)) : TVL_ERR_BAD_HANDLE;
}

int CControllerLink::Resume() {
    return m_handle ? Checked(m_api.Resume(m_handle)) : TVL_ERR_BAD_HANDLE;
}

// ResetController, Lock and Unlock return the API code directly, without Checked.
int CControllerLink::ResetController() {
    return m_handle ? m_api.ResetController(m_handle) : TVL_ERR_BAD_HANDLE;
}

int CControllerLink::RunStoredProgram() {
    return m_handle ? Checked(m_api.RunTpkFile(m_handle, 0)) : TVL_ERR_BAD_HANDLE;
}

int CControllerLink::Lock(const std::string& password) {
    return m_handle ? m_api.Lock(m_handle, password.c_str()) : TVL_ERR_BAD_HANDLE;
}

int CControllerLink::Unlock(const std::string& password) {
    return m_handle ? m_api.UnLock(m_handle, password.c_str()) : TVL_ERR_BAD_HANDLE;
}

// ---------------------------------------------------------------- debugging

int CControllerLink::BreakAdd(const std::string& file, int line) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    return m_api.BreakAdd(m_handle, file.c_str(), static_cast<uint32_t>(line), 1);
}

// placed is written only when the breakpoint is added.
int CControllerLink::BreakAddPlaced(const std::string& file, int line, int& placed) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    int32_t where = 0;
    int code = m_api.BreakAddPlaced(m_handle, file.c_str(), static_cast<uint32_t>(line), &where);
    if (code == 0)
        placed = where;
    return code;
}

int CControllerLink::BreakDel(const std::string& file, int line) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    return m_api.BreakDel(m_handle, file.c_str(), static_cast<uint32_t>(line));
}

int CControllerLink::BreakSetCondition(const std::string& file, int line,
                                       const std::string& condition, int hitCount,
                                       std::string& message) {
    // The message starts empty. A negative hitCount is sent as 0, and a failure with no text from
    // the controller gets the description of its code.
    message.clear();
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    char text[1024] = {};
    int code = m_api.BreakSetCondition(
        m_handle, file.c_str(), static_cast<uint32_t>(line), condition.c_str(),
        static_cast<uint32_t>(hitCount < 0 ? 0 : hitCount), text, sizeof text);
    message = text;
    if (code != 0 && message.empty())
        message = DescribeCode(m_api, code);
    return code;
}

int CControllerLink::BreakClear() {
    return m_handle ? m_api.BreakClear(m_handle) : TVL_ERR_BAD_HANDLE;
}

int CControllerLink::StepRun(int task, int mode, int fileIndex, int line) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    return Checked(m_api.StepRun(m_handle, static_cast<uint16_t>(task), static_cast<uint32_t>(mode),
                                 1, static_cast<uint32_t>(fileIndex), static_cast<uint32_t>(line)));
}

// On failure the record is left untouched; on success every field is written, and the file name is
// bounded by the name array.
int CControllerLink::ReadTaskState(int task, TaskStateRecord& record) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    uint8_t state = 0, fileIndex = 0;
    uint16_t depth = 0;
    int32_t line = -1;
    char name[TVL_NAME_SIZE] = {};
    int code = m_api.GetTaskState(m_handle, static_cast<uint32_t>(task), &state, &fileIndex, &depth,
                                  &line, name);
    if (code != 0)
        return code;
    record.state = state;
    record.fileIndex = fileIndex;
    record.stackDepth = depth;
    record.line = line;
    record.fileName.assign(name, strnlen(name, sizeof name));
    return 0;
}

int CControllerLink::ReadStackLevel(int task, int level, StackRecord& record) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    uint8_t fileIndex = 0;
    int32_t line = 0;
    char sub[TVL_NAME_SIZE] = {};
    int code = m_api.GetTaskStackState(m_handle, static_cast<uint32_t>(task),
                                       static_cast<uint32_t>(level), &fileIndex, &line, sub);
    if (code != 0)
        return code;
    record.fileIndex = fileIndex;
    record.line = line;
    record.subName.assign(sub, strnlen(sub, sizeof sub));
    return 0;
}

int CControllerLink::EnumLocal(uint32_t index, int task, int level, uint32_t& next, double& value,
                               std::string& name) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    char text[TVL_NAME_SIZE] = {};
    int code = m_api.EnumLocal(m_handle, index, static_cast<uint32_t>(task),
                               static_cast<uint32_t>(level), &next, &value, text);
    if (code == 0)
        name.assign(text, strnlen(text, sizeof text));
    return code;
}

int CControllerLink::ReadStoppedTask(int& task) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    // The byte is preset to 0xFF, so if the API does not write it, task comes back as 255; the
    // code is returned either way.
    uint8_t byte = 0xFF;
    int code = m_api.GetStopPauseTaskid(m_handle, &byte);
    task = byte;
    return code;
}

int CControllerLink::GetStringType(const std::string& word, int fileIndex, int& type,
                                   double& value) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    uint16_t kind = 0;
    uint32_t intValue = 0;
    double number = 0;
    int code = m_api.GetStringType(m_handle, word.c_str(), static_cast<uint16_t>(fileIndex), &kind,
                                   &intValue, &number);
    // type and value change only on success.
    if (code == 0) {
        type = kind;
        value = number;
    }
    return code;
}

// ---------------------------------------------------------------- packs and downloads

int CControllerLink::Download(const uint8_t* image, const std::string& projectDir,
                              DownloadTarget target, uint32_t timeoutMs) {
    if (!m_handle)
        return TVL_ERR_BAD_HANDLE;
    // The current timeout is saved and the download timeout is set; the old timeout is restored
    // only if it could be read. The target picks RAM or stored download.
    uint32_t previous = 0;
    bool restore = m_api.GetTimeOut(m_handle, &previous) == 0;
    m_api.SetTimeOut(m_handle, timeoutMs);
    int code = target == DownloadTarget::Ram
                   ? m_api.MakeTpkAndRamRun2(m_handle, image, projectDir.c_str(), 0, 0)
                   : m_api.MakeTpkAndDown2(m_handle, image, projectDir.c_str(), 0, 0);
    if (restore)
        m_api.SetTimeOut(m_handle, previous);
    return code;
}

float CControllerLink::DownloadProgress() const {
    return m_handle ? m_api.GetProgress(m_handle) : 0.0f;
}

// These pack and library builders work on files and memory only and need no open link.
int CControllerLink::MakeRealImage(const std::string& projectDir, uint8_t* image) const {
    return m_api.MakeRealTvjMem(projectDir.c_str(), image);
}

int CControllerLink::MakePack(const uint8_t* image, const std::string& projectDir,
                              const std::string& packPath, const std::string& note) const {
    return m_api.MakeTpk2(image, projectDir.c_str(), packPath.c_str(), note.c_str(), 0);
}

int CControllerLink::MakeLibrary(const std::string& sourcePath,
                                 const std::string& libraryPath) const {
    return m_api.MakeTvb(sourcePath.c_str(), libraryPath.c_str());
}

bool CControllerLink::GetLibraryGlobals(const std::string& libraryPath, std::string& text) const {
    // The buffer holds 256 KiB. Its last byte is forced to 0 so the text ends inside it, and a
    // failed call returns false with text untouched.
    std::vector<char> buffer(256 * 1024, 0);
    if (m_api.GetTvbGlobalDefine(libraryPath.c_str(), buffer.data(),
                                 static_cast<uint32_t>(buffer.size())) != 0)
        return false;
    buffer.back() = 0;
    text = buffer.data();
    return true;
}
