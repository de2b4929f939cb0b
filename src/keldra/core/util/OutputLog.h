#pragma once
// The output log's pending text: any thread appends under the output lock,
// the main window takes it all every 50 ms and writes it into the Output
// pane in one insertion.

#include <mutex>
#include <string>

class COutputLog {
public:
    void Append(const std::string& text);
    // Moves the pending text into text; false when nothing was pending.
    bool Take(std::string& text);

private:
    std::mutex m_lock;
    std::string m_pending;
    bool m_isPending = false;
};

// The program's output log (lives for the whole run).
COutputLog& TheOutputLog();

// Formats a message with printf rules into at most 2048 bytes and appends it
// to the output log. Callable from any thread. Texts end with "\r\n".
void LogMessage(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
