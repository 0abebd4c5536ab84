/*
 * Times a caller's request function, either alone on the calling thread or on several threads at
 * once, and prints the figures as table rows. The threaded runs build their request functions
 * first, then start the clock and the threads, sleep for the duration, clear a shared flag and
 * join. Results are put together only after the join, and the elapsed time is read there too, so
 * calls still under way at the stop count along with the time they took.
 */
#include "store/LoadRunner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace storebench {

namespace {

using Clock = std::chrono::steady_clock;

}

// Sorts its own copy, so the caller's order stays as it was. The index is rounded down, with no
// interpolation: 10 values at 0.99 give 8.91, so index 8, the ninth smallest.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

Latency measureLatency(const std::function<void()>& once, int count)
{
    // Warm-up calls are not timed: 3 of them for a count of 20, and no more than 50 however large
    // the count.
    for (int i = 0; i < std::min(count / 10 + 1, 50); ++i)
        once();
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto start = Clock::now();
        once();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return {percentile(samples, 0.50), percentile(samples, 0.99)};
}

Throughput measureThroughput(const std::function<std::function<void()>()>& makeWorker, int threads,
    std::chrono::milliseconds duration)
{
    // Workers are made here, before the clock starts, so their setup costs no measured time. The
    // vector is complete before a thread takes a reference into it; growing it later would
    // invalidate those references.
    std::vector<std::function<void()>> workers;
    for (int i = 0; i < threads; ++i)
        workers.push_back(makeWorker());
    std::atomic<bool> running{true};
    std::atomic<long> completed{0};
    std::vector<std::thread> pool;
    auto start = Clock::now();
    for (auto& worker : workers) {
        pool.emplace_back([&] {
            while (running.load(std::memory_order_relaxed)) {
                worker();
                completed.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    std::this_thread::sleep_for(duration);
    running = false;
    for (auto& thread : pool)
        thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {static_cast<double>(completed.load()) / seconds};
}

ConcurrentRun measureConcurrently(const std::function<std::function<void()>()>& makeWorker, int threads,
    std::chrono::milliseconds duration)
{
    std::vector<std::function<void()>> workers;
    for (int i = 0; i < threads; ++i)
        workers.push_back(makeWorker());
    std::atomic<bool> running{true};
    // One list per thread, sized up front, so threads record times without a lock and the outer
    // vector never moves under them.
    std::vector<std::vector<double>> times(static_cast<std::size_t>(threads));
    std::vector<std::thread> pool;
    auto start = Clock::now();
    for (int i = 0; i < threads; ++i) {
        // The index is captured by value because the loop goes on changing its own while the
        // thread runs.
        pool.emplace_back([&, i] {
            auto& mine = times[static_cast<std::size_t>(i)];
            while (running.load(std::memory_order_relaxed)) {
                auto begin = Clock::now();
                workers[static_cast<std::size_t>(i)]();
                mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
            }
        });
    }
    std::this_thread::sleep_for(duration);
    running = false;
    for (auto& thread : pool)
        thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& some : times)
        all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    ConcurrentRun run;
    if (!all.empty()) {
        // Reads the already sorted list directly. The median is the upper middle: 4 samples give
        // index 2, where percentile() would give 1.
        run.latency.p50 = all[all.size() / 2];
        run.latency.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    run.throughput.requestsPerSecond = static_cast<double>(all.size()) / seconds;
    return run;
}

void printRow(const std::string& name, const Latency& latency, const Throughput& throughput)
{
    std::printf("  %-34s p50 %9.1f us   p99 %9.1f us   %10.0f requests/s\n", name.c_str(), latency.p50, latency.p99,
        throughput.requestsPerSecond);
}

// The caller decides `met`; the value is not compared with the target text here.
void printRatio(const std::string& what, double value, const std::string& target, bool met)
{
    std::printf("  %-58s %6.2f   (target %s: %s)\n", what.c_str(), value, target.c_str(), met ? "met" : "NOT met");
}

}
