#pragma once

// WrkLoad: Debian's wrk as the external load generator. The requests are written into a
// Lua script (each with its own method, path, headers and body, picked by weight for a
// mix), wrk runs them over `clients` keep-alive connections for a while, and its latency
// distribution and counts are read back from its report.
//
//   storebench::WrkRequest search{"POST", "/classes/Event/query", headers, body};
//   auto result = storebench::runWrk(service.baseUrl(), {search}, 16, 3s);
//   std::printf("%.0f requests/s, p50 %.1f us, p99 %.1f us\n", result.requestsPerSecond, result.p50, result.p99);
//
// With Latencies::perKind, wrk runs one connection per thread, so that each thread sees
// its requests and answers strictly alternate, and the script times every request of a
// mix by its kind (a monotonic clock through LuaJIT's ffi, into histograms of 2% wide
// buckets); result.kinds then holds each kind's count, p50, p99 and its refusals, in the
// order of the requests given.
//
// Per kind, a long run can also be timed in windows (WrkOptions::window): result.windows
// then holds each window's answers as result.answered and result.kinds hold the run's.
//
// Per kind, each connection can also be a client of its own: WrkOptions::clientValues
// gives each one values (a session, a user id) that replace "{{name}}" in the requests'
// paths, headers and bodies, and result.clients tells how many answers of each kind each
// one had acknowledged (2xx), and for requests that keep it, the objectId of its last.
//
//   options.clientValues = {{{"session", aliceToken}}, {{"session", bobToken}}};
//   storebench::WrkRequest mine{"POST", "/classes/Event/query", {{"X-Zelvio-Session", "{{session}}"}}, body};

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace storebench {

struct WrkRequest {
    std::string method = "GET";
    std::string path;
    std::map<std::string, std::string> headers;
    std::string body;
    int weight = 1; // its share of a mix
    std::string name{}; // in per-kind results
    bool keepsLastObjectId = false; // in per-client results: the objectId of its last 2xx answer
};

// One kind of request of a mix, as the script timed it (Latencies::perKind).
struct WrkKindResult {
    std::string name{};
    long requests = 0;     // answered
    double p50 = 0;        // microseconds
    double p99 = 0;
    double mean = 0;
    long unavailable = 0;  // answered 503: refused, not served
    long otherFailed = 0;  // other answers than 2xx and 3xx
};

// The answers of one window of a run (WrkOptions::window), as WrkResult's.
struct WrkWindow {
    WrkKindResult answered;
    std::vector<WrkKindResult> kinds;
};

// What one client (connection) had acknowledged, per kind in the order of the requests.
struct WrkClientResult {
    std::vector<long> acknowledged;
    std::vector<std::string> lastObjectId; // "" when none was kept
};

struct WrkResult {
    double requestsPerSecond = 0;
    double p50 = 0; // microseconds
    double p99 = 0;
    double mean = 0;
    long requests = 0;
    long failed = 0;   // answers other than 2xx and 3xx
    long timeouts = 0; // requests that got no answer within the timeout
    long socketErrors = 0;
    // With Latencies::perKind: every answer as timed one by one, and each kind's. wrk's
    // own p50 and p99 above are "corrected" for coordinated omission: each answer slower
    // than the mean interval between a connection's requests adds made-up samples, as if
    // the requests had been sent at a fixed rate. Closed-loop clients do not send at a
    // fixed rate, so these are the requests' actual latencies.
    WrkKindResult answered;
    std::vector<WrkKindResult> kinds;
    std::vector<WrkClientResult> clients; // with WrkOptions::clientValues, one per client
    std::vector<WrkWindow> windows;       // with WrkOptions::window, one per window begun
};

enum class Latencies { merged, perKind };

struct WrkOptions {
    int clients = 1;
    std::chrono::seconds duration{3};
    std::chrono::seconds timeout{10};
    Latencies latencies = Latencies::merged;
    // Latencies::perKind only: one map per client, as many as `clients`.
    std::vector<std::map<std::string, std::string>> clientValues{};
    // Latencies::perKind only: also time the answers per window of this length, counted
    // from each connection's first request (by when each request was sent).
    std::chrono::seconds window{0};
};

// wrk runs as a child of this process (childNamed("wrk")); SIGINT ends it early, with its
// report of what it ran.
WrkResult runWrk(const std::string& baseUrl, const std::vector<WrkRequest>& requests, const WrkOptions& options);

// One line: "  NAME  c=N  p50 ... p99 ... requests/s" (and failures when there were any).
void printWrkRow(const std::string& name, int clients, const WrkResult& result);
// One line for result.answered, then one per kind of result.kinds, as printWrkRow, each
// with its share of the answers.
void printKindRows(int clients, const WrkResult& result);

}
