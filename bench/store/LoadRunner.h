#pragma once

// LoadRunner: latency and throughput of one request, measured the same way for every
// contender (the service, the raw SQL, nginx).
//
//   auto latency = measureLatency([&] { client.get(path); }, 2000);
//   auto throughput = measureThroughput([] { return makeOneRequestPerCall(); }, 8, 2s);
//   printRow("service", latency, throughput);

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace storebench {

struct Latency {
    double p50 = 0; // microseconds
    double p99 = 0;
};

struct Throughput {
    double requestsPerSecond = 0;
};

// The value below which `fraction` (0.5: the median, 0.99) of `values` lie; 0 for none.
double percentile(std::vector<double> values, double fraction);

// Runs `once` `count` times after a short warm-up, one after the other.
Latency measureLatency(const std::function<void()>& once, int count);

// `makeWorker` is called once per thread and returns that thread's request function
// (each thread keeps its own connection); they run together for `duration`.
Throughput measureThroughput(const std::function<std::function<void()>()>& makeWorker, int threads,
    std::chrono::milliseconds duration);

struct ConcurrentRun {
    Latency latency;
    Throughput throughput;
};

// As measureThroughput, timing every call: the latency each of `threads` callers sees
// while all of them run.
ConcurrentRun measureConcurrently(const std::function<std::function<void()>()>& makeWorker, int threads,
    std::chrono::milliseconds duration);

void printRow(const std::string& name, const Latency& latency, const Throughput& throughput);
void printRatio(const std::string& what, double value, const std::string& target, bool met);

}
