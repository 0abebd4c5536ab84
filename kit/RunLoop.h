#pragma once

// RunLoop: the main thread's queue of closures and timers.
//
// All app and kit code runs on the main thread. Background work (the store client, the
// geocoder) hands its results back with post(), which may be called from any thread;
// posted closures run on the main thread in the order they were posted.
//
//   kit::RunLoop::main().post([=] { completion(result); });
//
// The loop is driven by whoever owns the main thread: the shell's event loop through the
// wake-up handler and runPending(), a test through runUntil():
//
//   ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, 5s));
//
// Tests never sleep; they run the loop until the condition they wait for holds.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace kit {

class RunLoop {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;
    using TimerId = std::uint64_t;

    // The process's one run loop. Its main thread is the process's first thread (the one
    // that runs main()), unless an embedder adopts another.
    static RunLoop& main();

    // Any thread: queue `task` to run on the main thread.
    void post(Task task);

    // Main thread: run `task` once after `delay`. Returns an id for cancel().
    TimerId schedule(Clock::duration delay, Task task);
    void cancel(TimerId id);

    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // Main thread: run everything posted so far and every timer that is due. Tasks posted
    // while these run wait for the next call. Returns how many ran.
    std::size_t runPending();

    // Main thread: run the loop until `condition` holds (checked after every task) or
    // `timeout` has passed. Returns whether the condition holds.
    bool runUntil(const std::function<bool()>& condition, Clock::duration timeout);

    // Main thread: run the loop for `duration`, whatever happens.
    void runFor(Clock::duration duration);

    // Main thread: run until stop() is called (from any thread).
    void run();
    void stop();

    // For an embedding event loop: `handler` is called, on the posting thread, whenever
    // work is posted or a timer is scheduled, so that the embedder can call runPending().
    void setWakeupHandler(std::function<void()> handler);

    // When the earliest timer is due, if any.
    std::optional<Clock::time_point> nextTimerDue() const;

    // Makes the calling thread the main thread (the shell calls this from Qt's thread).
    void adoptCurrentThread() { m_mainThread = std::this_thread::get_id(); }

private:
    RunLoop();
    void wake();
    bool runOne();
    bool waitForWork(Clock::time_point deadline);

    mutable std::mutex m_mutex;
    std::condition_variable m_workArrived;
    std::deque<Task> m_tasks;
    std::map<std::pair<Clock::time_point, TimerId>, Task> m_timers;
    TimerId m_nextTimerId = 1;
    bool m_stopRequested = false;
    std::function<void()> m_wakeupHandler;
    std::thread::id m_mainThread;
};

}
