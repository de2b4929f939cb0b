/*
 * Api() fills each TvlApi entry with a captureless lambda that reaches the live instance through
 * the static current pointer. Most entries hand their call, written as a name and its arguments,
 * to Call, which logs it and returns the code listed in fail for its first word. They copy the
 * matching public field into their outputs only on success. GetConnectType, EnumChildCard,
 * GetErrcodeDescription, ExecuteGetReceive and ReadMessage skip Call, as does EnumLocal and
 * BreakAddPlaced when placesBreakpoints is off. Those are neither logged nor able to fail through
 * fail.
 */
#pragma once
// A controller library of the tests' own making, put into the connection's
// function table: it answers from the fields below and records the calls, so
// that any call can be made to fail. One instance at a time (FakeTvl::current).

#include "controller/TvlApi.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

struct FakeCard {
    TVL_CHILD_CARD card{};
};

class FakeTvl {
public:
    // Construction makes this instance the one every Api() entry talks to. Destruction clears the
    // pointer, so calls through the table must end before the instance goes.
    FakeTvl() { current = this; }
    ~FakeTvl() { current = nullptr; }
    // Copying is deleted because the table reaches the instance by address, through current.
    FakeTvl(const FakeTvl&) = delete;
    FakeTvl& operator=(const FakeTvl&) = delete;

    static inline FakeTvl* current = nullptr;
    // Only the address of handleTag matters: Open hands it out as the connection handle, and the
    // entries ignore the handle they are passed.
    static inline int handleTag = 0;

    // Results by call name; a call not listed succeeds.
    std::map<std::string, int> fail;
    // Every call that went through Call, in order, with its arguments as text, such as "StepRun 2
    // 1 0 14".
    std::vector<std::string> calls;

    TVL_SYS_SPECIFICATION specRecord{};
    float version = 2.5f;
    std::string typeText = "TVL-RHX100";
    uint32_t date = 20160301;
    uint32_t hardId = 3500;
    uint32_t controllerId = 12345;
    std::string ip = "192.168.0.11";
    std::vector<uint8_t> states = {0}; // GetState answers in turn (the last repeats)
    // Counts successful GetState reads and indexes states, clamped to the last entry, so states
    // must hold at least one value.
    size_t stateReads = 0;
    // Returned by GetError as the controller's pending error code.
    int32_t pendingError = 0;
    // GetErrcodeDescription answers from here and gives null for a code not listed.
    std::map<int32_t, std::string> descriptions;
    // Axes not listed report no feature bits.
    std::map<uint32_t, uint32_t> axisFeatures;
    // EnumChildCard walks this list in its stored order, finding the previous card by CAN id.
    std::vector<TVL_CHILD_CARD> cards;
    // What UpCurTvjToMem uploads, cut to the caller's buffer size.
    std::vector<uint8_t> image;
    std::map<std::string, std::string> replies;  // Execute command -> reply
    std::map<std::string, std::string> refusals; // Execute command -> reason when it fails
    std::vector<std::string> messages;           // ReadMessage answers in turn
    // Copied into SearchEth's buffer on success, truncated to the buffer's size.
    std::string searchAnswer;
    // A controller that puts breakpoints on lines with code itself (protocol version 5): where
    // each "file line" goes; unlisted ones stay.
    bool placesBreakpoints = false;
    // Keyed by file and line joined by one space, such as "a.bas 12", mapping to the line the
    // breakpoint lands on.
    std::map<std::string, int> placedLines;
    // Per-task answers for GetTaskState, GetTaskStackState and EnumLocal. Tasks are looked up with
    // operator[], so an unlisted id gets a default Task (state 0, line -1) added to the map.
    struct Task {
        uint8_t state = 0;
        uint8_t fileIndex = 0;
        uint16_t depth = 0;
        int32_t line = -1;
        std::vector<std::string> subs;                      // per level
        std::vector<std::pair<std::string, double>> locals; // of every level
    };
    std::map<uint32_t, Task> tasks;

    static TvlApi Api() {
        TvlApi api;
        // Each open variant logs its kind and port or address, such as "OpenCom 3", and fills the
        // handle only when not failed.
        api.OpenCom = [](uint32_t port, TVL_HANDLE* h) {
            return current->Open("OpenCom " + std::to_string(port), h);
        };
        api.OpenEth = [](const char* address, TVL_HANDLE* h) {
            return current->Open(std::string("OpenEth ") + address, h);
        };
        api.PeakCom = [](uint32_t port, uint32_t, TVL_HANDLE* h) {
            return current->Open("PeakCom " + std::to_string(port), h);
        };
        // Only baud, bits and parity are logged; the last argument is dropped.
        api.SetComDefaultBaud = [](uint32_t baud, uint32_t bits, uint32_t parity, uint32_t) {
            return current->Call("SetComDefaultBaud " + std::to_string(baud) + " " +
                                 std::to_string(bits) + " " + std::to_string(parity));
        };
        api.SearchEth = [](char* buffer, uint32_t size, uint32_t) {
            int code = current->Call("SearchEth");
            if (code == 0)
                std::snprintf(buffer, size, "%s", current->searchAnswer.c_str());
            return code;
        };
        api.Close = [](TVL_HANDLE) { return current->Call("Close"); };
        // Always answers 2, without logging, for any handle.
        api.GetConnectType = [](TVL_HANDLE) -> uint8_t { return 2; };
        api.GetSysSpecification = [](TVL_HANDLE, TVL_SYS_SPECIFICATION* specRecord) {
            int code = current->Call("GetSysSpecification");
            if (code == 0)
                *specRecord = current->specRecord;
            return code;
        };
        // Version, type and date are written only on success; type is cut to TVL_TYPE_TEXT_SIZE.
        api.GetSoftVersion = [](TVL_HANDLE, float* version, char* type, uint32_t* date) {
            int code = current->Call("GetSoftVersion");
            if (code == 0) {
                *version = current->version;
                std::snprintf(type, TVL_TYPE_TEXT_SIZE, "%s", current->typeText.c_str());
                *date = current->date;
            }
            return code;
        };
        api.GetHardId = [](TVL_HANDLE, uint32_t* id) {
            int code = current->Call("GetHardId");
            if (code == 0)
                *id = current->hardId;
            return code;
        };
        // Only the id is filled; the other four outputs are left untouched.
        api.GetControllerIDDate = [](TVL_HANDLE, uint32_t* id, uint32_t*, uint32_t*, uint32_t*,
                                     uint32_t*) {
            int code = current->Call("GetControllerIDDate");
            if (code == 0)
                *id = current->controllerId;
            return code;
        };
        api.GetCurIpAddr = [](TVL_HANDLE, char* text) {
            int code = current->Call("GetCurIpAddr");
            if (code == 0)
                std::snprintf(text, TVL_IP_TEXT_SIZE, "%s", current->ip.c_str());
            return code;
        };
        api.GetAxisFeatures = [](TVL_HANDLE, uint32_t axis, uint32_t* bits) {
            int code = current->Call("GetAxisFeatures");
            if (code == 0)
                *bits = current->axisFeatures.count(axis) ? current->axisFeatures[axis] : 0;
            return code;
        };
        // TVL_ENUM_FIRST_CARD starts at the first card; otherwise the card after the one whose CAN
        // id equals previous comes back. With ids 2 then 5, previous 2 yields 5 and previous 5
        // yields TVL_ERR_NO_MORE_CARDS. An id not in the list also ends the walk, because the
        // search runs past the end.
        api.EnumChildCard = [](TVL_HANDLE, uint16_t previous, TVL_CHILD_CARD* card) {
            auto& cards = current->cards;
            size_t next = 0;
            if (previous != TVL_ENUM_FIRST_CARD) {
                while (next < cards.size() && cards[next].canId != previous)
                    ++next;
                ++next;
            }
            if (next >= cards.size())
                return static_cast<int32_t>(TVL_ERR_NO_MORE_CARDS);
            *card = cards[next];
            return static_cast<int32_t>(0);
        };
        api.GetError = [](TVL_HANDLE, int32_t* code) {
            int result = current->Call("GetError");
            if (result == 0)
                *code = current->pendingError;
            return result;
        };
        api.GetErrcodeDescription = [](int32_t code) -> const char* {
            auto at = current->descriptions.find(code);
            return at == current->descriptions.end() ? nullptr : at->second.c_str();
        };
        // With states {0, 1}, reads return 0, then 1 for every later read; a failed read does not
        // advance.
        api.GetState = [](TVL_HANDLE, uint8_t* state) {
            int code = current->Call("GetState");
            if (code == 0) {
                auto& s = current->states;
                *state = s[std::min(current->stateReads, s.size() - 1)];
                ++current->stateReads;
            }
            return code;
        };
        api.Stop = [](TVL_HANDLE) { return current->Call("Stop"); };
        api.Pause = [](TVL_HANDLE) { return current->Call("Pause"); };
        api.Resume = [](TVL_HANDLE) { return current->Call("Resume"); };
        api.ResetController = [](TVL_HANDLE) { return current->Call("ResetController"); };
        api.BreakClear = [](TVL_HANDLE) { return current->Call("BreakClear"); };
        // A successful Lock stores the password and marks the specification record locked.
        api.Lock = [](TVL_HANDLE, const char* password) {
            int code = current->Call("Lock");
            if (code == 0) {
                current->password = password;
                current->specRecord.locked = 1;
            }
            return code;
        };
        // UnLock clears the locked flag only when the password matches the one Lock stored. It
        // returns 0 either way unless failed, so a test sees a wrong password only by reading the
        // specification again.
        api.UnLock = [](TVL_HANDLE, const char* password) {
            int code = current->Call("UnLock");
            if (code == 0 && current->password == password)
                current->specRecord.locked = 0;
            return code;
        };
        api.Execute = [](TVL_HANDLE, const char* command, uint32_t, char* reply, uint32_t size) {
            int code = current->Call(std::string("Execute ") + command);
            // A refused line brings the controller's reason, as the library passes it on.
            const auto& texts = code == 0 ? current->replies : current->refusals;
            // An unlisted command gets an empty reply, and any text is cut to size.
            auto at = texts.find(command);
            std::snprintf(reply, size, "%s", at == texts.end() ? "" : at->second.c_str());
            return code;
        };
        // Logged as task, mode, file index and line; the fourth argument is not logged.
        api.StepRun = [](TVL_HANDLE, uint16_t task, uint32_t mode, uint32_t, uint32_t fileIndex,
                         uint32_t line) {
            return current->Call("StepRun " + std::to_string(task) + " " + std::to_string(mode) +
                                 " " + std::to_string(fileIndex) + " " + std::to_string(line));
        };
        api.RunTpkFile = [](TVL_HANDLE, uint32_t) { return current->Call("RunTpkFile"); };
        api.ExecuteNoAck = [](TVL_HANDLE, const char* command, uint32_t) {
            return current->Call(std::string("ExecuteNoAck ") + command);
        };
        // Always reports nothing received and succeeds, without logging.
        api.ExecuteGetReceive = [](TVL_HANDLE, char* buffer, uint32_t size, uint32_t* length,
                                   uint32_t) {
            *length = 0;
            return 0;
        };
        // Each call pops the oldest queued message. Length is clamped to size - 1 to match what
        // snprintf kept. An empty queue gives length 0 and still succeeds.
        api.ReadMessage = [](TVL_HANDLE, char* buffer, uint32_t size, uint32_t* length) {
            auto& m = current->messages;
            *length = 0;
            if (!m.empty()) {
                std::snprintf(buffer, size, "%s", m.front().c_str());
                *length = static_cast<uint32_t>(std::min<size_t>(m.front().size(), size - 1));
                m.erase(m.begin());
            }
            return 0;
        };
        api.BreakAdd = [](TVL_HANDLE, const char* file, uint32_t line, uint32_t) {
            return current->Call("BreakAdd " + std::string(file) + " " + std::to_string(line));
        };
        // An older controller unless placesBreakpoints: then the line comes from placedLines.
        api.BreakAddPlaced = [](TVL_HANDLE, const char* file, uint32_t line, int32_t* placed) {
            if (!current->placesBreakpoints)
                return int32_t(TVL_ERR_PROTOCOL_VERSION);
            std::string request = std::string(file) + " " + std::to_string(line);
            // Logged under the same BreakAdd name as the older call, so tests see one log form
            // either way.
            int code = current->Call("BreakAdd " + request);
            if (code == 0) {
                // The placed line is the one listed for this file and line, or else the line asked
                // for.
                auto at = current->placedLines.find(request);
                *placed = at == current->placedLines.end() ? int32_t(line) : at->second;
            }
            return code;
        };
        api.BreakSetCondition = [](TVL_HANDLE, const char* file, uint32_t line,
                                   const char* condition, uint32_t hitCount, char* message,
                                   uint32_t size) {
            // The log shows the condition in brackets followed by the hit count.
            int code = current->Call("BreakSetCondition " + std::string(file) + " " +
                                     std::to_string(line) + " [" + condition + "] " +
                                     std::to_string(hitCount));
            // The message is conditionMessage only when the call fails, and empty on success.
            std::string text = code ? current->conditionMessage : std::string();
            if (message && size)
                std::snprintf(message, size, "%s", text.c_str());
            return code;
        };
        api.BreakDel = [](TVL_HANDLE, const char* file, uint32_t line) {
            return current->Call("BreakDel " + std::string(file) + " " + std::to_string(line));
        };
        api.GetTaskState = [](TVL_HANDLE, uint32_t task, uint8_t* state, uint8_t* fileIndex,
                              uint16_t* depth, int32_t* line, char* name) {
            int code = current->Call("GetTaskState " + std::to_string(task));
            if (code == 0) {
                // An unlisted task answers as a default Task. The name is "lib" followed by the
                // file index, such as "lib3".
                const Task& t = current->tasks[task];
                *state = t.state, *fileIndex = t.fileIndex, *depth = t.depth, *line = t.line;
                std::snprintf(name, TVL_NAME_SIZE, "lib%d", t.fileIndex);
            }
            return code;
        };
        api.GetTaskStackState = [](TVL_HANDLE, uint32_t task, uint32_t level, uint8_t* fileIndex,
                                   int32_t* line, char* sub) {
            // Logs only the level, not the task. The line reported for level n is 10 + n, and sub
            // is empty past the end of subs.
            int code = current->Call("GetTaskStackState " + std::to_string(level));
            if (code == 0) {
                const Task& t = current->tasks[task];
                *fileIndex = t.fileIndex;
                *line = static_cast<int32_t>(10 + level);
                std::snprintf(sub, TVL_NAME_SIZE, "%s",
                              level < t.subs.size() ? t.subs[level].c_str() : "");
            }
            return code;
        };
        api.EnumLocal = [](TVL_HANDLE, uint32_t index, uint32_t task, uint32_t, uint32_t* next,
                           double* value, char* name) {
            const Task& t = current->tasks[task];
            // TVL_ENUM_FIRST gives local 0 and index k gives k + 1, while next returns the index
            // just read, so the caller passes it back to continue. Past the last local the walk
            // ends with TVL_ERR_NO_MORE_LOCALS.
            uint32_t k = index == TVL_ENUM_FIRST ? 0 : index + 1;
            if (k >= t.locals.size())
                return static_cast<int32_t>(TVL_ERR_NO_MORE_LOCALS);
            *next = k;
            *value = t.locals[k].second;
            std::snprintf(name, TVL_NAME_SIZE, "%s", t.locals[k].first.c_str());
            return static_cast<int32_t>(0);
        };
        api.GetStopPauseTaskid = [](TVL_HANDLE, uint8_t* task) {
            int code = current->Call("GetStopPauseTaskid");
            // Reports stoppedTask, which stays 0xFF until a test sets it.
            if (code == 0)
                *task = current->stoppedTask;
            return code;
        };
        api.UpCurTvjToMem = [](TVL_HANDLE, uint8_t* buffer, uint32_t size, uint32_t* length) {
            int code = current->Call("UpCurTvjToMem");
            if (code == 0) {
                // Copies at most size bytes of image and reports how many were copied.
                size_t n = std::min<size_t>(current->image.size(), size);
                std::memcpy(buffer, current->image.data(), n);
                *length = static_cast<uint32_t>(n);
            }
            return code;
        };
        api.GetStringType = [](TVL_HANDLE, const char* word, uint16_t fileIndex, uint16_t* type,
                               uint32_t*, double* value) {
            int code = current->Call("GetStringType " + std::string(word) + " " +
                                     std::to_string(fileIndex));
            // The call is logged first; a word missing from words then fails with code 1 even when
            // fail does not list it.
            auto at = current->words.find(word);
            if (code == 0 && at == current->words.end())
                code = 1;
            if (code == 0) {
                *type = at->second.first;
                *value = at->second.second;
            }
            return code;
        };
        api.GetTimeOut = [](TVL_HANDLE, uint32_t* ms) {
            int code = current->Call("GetTimeOut");
            if (code == 0)
                *ms = current->timeoutMs;
            return code;
        };
        api.SetTimeOut = [](TVL_HANDLE, uint32_t ms) {
            int code = current->Call("SetTimeOut " + std::to_string(ms));
            // A failed SetTimeOut leaves timeoutMs as it was.
            if (code == 0)
                current->timeoutMs = ms;
            return code;
        };
        // The packs record the time-out they run under.
        api.MakeTpkAndRamRun2 = [](TVL_HANDLE, const uint8_t*, const char*, uint32_t, uint32_t) {
            // Logging timeoutMs at call time lets a test check which time-out a run or download
            // was made under, such as "MakeTpkAndDown2 1000".
            return current->Call("MakeTpkAndRamRun2 " + std::to_string(current->timeoutMs));
        };
        api.MakeTpkAndDown2 = [](TVL_HANDLE, const uint8_t*, const char*, uint32_t, uint32_t) {
            return current->Call("MakeTpkAndDown2 " + std::to_string(current->timeoutMs));
        };
        return api;
    }

    // Starting time-out, read by GetTimeOut until a SetTimeOut succeeds.
    uint32_t timeoutMs = 1000; // the handle's time-out

    // GetStringType answers: word -> (type, value).
    std::map<std::string, std::pair<uint16_t, double>> words;
    // Set by a successful Lock and compared by UnLock.
    std::string password;
    uint8_t stoppedTask = 0xFF;
    std::string conditionMessage; // a refused BreakSetCondition's message

private:
    int Call(const std::string& what) {
        calls.push_back(what);
        // The name is what precedes the first space, or the whole text when there is none.
        std::string name = what.substr(0, what.find(' '));
        auto at = fail.find(name);
        return at == fail.end() ? 0 : at->second;
    }
    int Open(const std::string& what, TVL_HANDLE* handle) {
        // On failure the handle output is left untouched.
        int code = Call(what);
        if (code == 0)
            *handle = &handleTag;
        return code;
    }
};
