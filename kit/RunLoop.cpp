/*
 * Keeps posted closures and timers in two containers behind one mutex and runs them on the main
 * thread. Adding work stores it under the lock, then wakes a waiting loop and calls the embedder's
 * handler. The run functions take work out under the lock but call it after releasing it, so a
 * task may itself post, schedule or cancel. A wait ends at queued work, a due timer, a stop
 * request or its deadline.
 */
#include "kit/RunLoop.h"

#include <cassert>
#include <vector>

namespace kit {

namespace {

// Initialised before main() runs, so on the process's first thread, whichever thread
// happens to ask for the loop first.
const std::thread::id g_processThread = std::this_thread::get_id();

}

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : m_mainThread(g_processThread) {}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    wake();
}

RunLoop::TimerId RunLoop::schedule(Clock::duration delay, Task task)
{
    TimerId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextTimerId++;
        // The id in the key keeps timers with the same due time apart and orders them by when they
        // were scheduled.
        m_timers.emplace(std::make_pair(Clock::now() + delay, id), std::move(task));
    }
    wake();
    return id;
}

void RunLoop::cancel(TimerId id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_timers, [id](const auto& entry) { return entry.first.second == id; });
}

void RunLoop::wake()
{
    // The handler is copied and then called without the lock: m_mutex is not recursive, so a
    // handler that posts or calls runPending() would otherwise deadlock.
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_wakeupHandler;
    }
    m_workArrived.notify_all();
    if (handler)
        handler();
}

std::size_t RunLoop::runPending()
{
    assert(isMainThread());
    std::deque<Task> tasks;
    std::vector<Task> dueTimers;
    {
        std::lock_guard lock(m_mutex);
        // Swapping the queue out bounds this pass: a task that reposts itself lands in the emptied
        // m_tasks and cannot keep the pass going.
        tasks.swap(m_tasks);
        auto now = Clock::now();
        while (!m_timers.empty() && m_timers.begin()->first.first <= now) {
            dueTimers.push_back(std::move(m_timers.begin()->second));
            m_timers.erase(m_timers.begin());
        }
    }
    for (auto& task : tasks)
        task();
    for (auto& timer : dueTimers)
        timer();
    return tasks.size() + dueTimers.size();
}

bool RunLoop::waitForWork(Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    auto wakeAt = deadline;
    if (!m_timers.empty() && m_timers.begin()->first.first < wakeAt)
        wakeAt = m_timers.begin()->first.first;
    m_workArrived.wait_until(lock, wakeAt, [&] {
        return !m_tasks.empty() || m_stopRequested
            || (!m_timers.empty() && m_timers.begin()->first.first <= Clock::now());
    });
    // Tells whether time is left, not whether work came. In runFor(100ms) with one timer due at
    // 30ms, the first wait returns true at about 30ms and the next returns false at 100ms.
    return Clock::now() < deadline;
}

bool RunLoop::runOne()
{
    Task task;
    {
        std::lock_guard lock(m_mutex);
        // Posted tasks go before due timers. Taking one item a call lets runUntil() check its
        // condition in between.
        if (!m_tasks.empty()) {
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        } else if (!m_timers.empty() && m_timers.begin()->first.first <= Clock::now()) {
            task = std::move(m_timers.begin()->second);
            m_timers.erase(m_timers.begin());
        } else {
            return false;
        }
    }
    task();
    return true;
}

bool RunLoop::runUntil(const std::function<bool()>& condition, Clock::duration timeout)
{
    assert(isMainThread());
    auto deadline = Clock::now() + timeout;
    while (!condition()) {
        // Work that never stops coming (a timer due again by the time the condition is
        // asked) must not hold the deadline off.
        if (Clock::now() >= deadline)
            return false;
        if (runOne())
            continue;
        if (!waitForWork(deadline))
            return condition();
    }
    return true;
}

void RunLoop::runFor(Clock::duration duration)
{
    auto deadline = Clock::now() + duration;
    do {
        runPending();
    } while (waitForWork(deadline));
    runPending();
}

void RunLoop::run()
{
    for (;;) {
        runPending();
        {
            std::lock_guard lock(m_mutex);
            if (m_stopRequested) {
                // Clearing the request lets a later run() keep going instead of returning after
                // one pass.
                m_stopRequested = false;
                return;
            }
        }
        waitForWork(Clock::now() + std::chrono::hours(1));
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    wake();
}

void RunLoop::setWakeupHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_wakeupHandler = std::move(handler);
}

std::optional<RunLoop::Clock::time_point> RunLoop::nextTimerDue() const
{
    std::lock_guard lock(m_mutex);
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first.first;
}

}
