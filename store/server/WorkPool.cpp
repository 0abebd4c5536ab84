/*
 * Runs jobs on a fixed set of threads fed from one bounded queue. Submitting adds a job under the
 * mutex and wakes one thread; work() takes it, runs it unlocked, counts itself free and then runs
 * the job's hand-over. The queue, m_running and m_stopping are shared and are touched only under
 * that mutex once the threads run.
 */
#include "store/server/WorkPool.h"

#include <algorithm>

namespace store::server {

WorkPool::WorkPool(unsigned threads, std::size_t queueLength)
    : m_capacity(std::max(1u, threads) + queueLength)
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        m_threads.emplace_back([this] { work(); });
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
    {
        std::lock_guard lock(m_mutex);
        // Running jobs count too: with 2 threads and a queueLength of 32, the 35th unfinished job
        // is refused.
        if (m_stopping || m_jobs.size() + m_running >= m_capacity)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_jobArrived.notify_one();
    return true;
}

void WorkPool::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobArrived.notify_all();
    for (auto& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void WorkPool::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_jobArrived.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // An empty queue here means stopping; while jobs remain, they are still taken after
            // stop().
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
