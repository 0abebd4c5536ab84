#pragma once

// RepeatedLinesTicker: while it lives, a thread writes the log's counts of repeated lines
// whose time has come (base::logDueRepeated(), Log.h) once a second, so that the count of
// a database outage reaches the log when the outage ends, not with the next line of any
// kind; when it goes, what is still counted is written (base::flushRepeated()).
//
//   RepeatedLinesTicker ticker;   // a member of the service, for as long as it serves

#include <condition_variable>
#include <mutex>
#include <thread>

namespace store::server {

class RepeatedLinesTicker {
public:
    RepeatedLinesTicker();
    ~RepeatedLinesTicker();
    RepeatedLinesTicker(const RepeatedLinesTicker&) = delete;
    RepeatedLinesTicker& operator=(const RepeatedLinesTicker&) = delete;

private:
    void run(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_woken;
    std::jthread m_thread;
};

}
