#pragma once

// WrkLoad: Debian's wrk as the external load generator. The requests are written into a
// Lua script (each with its own method, path, headers and body, picked by weight for a
// mix), wrk runs them over `clients` keep-alive connections for a while, and its latency
// distribution and counts are read back from its report.
//
//   storebench::WrkRequest search{"POST", "/classes/Event/query", headers, body};
//   auto result = storebench::runWrk(service.baseUrl(), {search}, 16, 3s);
//   std::printf("%.0f requests/s, p50 %.1f us, p99 %.1f us\n", result.requestsPerSecond, result.p50, result.p99);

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
};

struct WrkResult {
    double requestsPerSecond = 0;
    double p50 = 0; // microseconds
    double p99 = 0;
    long requests = 0;
    long failed = 0;   // answers other than 2xx and 3xx
    long timeouts = 0; // requests that got no answer within the timeout
    long socketErrors = 0;
};

struct WrkOptions {
    int clients = 1;
    std::chrono::seconds duration{3};
    std::chrono::seconds timeout{10};
};

WrkResult runWrk(const std::string& baseUrl, const std::vector<WrkRequest>& requests, const WrkOptions& options);

// One line: "  NAME  c=N  p50 ... p99 ... requests/s" (and failures when there were any).
void printWrkRow(const std::string& name, int clients, const WrkResult& result);

}
