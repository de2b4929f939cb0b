/*
 * Turns numeric error codes into text from the shared code table, as "ERROR 12: description", or
 * "error 12" as the description when the table has none.
 */
#include "tvbasic/ErrorCodes.h"

#include "common/Codes.h"

namespace tvbasic {

const char* ErrorDescription(int code) {
    const char* description = Codes::Description(code);
    return description != nullptr ? description : "";
}

std::string ErrorText(int code) {
    std::string d = ErrorDescription(code);
    if (d.empty()) {
        d = "error " + std::to_string(code);
    }
    return "ERROR " + std::to_string(code) + ": " + d;
}

} // namespace tvbasic
