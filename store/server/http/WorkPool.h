#pragma once

// WorkPool: a fixed number of threads taking jobs in turn from one bounded queue. The
// password hasher's workers and the mail queue's thread are each one; a pool whose
// threads are all busy and whose queue is full refuses the next job at once, so the
// caller can answer "busy" instead of letting the request wait unboundedly.
//
//   WorkPool pool(2, 32);
//   if (!pool.trySubmit([request] { handle(request); })) answerBusy();
//
//   // A result handed over once the thread counts as free again:
//   pool.trySubmitHandingOver([&]() -> WorkPool::HandOver {
//       auto result = costlyWork();
//       return [&, result] { answer.set_value(result); };
//   });
//
// - At most `queueLength` jobs wait beyond one per thread; trySubmit refuses more, and
//   refuses every job once stop() has begun.
// - A hand-over runs after its thread has counted itself free, so that a caller woken by
//   it who submits again at once finds the thread free rather than the pool full.
// - stop(), or the destructor, runs every job still queued, then joins the threads. Call it
//   early when the jobs use objects that die before the pool.
// - A job wakes one idle thread, the one that went idle last (its caches are the warmest),
//   on that thread's own semaphore: no shared condition variable for every thread to
//   contend on.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace store::server {

enum class ThreadPriority { normal, background };

class WorkPool {
public:
    using HandOver = std::function<void()>;
    using Job = std::function<HandOver()>;

    // At least one thread runs.
    WorkPool(unsigned threads, std::size_t queueLength, ThreadPriority priority = ThreadPriority::normal);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // False, and the job dropped, when every thread is busy and queueLength jobs wait.
    [[nodiscard]] bool trySubmit(std::function<void()> job);
    [[nodiscard]] bool trySubmitHandingOver(Job job);

    void stop();

    // For the service's metrics: jobs waiting, threads at work, and jobs refused so far.
    struct Load {
        std::size_t queued = 0;
        std::size_t busy = 0;
        std::uint64_t refused = 0;
    };
    Load load() const;

private:
    struct Sleeper {
        std::binary_semaphore wake{0};
    };

    void work(Sleeper& self, ThreadPriority priority);

    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::deque<Job> m_jobs;
    std::vector<Sleeper*> m_idle; // waiting on their semaphores, the latest last
    std::size_t m_running = 0;
    std::uint64_t m_refused = 0;
    bool m_stopping = false;
    std::vector<std::unique_ptr<Sleeper>> m_sleepers;
    std::vector<std::thread> m_threads;
};

}
