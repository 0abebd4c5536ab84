/*
 * Pins down the main run loop: the order and thread of posted work, timers, waits that end by
 * condition or by time-out, and stopping from another thread. The tests share one loop, and their
 * tasks capture locals by reference, so a task has to run or be cancelled before its test returns.
 */
#include "kit/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

kit::RunLoop& loop() { return kit::RunLoop::main(); }

TEST(RunLoopTest, RunsPostedWorkInOrderOnTheMainThread)
{
    std::vector<int> order;
    bool allOnMain = true;
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value, because the task runs after the for loop has moved on.
        loop().post([&, i] {
            allOnMain = allOnMain && loop().isMainThread();
            order.push_back(i);
        });
    }
    ASSERT_TRUE(loop().runUntil([&] { return order.size() == 5; }, 2s));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnMain);
}

TEST(RunLoopTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInEachThreadsOrder)
{
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::vector<int>> seen(threads);
    // Atomic because a task on the wrong thread would be the one to raise it. The lists in `seen`
    // need no lock as long as tasks and checks both run on the main thread.
    std::atomic<int> offMain = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                loop().post([&, t, i] {
                    if (!loop().isMainThread())
                        ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    auto total = [&] {
        std::size_t n = 0;
        for (auto& s : seen)
            n += s.size();
        return n;
    };
    ASSERT_TRUE(loop().runUntil([&] { return total() == threads * perThread; }, 5s));
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(offMain, 0);
    // Tasks from different threads may interleave in any way; only the order within one thread is
    // promised, so each list is checked by itself.
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), std::size_t(perThread));
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

TEST(RunLoopTest, WaitingForAConditionThatNeverHoldsTimesOut)
{
    auto start = kit::RunLoop::Clock::now();
    EXPECT_FALSE(loop().runUntil([] { return false; }, 50ms));
    EXPECT_GE(kit::RunLoop::Clock::now() - start, 50ms);
}

TEST(RunLoopTest, WaitingTimesOutEvenWhileWorkNeverStopsComing)
{
    bool keepPosting = true;
    // Each run posts a copy of the function that refers back to this variable, so the queue is
    // never empty while the flag is set.
    std::function<void()> again = [&] {
        if (keepPosting)
            loop().post(again);
    };
    loop().post(again);
    auto start = kit::RunLoop::Clock::now();
    EXPECT_FALSE(loop().runUntil([] { return false; }, 50ms));
    EXPECT_LT(kit::RunLoop::Clock::now() - start, 5s);
    // Clearing the flag and turning the loop once more lets the last queued copy run out. Left in
    // the queue, it would later use locals that no longer exist.
    keepPosting = false;
    loop().runFor(10ms);
}

TEST(RunLoopTest, TimersFireInDueOrderAndCancelledOnesNever)
{
    std::vector<std::string> fired;
    // The later timer is scheduled first, so firing in order of scheduling would give the wrong
    // list.
    loop().schedule(30ms, [&] { fired.push_back("late"); });
    loop().schedule(10ms, [&] { fired.push_back("early"); });
    auto cancelled = loop().schedule(20ms, [&] { fired.push_back("cancelled"); });
    loop().cancel(cancelled);
    ASSERT_TRUE(loop().runUntil([&] { return fired.size() == 2; }, 2s));
    // The wait above ends as soon as two timers have fired; the extra 40 ms give a cancelled timer
    // that still fires the chance to show up.
    loop().runFor(40ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "late"}));
}

TEST(RunLoopTest, StopFromAnotherThreadEndsRunWhileItWaits)
{
    // The stop comes from a thread started by the loop's own first task, so run() is
    // already turning; it must wake from its wait and return (else the test times out).
    bool started = false;
    std::thread stopper;
    loop().post([&] {
        started = true;
        stopper = std::thread([] { loop().stop(); });
    });
    loop().run();
    // The thread object was assigned by a task on this same thread, so it is set once run()
    // returns. Joining is required, as destroying a joinable std::thread terminates the program.
    stopper.join();
    EXPECT_TRUE(started);
    bool ranAfter = false;
    loop().post([&] { ranAfter = true; });
    EXPECT_TRUE(loop().runUntil([&] { return ranAfter; }, 2s)) << "the loop runs again after a stop";
}

}
