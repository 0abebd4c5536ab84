#pragma once

// WorkQueue: a fixed number of worker threads taking jobs in turn from one bounded queue;
// the password hasher's workers and the mail queue's thread are each one.
//
//   WorkQueue queue({.workers = 2, .waitingLimit = 32});
//   bool queued = queue.post([&]() -> WorkQueue::HandOver {
//       auto result = costlyWork();
//       return [&, result] { answer.set_value(result); };   // runs once the worker is free
//   });
//
// - A job does its work and returns what to do once its worker counts as free again, or an
//   empty function: a caller woken by that hand-over who posts again at once finds the
//   worker free rather than the queue full.
// - At most `waitingLimit` jobs wait beyond one per worker; post() refuses more, and
//   refuses every job once stop() has begun.
// - stop(), or the destructor, runs every job still waiting, then ends the threads. Call it
//   early when the jobs use objects that die before the queue.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace store::server {

class WorkQueue {
public:
    using HandOver = std::function<void()>;
    using Job = std::function<HandOver()>;

    struct Settings {
        unsigned workers = 1;         // at least one runs
        std::size_t waitingLimit = 0;
    };

    explicit WorkQueue(Settings settings);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Whether the job was queued.
    [[nodiscard]] bool post(Job job);
    void stop();

private:
    void work();

    Settings m_settings;
    std::mutex m_mutex;
    std::condition_variable m_jobArrived;
    std::deque<Job> m_jobs;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}
