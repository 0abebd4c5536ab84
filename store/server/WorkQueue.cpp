/*
 * Runs posted jobs on worker threads, oldest first, with a limit on how many may be unfinished.
 * post() admits a job under the mutex and work() picks it up, running both the job and its
 * hand-over unlocked, so either may call post() itself. stop() lets the workers drain the queue
 * before it joins them.
 */
#include "store/server/WorkQueue.h"

#include <algorithm>

namespace store::server {

WorkQueue::WorkQueue(Settings settings)
    : m_settings(settings)
{
    // Raised before the first worker starts, because post() computes its limit from the same
    // field: 0 workers and a waitingLimit of 0 still admit one job.
    m_settings.workers = std::max(m_settings.workers, 1u);
    for (unsigned i = 0; i < m_settings.workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue()
{
    stop();
}

bool WorkQueue::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_jobs.size() + m_running >= m_settings.workers + m_settings.waitingLimit)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_jobArrived.notify_one();
    return true;
}

void WorkQueue::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobArrived.notify_all();
    for (auto& worker : m_workers)
        if (worker.joinable())
            worker.join();
}

void WorkQueue::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_jobArrived.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_running;
        }
        HandOver handOver = job();
        {
            // Counted free before the hand-over, which may wake a caller who posts at once.
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        if (handOver)
            handOver();
    }
}

}
