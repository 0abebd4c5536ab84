/*
 * Runs submitted jobs on a fixed set of threads and refuses new ones at capacity. A job goes into
 * one shared queue and at most one sleeping thread is woken for it, through that thread's own
 * semaphore. The job's returned function runs after the thread is counted as free.
 */
#include "store/server/WorkPool.h"

#include <algorithm>

namespace store::server {

// With 2 threads and a queueLength of 3, five jobs may be waiting or running; a sixth is refused.
WorkPool::WorkPool(unsigned threads, std::size_t queueLength)
    : m_capacity(std::max(1u, threads) + queueLength)
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        m_sleepers.push_back(std::make_unique<Sleeper>());
    for (auto& sleeper : m_sleepers)
        m_threads.emplace_back([this, &sleeper = *sleeper] { work(sleeper); });
}

WorkPool::~WorkPool()
{
    stop();
}

bool WorkPool::trySubmit(std::function<void()> job)
{
    return trySubmitHandingOver([job = std::move(job)] {
        job();
        return HandOver();
    });
}

bool WorkPool::trySubmitHandingOver(Job job)
{
    Sleeper* woken = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_jobs.size() + m_running >= m_capacity)
            return false;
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

// Jobs still queued are run before the threads end, since a thread returns only on an empty queue.
void WorkPool::stop()
{
    std::vector<Sleeper*> idle;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        idle.swap(m_idle);
    }
    for (auto* sleeper : idle)
        sleeper->wake.release();
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void WorkPool::work(Sleeper& self)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            while (!m_stopping && m_jobs.empty()) {
                m_idle.push_back(&self);
                lock.unlock();
                self.wake.acquire();
                lock.lock();
            }
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_running;
        }
        // Runs unlocked, so other threads can take or submit jobs meanwhile.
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
