/*
 * Runs a thread that calls base::logDueRepeated() about once a second until the destructor stops
 * it.
 */
#include "store/server/RepeatedLinesTicker.h"

#include "base/Log.h"

#include <chrono>

namespace store::server {

RepeatedLinesTicker::RepeatedLinesTicker() : m_thread([this](std::stop_token stop) { run(stop); }) {}

// Joins before flushing, so the thread's last round is over when the remaining counts are written.
RepeatedLinesTicker::~RepeatedLinesTicker()
{
    m_thread.request_stop();
    m_thread.join();
    base::flushRepeated();
}

void RepeatedLinesTicker::run(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        // Wakes after a second, or at once when the ticker goes.
        m_woken.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
        base::logDueRepeated();
    }
}

}
