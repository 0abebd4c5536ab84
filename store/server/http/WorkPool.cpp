/*
 * Runs jobs on fixed threads that share one queue under one mutex. A submission queues the job and
 * releases the semaphore of one idle thread, if there is one; that thread takes the oldest job,
 * runs it unlocked, counts itself free and then runs the hand-over. stop() wakes the idle threads,
 * lets the queue drain and joins.
 */
#include "store/server/http/WorkPool.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace store::server {

namespace {

constexpr int backgroundNice = 10;

}

// Capacity counts running and waiting jobs together: 2 threads and a queue of 32 admit 34. Zero
// threads are raised to one.
WorkPool::WorkPool(unsigned threads, std::size_t queueLength, ThreadPriority priority)
    : m_capacity(std::max(1u, threads) + queueLength)
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        m_sleepers.push_back(std::make_unique<Sleeper>());
    for (auto& sleeper : m_sleepers)
        m_threads.emplace_back([this, priority, &sleeper = *sleeper] { work(sleeper, priority); });
}

WorkPool::~WorkPool()
{
    stop();
}

bool WorkPool::trySubmit(std::function<void()> job)
{
    // The empty HandOver tells work() that nothing is left to run afterwards.
    return trySubmitHandingOver([job = std::move(job)] {
        job();
        return HandOver();
    });
}

WorkPool::Load WorkPool::load() const
{
    std::lock_guard lock(m_mutex);
    return {m_jobs.size(), m_running, m_refused};
}

bool WorkPool::trySubmitHandingOver(Job job)
{
    Sleeper* woken = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_jobs.size() + m_running >= m_capacity) {
            ++m_refused;
            return false;
        }
        m_jobs.push_back(std::move(job));
        if (!m_idle.empty()) {
            woken = m_idle.back();
            m_idle.pop_back();
        }
    }
    // A thread leaves the idle list only here or in stop(), so each wait gets one release.
    if (woken)
        woken->wake.release();
    return true;
}

void WorkPool::stop()
{
    std::vector<Sleeper*> idle;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Emptying the list under the lock keeps a sleeper from being released twice for one wait.
        idle.swap(m_idle);
    }
    for (auto* sleeper : idle)
        sleeper->wake.release();
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void WorkPool::work(Sleeper& self, ThreadPriority priority)
{
    // On Linux a thread's nice value is its own: this lowers only this thread. Lowering
    // needs no privilege; should it fail, the thread merely keeps the normal priority.
    if (priority == ThreadPriority::background)
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), backgroundNice);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Checked again after each wake, because a busy thread may have finished and taken the
            // job first.
            while (!m_stopping && m_jobs.empty()) {
                m_idle.push_back(&self);
                lock.unlock();
                // A release that comes between the unlock and this call is not lost: the semaphore
                // keeps it.
                self.wake.acquire();
                lock.lock();
            }
            // Reached with an empty queue only when stopping, so queued jobs are run before the
            // thread ends.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_running;
        }
        HandOver handOver = job();
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        if (handOver)
            handOver();
    }
}

}
