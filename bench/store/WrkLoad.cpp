/*
 * Runs wrk as a separate program and turns its text report into numbers. runWrk writes the
 * requests into a temporary Lua script, builds the command line, collects the output and parses
 * it. The script and the report patterns both depend on wrk's own conventions, so a change in
 * either must be checked against a real run. A failed start or a non-zero exit becomes an
 * exception.
 */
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

// The script formats every request once in init, so request() only hands out finished strings and
// costs wrk little. Weights are stored as running totals: 40, 20, 20, 15, 5 become 40, 60, 80, 95,
// 100, and a pick of 85 takes the fourth request, the first whose limit is above it.
void writeScript(const std::filesystem::path& file, const std::vector<WrkRequest>& requests)
{
    std::ofstream script(file);
    script << "local requests = {}\nlocal weights = {}\nlocal total = 0\ninit = function(args)\n";
    for (const auto& request : requests) {
        script << "  local headers = {}\n";
        for (const auto& [name, value] : request.headers)
            script << "  headers[ " << luaString(name) << " ] = " << luaString(value) << "\n";
        script << "  table.insert(requests, wrk.format(" << luaString(request.method) << ", " << luaString(request.path)
               << ", headers, " << (request.body.empty() ? std::string("nil") : luaString(request.body)) << "))\n"
               << "  total = total + " << request.weight << "\n  table.insert(weights, total)\n";
    }
    // Each wrk thread has its own Lua state and runs init itself; the CPU clock in the seed helps
    // their sequences differ within the same second.
    script << "  math.randomseed(os.time() + math.floor(os.clock() * 1000000))\nend\n"
              "request = function()\n  if #requests == 1 then return requests[1] end\n"
              "  local pick = math.random() * total\n"
              "  for i, limit in ipairs(weights) do if pick < limit then return requests[i] end end\n"
              "  return requests[#requests]\nend\n";
}

// For example, "1.50" with "ms" gives 1500.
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
    // The pipe is read to its end before pclose, so wrk cannot block on a full pipe.
    while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("wrk failed:\n" + output);
    return output;
}

// Fields whose line is missing keep their zeros. This is normal for failures, because wrk prints
// those lines only when there were some.
WrkResult parse(const std::string& report)
{
    WrkResult result;
    std::smatch match;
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
    return result;
}

}

WrkResult runWrk(const std::string& baseUrl, const std::vector<WrkRequest>& requests, const WrkOptions& options)
{
    testsupport::TemporaryFolder folder;
    auto script = folder.path() / "requests.lua";
    writeScript(script, requests);
    // wrk refuses more threads than connections, so 1 client gets 1 thread, while 16 and 200
    // clients get 8.
    int threads = std::min(options.clients, 8);
    std::string command = "wrk --latency -t" + std::to_string(threads) + " -c" + std::to_string(options.clients)
        + " -d" + std::to_string(options.duration.count()) + "s --timeout " + std::to_string(options.timeout.count())
        + "s -s " + script.string() + " " + baseUrl + " 2>&1";
    return parse(runCommand(command));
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
