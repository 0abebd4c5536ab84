// WorkPool: jobs beyond the busy threads and the queue are refused at once; every
// accepted job runs exactly once, those still queued at destruction too; background
// threads run at a lower priority.

#include "store/server/http/WorkPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <future>
#include <mutex>

#include <sys/resource.h>
#include <unistd.h>

using store::server::WorkPool;

namespace {

// Holds every job that waits on it until open() is called.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void waitForWaiting(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting >= count; });
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

}

TEST(WorkPoolTest, AFullPoolRefusesAtOnceAndRunsEveryAcceptedJobOnce)
{
    Gate gate;
    std::atomic<int> ran{0};
    {
        WorkPool pool(2, 3);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(pool.trySubmit([&] { gate.wait(); ++ran; }));
        gate.waitForWaiting(2); // both threads busy
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(pool.trySubmit([&] { ++ran; })) << "queued job " << i;
        EXPECT_FALSE(pool.trySubmit([&] { ran += 100; })) << "threads busy and queue full";
        gate.open();
    } // the destructor runs what is still queued
    EXPECT_EQ(ran.load(), 5);
}

TEST(WorkPoolTest, ASlotFreesWhenAJobEnds)
{
    Gate gate;
    std::atomic<int> ran{0};
    WorkPool pool(1, 0);
    ASSERT_TRUE(pool.trySubmit([&] { gate.wait(); ++ran; }));
    gate.waitForWaiting(1);
    EXPECT_FALSE(pool.trySubmit([&] { ++ran; }));
    gate.open();
    std::mutex mutex;
    std::condition_variable done;
    bool second = false;
    // Retried until the first job has left its slot; each refusal drops the job unrun.
    while (!pool.trySubmit([&] {
        std::lock_guard lock(mutex);
        second = true;
        done.notify_all();
    })) {
        std::this_thread::yield();
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return second; }));
    EXPECT_EQ(ran.load(), 1);
}

// Password hashes run on background threads: below the priority of the threads that
// answer requests, so that they take only the cores those leave.
TEST(WorkPoolTest, BackgroundThreadsRunBelowTheCallersPriorityAndNormalOnesAtIt)
{
    errno = 0;
    int own = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    ASSERT_EQ(errno, 0);
    struct Case { store::server::ThreadPriority priority; int expected; };
    for (const Case& entry : {Case{store::server::ThreadPriority::normal, own},
             Case{store::server::ThreadPriority::background, std::min(19, own + 10)}}) {
        WorkPool pool(1, 1, entry.priority);
        std::promise<int> seen;
        ASSERT_TRUE(pool.trySubmit([&] { seen.set_value(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()))); }));
        EXPECT_EQ(seen.get_future().get(), entry.expected);
    }
}
