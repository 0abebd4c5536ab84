#include "store/WrkLoad.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace storebench {

namespace {

// A Lua long string that no byte sequence of `text` can end early.
std::string luaString(const std::string& text)
{
    std::string level;
    while (text.find("]" + level + "]") != std::string::npos)
        level += '=';
    return "[" + level + "[" + text + "]" + level + "]";
}

// Times each request by its kind. One connection per thread (see runWrk), so request()
// and response() alternate and the pending request is the one answered. Each thread
// keeps, per kind, a histogram of 2% wide buckets and its statuses in one flat table
// (wrk copies only flat tables between its threads): key KIND * 10000 + BUCKET counts
// answers, "sum.KIND", "unavailable.KIND" and "failed.KIND" the rest. done() (on wrk's
// main thread) merges the threads' tables and prints one line per kind, and as kind 0 one
// for every answer of the run:
// "kind INDEX COUNT P50 P99 MEAN UNAVAILABLE OTHER_FAILED" (microseconds).
const char* perKindScript = R"lua(
local ffi = require("ffi")
ffi.cdef[[ typedef struct { long seconds; long nanoseconds; } zelvio_timespec;
           int clock_gettime(int clock, zelvio_timespec* now); ]]
local clock = ffi.new("zelvio_timespec")
local function now()
  ffi.C.clock_gettime(1, clock)
  return tonumber(clock.seconds) * 1e6 + tonumber(clock.nanoseconds) / 1e3
end
local bucketsPerE = 50
local bucketsPerKind = 10000
recorded = {}
local pendingKind = nil
local pendingStart = 0
local function add(key, amount) recorded[key] = (recorded[key] or 0) + amount end
response = function(status, headers, body)
  if pendingKind == nil then return end
  local us = math.max(now() - pendingStart, 1)
  add(pendingKind * bucketsPerKind + math.floor(math.log(us) * bucketsPerE), 1)
  add("sum." .. pendingKind, us)
  if status == 503 then add("unavailable." .. pendingKind, 1)
  elseif status > 399 then add("failed." .. pendingKind, 1) end
  pendingKind = nil
end
local threads = {}
setup = function(thread) table.insert(threads, thread) end
local function percentile(buckets, count, share)
  table.sort(buckets, function(a, b) return a[1] < b[1] end)
  local seen = 0
  for _, bucket in ipairs(buckets) do
    seen = seen + bucket[2]
    if seen >= share * count then return math.exp((bucket[1] + 0.5) / bucketsPerE) end
  end
  return 0
end
done = function(summary, latency, requests)
  local merged = {}
  for _, thread in ipairs(threads) do
    for key, value in pairs(thread:get("recorded") or {}) do merged[key] = (merged[key] or 0) + value end
  end
  -- Kind 0: every answer, whatever its kind.
  local kinds = { [0] = { buckets = {}, count = 0 } }
  local allBuckets = {}
  for key, count in pairs(merged) do
    if type(key) == "number" then
      local kind = math.floor(key / bucketsPerKind)
      local bucket = key % bucketsPerKind
      kinds[kind] = kinds[kind] or { buckets = {}, count = 0 }
      table.insert(kinds[kind].buckets, { bucket, count })
      kinds[kind].count = kinds[kind].count + count
      allBuckets[bucket] = (allBuckets[bucket] or 0) + count
      kinds[0].count = kinds[0].count + count
    end
  end
  for bucket, count in pairs(allBuckets) do table.insert(kinds[0].buckets, { bucket, count }) end
  for _, name in ipairs({ "sum.", "unavailable.", "failed." }) do
    for kind in pairs(kinds) do
      if kind > 0 then merged[name .. 0] = (merged[name .. 0] or 0) + (merged[name .. kind] or 0) end
    end
  end
  for kind, entry in pairs(kinds) do
    if entry.count > 0 then
      io.write(string.format("kind %d %d %.1f %.1f %.1f %d %d\n", kind, entry.count,
        percentile(entry.buckets, entry.count, 0.5), percentile(entry.buckets, entry.count, 0.99),
        merged["sum." .. kind] / entry.count, merged["unavailable." .. kind] or 0, merged["failed." .. kind] or 0))
    end
  end
end
)lua";

void writeScript(const std::filesystem::path& file, const std::vector<WrkRequest>& requests, Latencies latencies)
{
    std::ofstream script(file);
    if (latencies == Latencies::perKind)
        script << perKindScript;
    script << "local requests = {}\nlocal weights = {}\nlocal total = 0\ninit = function(args)\n";
    for (const auto& request : requests) {
        script << "  local headers = {}\n";
        for (const auto& [name, value] : request.headers)
            script << "  headers[ " << luaString(name) << " ] = " << luaString(value) << "\n";
        script << "  table.insert(requests, wrk.format(" << luaString(request.method) << ", " << luaString(request.path)
               << ", headers, " << (request.body.empty() ? std::string("nil") : luaString(request.body)) << "))\n"
               << "  total = total + " << request.weight << "\n  table.insert(weights, total)\n";
    }
    script << "  math.randomseed(os.time() + math.floor(os.clock() * 1000000))\nend\n"
              "local function pick()\n  if #requests == 1 then return 1 end\n"
              "  local pick = math.random() * total\n"
              "  for i, limit in ipairs(weights) do if pick < limit then return i end end\n"
              "  return #requests\nend\n";
    if (latencies == Latencies::perKind)
        script << "request = function()\n  local i = pick()\n  pendingKind = i\n  pendingStart = now()\n"
                  "  return requests[i]\nend\n";
    else
        script << "request = function()\n  return requests[pick()]\nend\n";
}

double microseconds(const std::string& number, const std::string& unit)
{
    double value = std::stod(number);
    if (unit == "us")
        return value;
    if (unit == "ms")
        return value * 1000;
    if (unit == "s")
        return value * 1e6;
    if (unit == "m")
        return value * 60e6;
    return value;
}

std::string runCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot start wrk");
    std::array<char, 4096> buffer{};
    while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("wrk failed:\n" + output);
    return output;
}

// The per-kind script's lines, into result.kinds in the order of `requests` (a kind
// never answered stays at zero).
void parseKinds(const std::string& report, const std::vector<WrkRequest>& requests, WrkResult& result)
{
    static const std::regex line(R"(kind (\d+) (\d+) ([0-9.]+) ([0-9.]+) ([0-9.]+) (\d+) (\d+))");
    std::vector<WrkKindResult> kinds{{.name = "all"}};
    for (const auto& request : requests)
        kinds.push_back({.name = request.name.empty() ? request.method + " " + request.path : request.name});
    bool found = false;
    for (auto it = std::sregex_iterator(report.begin(), report.end(), line); it != std::sregex_iterator(); ++it) {
        auto index = std::stoul((*it)[1]);
        if (index >= kinds.size())
            continue;
        auto& kind = kinds[index];
        kind.requests = std::stol((*it)[2]);
        kind.p50 = std::stod((*it)[3]);
        kind.p99 = std::stod((*it)[4]);
        kind.mean = std::stod((*it)[5]);
        kind.unavailable = std::stol((*it)[6]);
        kind.otherFailed = std::stol((*it)[7]);
        found = true;
    }
    if (!found)
        return;
    result.answered = kinds.front();
    result.kinds.assign(kinds.begin() + 1, kinds.end());
}

WrkResult parse(const std::string& report, const std::vector<WrkRequest>& requests)
{
    WrkResult result;
    std::smatch match;
    if (std::regex_search(report, match, std::regex(R"(Latency\s+([0-9.]+)(us|ms|s|m)\b)")))
        result.mean = microseconds(match[1], match[2]);
    static const std::regex percentile(R"(\s(50|99)(?:\.000)?%\s+([0-9.]+)(us|ms|s|m)\b)");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), percentile); it != std::sregex_iterator(); ++it) {
        double value = microseconds((*it)[2], (*it)[3]);
        ((*it)[1] == "50" ? result.p50 : result.p99) = value;
    }
    if (std::regex_search(report, match, std::regex(R"(Requests/sec:\s+([0-9.]+))")))
        result.requestsPerSecond = std::stod(match[1]);
    if (std::regex_search(report, match, std::regex(R"((\d+) requests in)")))
        result.requests = std::stol(match[1]);
    if (std::regex_search(report, match, std::regex(R"(Non-2xx or 3xx responses: (\d+))")))
        result.failed = std::stol(match[1]);
    if (std::regex_search(report, match,
            std::regex(R"(Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+))"))) {
        result.socketErrors = std::stol(match[1]) + std::stol(match[2]) + std::stol(match[3]);
        result.timeouts = std::stol(match[4]);
    }
    parseKinds(report, requests, result);
    return result;
}

}

WrkResult runWrk(const std::string& baseUrl, const std::vector<WrkRequest>& requests, const WrkOptions& options)
{
    testsupport::TemporaryFolder folder;
    auto script = folder.path() / "requests.lua";
    writeScript(script, requests, options.latencies);
    // Per kind, each connection has a thread of its own (see the script).
    int threads = options.latencies == Latencies::perKind ? options.clients : std::min(options.clients, 8);
    std::string command = "wrk --latency -t" + std::to_string(threads) + " -c" + std::to_string(options.clients)
        + " -d" + std::to_string(options.duration.count()) + "s --timeout " + std::to_string(options.timeout.count())
        + "s -s " + script.string() + " " + baseUrl + " 2>&1";
    return parse(runCommand(command), requests);
}

void printWrkRow(const std::string& name, int clients, const WrkResult& result)
{
    std::printf("  %-40s c=%-3d p50 %9.1f us  p99 %9.1f us  %9.0f requests/s", name.c_str(), clients, result.p50,
        result.p99, result.requestsPerSecond);
    if (result.failed || result.timeouts || result.socketErrors)
        std::printf("  (%ld not 2xx, %ld timed out, %ld socket errors)", result.failed, result.timeouts,
            result.socketErrors);
    std::printf("\n");
}

}

namespace storebench {

void printKindRows(int clients, const WrkResult& result)
{
    auto row = [&](const WrkKindResult& kind, const std::string& name) {
        std::printf("  %-40s c=%-3d p50 %9.1f us  p99 %9.1f us  mean %9.1f us  %6.1f%% of %ld", name.c_str(), clients,
            kind.p50, kind.p99, kind.mean, result.answered.requests ? 100.0 * kind.requests / result.answered.requests : 0.0,
            result.answered.requests);
        if (kind.unavailable || kind.otherFailed)
            std::printf("  (%ld answered 503, %ld other failures)", kind.unavailable, kind.otherFailed);
        std::printf("\n");
    };
    row(result.answered, "every answer");
    for (const auto& kind : result.kinds)
        row(kind, "  " + kind.name);
}

}
