/*
 * Collects log text under a mutex so that any thread can append while one reader drains all of it
 * at once.
 */
#include "util/OutputLog.h"

#include <cstdarg>
#include <cstdio>

void COutputLog::Append(const std::string& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending += text;
    m_isPending = true;
}

bool COutputLog::Take(std::string& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_isPending)
        return false;
    // Swapping and then clearing hands the text over without a copy and discards the caller's old
    // contents.
    text.swap(m_pending);
    m_pending.clear();
    m_isPending = false;
    return true;
}

COutputLog& TheOutputLog() {
    static COutputLog log;
    return log;
}

void LogMessage(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer messages to 2047 bytes.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    TheOutputLog().Append(buffer);
}
