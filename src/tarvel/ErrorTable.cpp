/*
 * Maps status codes to readable texts. A fixed table covers the library's own codes, and tvbasic
 * supplies the language's codes. RecordDetail can store a more specific text for a code, which
 * Description then returns in place of the fixed one. Detail texts live in a ring of 64 owned
 * strings behind one mutex, and a map points each code at its newest text.
 */
#include "ErrorTable.h"

#include "tarvel.h"

#include "tvbasic/ErrorCodes.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace tarvel {
namespace {

struct CodeText {
    int32_t code;
    const char* text;
};

constexpr CodeText kCodes[] = {
    {TVL_OK, "Success"},
    {TVL_ERR_BAD_HANDLE, "Not connected: the controller handle is not open"},
    {TVL_ERR_BAD_ARGUMENT, "Invalid argument"},
    {TVL_ERR_BUFFER_TOO_SMALL, "The buffer is too small for the reply"},
    {TVL_ERR_TIMEOUT, "The controller did not answer in time"},
    {TVL_ERR_CONNECTION_LOST, "The connection to the controller was lost"},
    {TVL_ERR_CONNECT_FAILED, "Can not connect to the controller"},
    {TVL_ERR_BAD_REPLY, "The controller's reply is malformed"},
    {TVL_ERR_PROTOCOL_VERSION, "The controller speaks an unsupported protocol version"},
    {TVL_ERR_PORT_OPEN, "The serial port can not be opened"},
    {TVL_ERR_PORT_SETTINGS, "The serial port settings are not supported"},
    {TVL_ERR_FILE_READ, "A file can not be read"},
    {TVL_ERR_FILE_WRITE, "A file can not be written"},
    {TVL_ERR_BAD_PACK, "The pack file is damaged or of an unknown format"},
    {TVL_ERR_BAD_LIBRARY, "The library file is damaged or of an unknown format"},
    {TVL_ERR_BAD_IMAGE, "The project image is damaged"},
    {TVL_ERR_NO_MEMORY, "Out of memory"},
    {TVL_ERR_SEARCH, "The network search failed"},
    {TVL_ERR_BAD_ADDRESS, "The controller address is not valid"},
    {TVL_ERR_FRAME_TOO_LARGE, "The request or reply exceeds the protocol's size limit"},
    {TVL_ERR_PROGRAM_TOO_LARGE, "The program does not fit into the controller's memory"},
    {TVL_ERR_BREAK_TABLE_FULL, "The breakpoint table is full"},
    {TVL_ERR_BREAK_NO_FILE, "The breakpoint's file is not part of the controller's program"},
    {TVL_ERR_BREAK_NOT_FOUND, "No breakpoint is set at that line"},
    {TVL_ERR_NO_SUCH_TASK, "No such task"},
    {TVL_ERR_NO_SUCH_LEVEL, "No such call level in the task"},
    {TVL_ERR_NO_MORE_LOCALS, "No more local variables"},
    {TVL_ERR_NOT_PAUSED, "The task is not paused"},
    {TVL_ERR_UNKNOWN_NAME, "Unknown name"},
    {TVL_ERR_BAD_STEP_MODE, "Unknown step mode"},
    {TVL_ERR_LOCKED, "The controller is locked"},
    {TVL_ERR_WRONG_PASSWORD, "Wrong password"},
    {TVL_ERR_RAM_DOWNLOAD_NOT_ALLOWED, "This controller does not allow downloading to RAM"},
    {TVL_ERR_NO_PROGRAM, "The controller holds no program"},
    {TVL_ERR_NO_IP_ADDRESS, "The controller has no IP address"},
    {TVL_ERR_NOT_LOCKED, "The controller is not locked"},
    {TVL_ERR_ALREADY_LOCKED, "The controller is already locked"},
    {TVL_ERR_BAD_AXIS, "Axis number out of range"},
    {TVL_ERR_BAD_MODBUS_ADDRESS, "Modbus address out of range"},
    {TVL_ERR_COMMAND, "The controller refused the command"},
    {TVL_ERR_NO_MORE_CARDS, "No more IO cards"},
    {TVL_ERR_BUSY, "The controller is busy"},
    {TVL_ERR_ROM_WRITE, "The program could not be written to ROM"},
    {TVL_ERR_NO_COMMAND_TASK, "The controller has no free task for commands"},
    {TVL_ERR_UNLOCK_DELAYED, "The controller is locked: after wrong passwords it waits before "
                             "the next try"},
    {TVL_ERR_PROGRAM, "The program has an error"},
    {TVL_ERR_NO_PROJECT, "No project is open"},
    {TVL_ERR_IMAGE_MEMORY, "The memory for the project image could not be obtained"},
    {TVL_ERR_IMAGE_NAME_TOO_LONG,
     "A file name is too long for the project image (25 characters at most)"},
    {TVL_ERR_EMPTY_REPLY, "The controller's reply is empty"},
};

// Number of detail texts kept at once. The 65th RecordDetail frees the first text; if that was its
// code's newest text, Description falls back to the fixed one for that code.
constexpr size_t kKeptDetails = 64;

// ring owns the texts, and next is the slot the next record overwrites. latest maps a code to its
// newest text, which always points into ring.
struct Details {
    std::mutex lock;
    std::array<std::unique_ptr<std::string>, kKeptDetails> ring;
    size_t next = 0;
    std::map<int32_t, const std::string*> latest;
};

// As a function-local static, the state is built on first use, whatever order the other files'
// statics are initialised in.
Details& TheDetails() {
    static Details details;
    return details;
}

} // namespace

// The fixed table is searched first, so tvbasic is only asked about codes missing from it. An
// empty text from tvbasic counts as unknown and gives nullptr.
const char* FixedDescription(int32_t code) {
    for (const CodeText& entry : kCodes) {
        if (entry.code == code)
            return entry.text;
    }
    // The language's compile and run-time codes.
    const char* language = tvbasic::ErrorDescription(code);
    if (language != nullptr && language[0] != '\0')
        return language;
    return nullptr;
}

// A detail text's pointer stays valid only until its ring slot is reused, 64 RecordDetail calls
// later. Fixed texts are static.
const char* Description(int32_t code) {
    Details& details = TheDetails();
    std::lock_guard guard(details.lock);
    auto found = details.latest.find(code);
    if (found != details.latest.end())
        return found->second->c_str();
    return FixedDescription(code);
}

// Returns code unchanged, so a caller can write return RecordDetail(code, text). The text is
// copied into a new string in the next ring slot.
int32_t RecordDetail(int32_t code, const std::string& text) {
    Details& details = TheDetails();
    std::lock_guard guard(details.lock);
    auto& slot = details.ring[details.next];
    details.next = (details.next + 1) % kKeptDetails;
    if (slot) {
        // The text leaving the ring may still be the latest one of its code.
        for (auto it = details.latest.begin(); it != details.latest.end(); ++it) {
            if (it->second == slot.get()) {
                details.latest.erase(it);
                break;
            }
        }
    }
    slot = std::make_unique<std::string>(text);
    details.latest[code] = slot.get();
    return code;
}

} // namespace tarvel
