/*
 * Keeps, beside the fixed descriptions, the latest detailed text recorded for each error code, in
 * a mutex-guarded ring of 64 owned strings. RecordDetail stores a text and points its code at it;
 * Description prefers that text and falls back to the fixed one.
 */
#include "ErrorTable.h"

#include "tarvel.h"

#include "common/Codes.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace tarvel {
namespace {

constexpr size_t kKeptDetails = 64;

struct Details {
    std::mutex lock;
    // Each text has its own heap string, so a c_str pointer handed out keeps its bytes until that
    // slot is overwritten.
    std::array<std::unique_ptr<std::string>, kKeptDetails> ring;
    size_t next = 0;
    std::map<int32_t, const std::string*> latest;
};

Details& TheDetails() {
    static Details details;
    return details;
}

} // namespace

const char* FixedDescription(int32_t code) {
    return Codes::Description(code);
}

const char* Description(int32_t code) {
    Details& details = TheDetails();
    std::lock_guard guard(details.lock);
    auto found = details.latest.find(code);
    if (found != details.latest.end())
        return found->second->c_str();
    return FixedDescription(code);
}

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
    // A repeated code just repoints to its newer text; the older one stays in the ring until
    // evicted.
    details.latest[code] = slot.get();
    return code;
}

} // namespace tarvel
