/*
 * Sends each entry to the newest LogCapture, or to standard output when there is none. Captures
 * link through m_previous under g_logMutex, while m_mutex guards one capture's lines.
 */
#include "base/Log.h"

#include <algorithm>
#include <cstdio>

namespace base {

namespace {

std::mutex g_logMutex;
LogCapture* g_capture = nullptr;

}

void log(std::string_view line)
{
    std::string entry(line);
    std::replace(entry.begin(), entry.end(), '\n', ' ');
    std::lock_guard lock(g_logMutex);
    if (g_capture) {
        g_capture->append(std::move(entry));
        return;
    }
    std::fwrite(entry.data(), 1, entry.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

LogCapture::LogCapture()
{
    std::lock_guard lock(g_logMutex);
    m_previous = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture()
{
    std::lock_guard lock(g_logMutex);
    // Captures must end in reverse order of creation; otherwise g_capture could be set back to one
    // that is already gone.
    g_capture = m_previous;
}

void LogCapture::append(std::string line)
{
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(std::string_view line) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

}
