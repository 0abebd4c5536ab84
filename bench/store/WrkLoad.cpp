/*
 * Runs wrk with a Lua script generated from a list of requests and turns its printed report into
 * figures. runWrk writes the script, runs the command through a pipe and hands the text to parse;
 * the row printers format the result for the console. With per-kind latencies the script does its
 * own timing and prints extra lines, which parseKinds and parseClients read back, so the script's
 * print formats and the regular expressions here must change together. A kind's number is its
 * place in the request list counted from 1, in the script as in the report.
 */
#include "store/WrkLoad.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace storebench {

namespace {

// A Lua long string that no byte sequence of `text` can end early.
std::string luaString(const std::string& text)
{
    // Adds equals signs until the closing bracket of that level is not found in the text: a]]b
    // contains ]], so the level becomes one sign and the result is [=[a]]b]=].
    std::string level;
    while (text.find("]" + level + "]") != std::string::npos)
        level += '=';
    return "[" + level + "[" + text + "]" + level + "]";
}

// Times each request by its kind, and by its window when windowMicros > 0 (a window is
// counted from the thread's first request). One connection per thread (see runWrk), so
// request() and response() alternate and the pending request is the one answered. Each
// thread keeps, per window and kind, a histogram of 2% wide buckets and its statuses in
// one flat table (wrk copies only flat tables between its threads): key
// (WINDOW * 100 + KIND) * 10000 + BUCKET counts answers, "sum.WINDOW.KIND",
// "unavailable.WINDOW.KIND" and "failed.WINDOW.KIND" the rest (window 1 without windows).
// done() (on wrk's main thread) merges the threads' tables and prints one line per kind,
// and as kind 0 one for every answer of the run:
// "kind INDEX COUNT P50 P99 MEAN UNAVAILABLE OTHER_FAILED" (microseconds); with windows,
// the same lines per window, each after "window INDEX ".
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
windowMicros = 0
recorded = {}
acknowledged = {}
keepsObjectId = {}
local pendingKind = nil
local pendingStart = 0
local startedAt = nil
local function add(key, amount) recorded[key] = (recorded[key] or 0) + amount end
local function acknowledge(kind, body)
  local key = "count." .. kind
  acknowledged[key] = (acknowledged[key] or 0) + 1
  if keepsObjectId[kind] and body then
    local id = body:match('"objectId"%s*:%s*"([^"]+)"')
    if id then acknowledged["last." .. kind] = id end
  end
end
response = function(status, headers, body)
  if pendingKind == nil then return end
  local us = math.max(now() - pendingStart, 1)
  startedAt = startedAt or pendingStart
  local window = 1
  if windowMicros > 0 then window = math.floor((pendingStart - startedAt) / windowMicros) + 1 end
  local which = window .. "." .. pendingKind
  add((window * 100 + pendingKind) * bucketsPerKind + math.floor(math.log(us) * bucketsPerE), 1)
  add("sum." .. which, us)
  if status == 503 then add("unavailable." .. which, 1)
  elseif status > 399 then add("failed." .. which, 1)
  elseif status < 300 then acknowledge(pendingKind, body) end
  pendingKind = nil
end
local threads = {}
local clientCount = 0
setup = function(thread)
  clientCount = clientCount + 1
  thread:set("client", clientCount)
  table.insert(threads, thread)
end
local function percentile(buckets, count, share)
  local sorted = {}
  for bucket, n in pairs(buckets) do table.insert(sorted, { bucket, n }) end
  table.sort(sorted, function(a, b) return a[1] < b[1] end)
  local seen = 0
  for _, bucket in ipairs(sorted) do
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
  -- Window 0: the whole run; kind 0: every answer, whatever its kind.
  local entries = {}
  local function into(window, kind)
    local key = window .. "." .. kind
    entries[key] = entries[key] or { window = window, kind = kind, buckets = {}, count = 0, sum = 0, unavailable = 0, failed = 0 }
    return entries[key]
  end
  local function each(window, kind, change)
    for _, entry in ipairs({ into(window, kind), into(window, 0), into(0, kind), into(0, 0) }) do change(entry) end
  end
  for key, value in pairs(merged) do
    if type(key) == "number" then
      local bucket = key % bucketsPerKind
      local which = math.floor(key / bucketsPerKind)
      each(math.floor(which / 100), which % 100, function(entry)
        entry.buckets[bucket] = (entry.buckets[bucket] or 0) + value
        entry.count = entry.count + value
      end)
    else
      local name, window, kind = key:match("^(%a+)%.(%d+)%.(%d+)$")
      if name then each(tonumber(window), tonumber(kind), function(entry) entry[name] = entry[name] + value end) end
    end
  end
  for _, entry in pairs(entries) do
    if entry.count > 0 and (entry.window == 0 or windowMicros > 0) then
      local prefix = entry.window > 0 and ("window " .. entry.window .. " ") or ""
      io.write(string.format("%skind %d %d %.1f %.1f %.1f %d %d\n", prefix, entry.kind, entry.count,
        percentile(entry.buckets, entry.count, 0.5), percentile(entry.buckets, entry.count, 0.99),
        entry.sum / entry.count, entry.unavailable, entry.failed))
    end
  end
  -- "client INDEX KIND ACKNOWLEDGED LAST_OBJECT_ID" ("-" when none was kept)
  for _, thread in ipairs(threads) do
    local acked = thread:get("acknowledged") or {}
    for key, count in pairs(acked) do
      if key:sub(1, 6) == "count." then
        local kind = key:sub(7)
        io.write(string.format("client %d %s %d %s\n", thread:get("client"), kind, count, acked["last." .. kind] or "-"))
      end
    end
  end
end
)lua";

// The clients' values, and fill(), which puts client `client`'s (set by setup()) in for
// each "{{name}}" of a text.
void writeClientValues(std::ofstream& script, const std::vector<std::map<std::string, std::string>>& clients)
{
    // The maps are written in order as a Lua array, so the number that setup() gives a thread,
    // counted from 1, selects its map. fill() returns the text unchanged when the thread has no
    // number or no map, and gsub leaves a placeholder whose name is not in the map as it stands.
    // The parentheses around gsub drop its second result, the replacement count, which would
    // otherwise become an extra argument to wrk.format.
    script << "local clientValues = {\n";
    for (const auto& values : clients) {
        script << "  {";
        // The space after the opening bracket matters: without it the bracket would join those of
        // the long string, and Lua would read a different token.
        for (const auto& [name, value] : values)
            script << " [ " << luaString(name) << " ] = " << luaString(value) << ",";
        script << " },\n";
    }
    script << "}\nlocal function fill(text)\n  local values = client and clientValues[client]\n"
              "  if values == nil then return text end\n  return (text:gsub(\"{{(%w+)}}\", values))\nend\n";
}

// Writes the definitions in the order the script needs them: the timing code, the client values
// with fill(), then init(), which calls fill(). init() formats the requests once per thread, so
// that request() only has to pick a finished string during the run.
void writeScript(const std::filesystem::path& file, const std::vector<WrkRequest>& requests, const WrkOptions& options)
{
    // The stream closes when this function returns, so the script is complete on disk before
    // runWrk starts wrk.
    std::ofstream script(file);
    // The window length goes after the script text because that text sets windowMicros to 0 first.
    // A window of 5 seconds is written as 5000000.
    if (options.latencies == Latencies::perKind)
        script << perKindScript << "windowMicros = " << options.window.count() * 1000000 << "\n";
    writeClientValues(script, options.clientValues);
    script << "local requests = {}\nlocal weights = {}\nlocal total = 0\ninit = function(args)\n";
    int kind = 0;
    for (const auto& request : requests) {
        // Counted before use, so the first request is kind 1, the same index that pick() returns
        // and that request() stores as pendingKind.
        ++kind;
        // A new table for each request keeps one request's headers out of the next.
        script << "  local headers = {}\n";
        for (const auto& [name, value] : request.headers)
            script << "  headers[ " << luaString(name) << " ] = fill(" << luaString(value) << ")\n";
        // An empty body is passed as nil instead of an empty string. The weights table holds
        // running totals: weights 3 and 1 become the limits 3 and 4, so a draw below 3 picks the
        // first request and one from 3 up to 4 the second.
        script << "  table.insert(requests, wrk.format(" << luaString(request.method) << ", fill(" << luaString(request.path)
               << "), headers, " << (request.body.empty() ? std::string("nil") : "fill(" + luaString(request.body) + ")")
               << "))\n"
               << "  total = total + " << request.weight << "\n  table.insert(weights, total)\n";
        // The keepsObjectId table exists only in the per-kind script, so without it this
        // assignment would index nil and init() would fail.
        if (request.keepsLastObjectId && options.latencies == Latencies::perKind)
            script << "  keepsObjectId[" << kind << "] = true\n";
    }
    // The processor time is mixed into the seed so that threads set up within the same second can
    // draw different sequences. With a single request pick() skips the draw.
    script << "  math.randomseed(os.time() + math.floor(os.clock() * 1000000))\nend\n"
              "local function pick()\n  if #requests == 1 then return 1 end\n"
              "  local pick = math.random() * total\n"
              "  for i, limit in ipairs(weights) do if pick < limit then return i end end\n"
              "  return #requests\nend\n";
    // The start time is taken last, after the pick, so that choosing a request is not counted as
    // latency. The plain variant keeps no state between request and answer and leaves the timing
    // to wrk.
    if (options.latencies == Latencies::perKind)
        script << "request = function()\n  local i = pick()\n  pendingKind = i\n  pendingStart = now()\n"
                  "  return requests[i]\nend\n";
    else
        script << "request = function()\n  return requests[pick()]\nend\n";
}

// Converts a figure of wrk's report, so 1.5 with unit ms gives 1500. The expressions in parse let
// through only the four units tested here.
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

// Returns what the command printed, or throws with that text when its exit status is not 0. The
// caller's command redirects standard error into the pipe, so wrk's own messages are part of the
// exception.
std::string runCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot start wrk");
    std::array<char, 4096> buffer{};
    // Reads until the end of the output before pclose, since a child with a full pipe would block.
    // A read of 0 bytes ends the loop.
    while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("wrk failed:\n" + output);
    return output;
}

// The per-kind script's lines, into result.kinds in the order of `requests` (a kind
// never answered stays at zero), and the windows' into result.windows.
void parseKinds(const std::string& report, const std::vector<WrkRequest>& requests, WrkResult& result)
{
    // The window prefix is optional, and its group stays unmatched on lines for the whole run. The
    // entire line has to match, so wrk's own lines and the client lines are skipped.
    static const std::regex line(R"((?:window (\d+) )?kind (\d+) (\d+) ([0-9.]+) ([0-9.]+) ([0-9.]+) (\d+) (\d+))");
    // Slot 0 stands for every answer and the requests follow in order, so a kind number from the
    // report is directly an index into this list.
    std::vector<WrkKindResult> empty{{.name = "all"}};
    for (const auto& request : requests)
        empty.push_back({.name = request.name.empty() ? request.method + " " + request.path : request.name});
    std::vector<WrkKindResult> whole = empty;
    std::vector<std::vector<WrkKindResult>> windows;
    bool found = false;
    std::istringstream lines(report);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (!std::regex_match(text, match, line))
            continue;
        auto index = std::stoul(match[2]);
        if (index >= empty.size())
            continue;
        // Chosen anew for each line, because resizing the windows below may move the lists that an
        // earlier pointer referred to.
        auto* kinds = &whole;
        if (match[1].matched) {
            auto window = std::stoul(match[1]);
            // The script prints its entries in no fixed order, so window 3 may come first; the
            // list then grows to three, and windows 1 and 2 hold zeros until their lines arrive.
            // Window numbers start at 1, hence the subtraction.
            if (windows.size() < window)
                windows.resize(window, empty);
            kinds = &windows[window - 1];
        }
        auto& kind = (*kinds)[index];
        kind.requests = std::stol(match[3]);
        // The percentiles are bucket middles, not measured values: 1000 us falls into bucket 345,
        // which is printed as about 1002.2 us. The mean comes from the exact sum.
        kind.p50 = std::stod(match[4]);
        kind.p99 = std::stod(match[5]);
        kind.mean = std::stod(match[6]);
        // Counts the 503 answers; otherFailed takes the other statuses above 399. Both are also
        // included in requests, which counts each timed answer.
        kind.unavailable = std::stol(match[7]);
        kind.otherFailed = std::stol(match[8]);
        found = true;
    }
    // Without the per-kind script no line matches, and the result keeps its initial values; runWrk
    // relies on this to notice a script that timed nothing.
    if (!found)
        return;
    result.answered = whole.front();
    result.kinds.assign(whole.begin() + 1, whole.end());
    for (const auto& window : windows)
        result.windows.push_back({window.front(), std::vector<WrkKindResult>(window.begin() + 1, window.end())});
}

// The per-client lines, into result.clients (client and kind indexes count from 1).
void parseClients(const std::string& report, std::size_t clients, std::size_t kinds, WrkResult& result)
{
    // The count is that of the client value maps, so a run without them gets no client results,
    // even though the per-kind script prints client lines.
    if (clients == 0)
        return;
    // Filled in advance because the script prints a line only for kinds that a client had
    // acknowledged; the others keep 0 and an empty id.
    result.clients.assign(clients, WrkClientResult{std::vector<long>(kinds, 0), std::vector<std::string>(kinds)});
    static const std::regex line(R"(client (\d+) (\d+) (\d+) (\S+))");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), line); it != std::sregex_iterator(); ++it) {
        auto client = std::stoul((*it)[1]);
        auto kind = std::stoul((*it)[2]);
        if (client < 1 || client > clients || kind < 1 || kind > kinds)
            continue;
        result.clients[client - 1].acknowledged[kind - 1] = std::stol((*it)[3]);
        // A dash means that no object id was kept, and the id stays empty.
        if ((*it)[4] != "-")
            result.clients[client - 1].lastObjectId[kind - 1] = (*it)[4];
    }
}

// Picks each figure out of the report by a search of its own, so a line that is absent leaves its
// field at the initial value.
WrkResult parse(const std::string& report, const std::vector<WrkRequest>& requests, std::size_t clients)
{
    WrkResult result;
    std::smatch match;
    // Needs a number after the word, so the heading of the latency distribution does not match;
    // the first figure on the line is the average.
    if (std::regex_search(report, match, std::regex(R"(Latency\s+([0-9.]+)(us|ms|s|m)\b)")))
        result.mean = microseconds(match[1], match[2]);
    // Accepts 50% as well as 50.000%. A line giving 99% as 2.10ms sets p99 to 2100, and other
    // percentiles are passed over.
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
    // wrk prints this line only when there were such errors. Timeouts are kept apart from the
    // connect, read and write errors, which are added up.
    if (std::regex_search(report, match,
            std::regex(R"(Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+))"))) {
        result.socketErrors = std::stol(match[1]) + std::stol(match[2]) + std::stol(match[3]);
        result.timeouts = std::stol(match[4]);
    }
    parseKinds(report, requests, result);
    parseClients(report, clients, requests.size(), result);
    return result;
}

}

// With per-kind latencies 64 clients mean 64 threads, otherwise at most 8. Throws when the client
// values do not fit the options, when wrk fails, or when the script recorded no answer although
// wrk counted requests.
WrkResult runWrk(const std::string& baseUrl, const std::vector<WrkRequest>& requests, const WrkOptions& options)
{
    // Has to stay in scope until runCommand returns, because wrk reads the script from this
    // folder.
    testsupport::TemporaryFolder folder;
    auto script = folder.path() / "requests.lua";
    // Only the per-kind script numbers its threads, and only there does one thread equal one
    // client. Three maps for four clients would leave the fourth sending unfilled placeholders, so
    // the sizes must agree.
    if (!options.clientValues.empty()
        && (options.latencies != Latencies::perKind || options.clientValues.size() != std::size_t(options.clients)))
        throw std::invalid_argument("runWrk: client values need Latencies::perKind and one map per client");
    writeScript(script, requests, options);
    // Per kind, each connection has a thread of its own (see the script).
    int threads = options.latencies == Latencies::perKind ? options.clients : std::min(options.clients, 8);
    // exec: wrk is this process's own child, which a caller may stop early (SIGINT: wrk
    // then reports what it ran).
    std::string command = "exec wrk --latency -t" + std::to_string(threads) + " -c" + std::to_string(options.clients)
        + " -d" + std::to_string(options.duration.count()) + "s --timeout " + std::to_string(options.timeout.count())
        + "s -s " + script.string() + " " + baseUrl + " 2>&1";
    auto report = runCommand(command);
    // wrk runs its default request when the script fails: no figure of it would be ours.
    auto result = parse(report, requests, options.clientValues.size());
    // The two counts have different sources: answered comes from the script's lines, requests from
    // wrk's own summary. A run in which wrk completed no request passes this check.
    if (options.latencies == Latencies::perKind && result.answered.requests == 0 && result.requests > 0)
        throw std::runtime_error("wrk's script timed nothing:\n" + report);
    return result;
}

void printWrkRow(const std::string& name, int clients, const WrkResult& result)
{
    // The line is left open so that the failure counts can follow on the same row; they appear
    // only when one of them is not zero.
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
    // The share is taken of all answers, so 250 of 1000 prints as 25.0% of 1000. With no answers
    // it prints 0.0 instead of dividing by zero.
    auto row = [&](const WrkKindResult& kind, const std::string& name) {
        std::printf("  %-40s c=%-3d p50 %9.1f us  p99 %9.1f us  mean %9.1f us  %6.1f%% of %ld", name.c_str(), clients,
            kind.p50, kind.p99, kind.mean, result.answered.requests ? 100.0 * kind.requests / result.answered.requests : 0.0,
            result.answered.requests);
        if (kind.unavailable || kind.otherFailed)
            std::printf("  (%ld answered 503, %ld other failures)", kind.unavailable, kind.otherFailed);
        std::printf("\n");
    };
    // The total comes first, and the kinds are indented beneath it; the indent is part of the
    // padded name, so the columns stay aligned for names that fit in 40 characters.
    row(result.answered, "every answer");
    for (const auto& kind : result.kinds)
        row(kind, "  " + kind.name);
}

}
