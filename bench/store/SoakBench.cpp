// soak_bench: the store under the app's mix for an hour, on SQLite and on PostgreSQL.
//
// 100 clients (wrk, one connection each; each client a person of the store with a session
// of their own) send the app's mix: 80% its Event queries (the search form's query 40%,
// the created list 20%, an event by objectId as the joined list asks for it 20%), 15% new
// events, 5% log-ins. The store is filled first as the product fills it: events through
// the service's write path (EventData.h), the people by sign-up, moved into PostgreSQL by
// `zelvio-store migrate`. After a first minute of load and a kill -9, the run goes in
// windows (5 minutes); per window it prints requests/s, p50 and p99 per kind, the
// service's RSS, the write-ahead log's size (SQLite) or each table's and its indexes'
// sizes with their dead rows and the connections idle inside a transaction (PostgreSQL),
// and the database's size. At the end, another kill -9, and the same mix for a window on
// a store loaded to the final size (the same people with as many events each), which
// shows what the data's own growth explains. Then the targets, as ratios within the run:
//   - the log never above its limit for more than a second (sampled every second);
//   - the last window's throughput and p99 within 1.2x of the first's, and of the
//     final-size store's;
//   - the last window's RSS within 1.1x of the first's;
//   - the restart after the run ready in at most 2x the time of the one after a minute,
//     and no acknowledged event lost by either kill;
//   - the database within 1.1x of the final-size store's (grown by the records alone).
//
//   soak_bench [--minutes 60] [--window 5] [--engines sqlite,postgresql] [--events 100000]
//              [--clients 100] [--service PATH] [--wal-limit MIB] [--cores N]
//
// --service soaks another zelvio-store (an older build, for the figures before a change);
// --wal-limit is passed to the service only when given (64 MiB is its default); --cores
// pins the service to the first N cores (PostgreSQL and wrk run anywhere). The load stops
// early when the disk has less than 10 GiB left (a log that grows without bound).

#include "store/EventData.h"
#include "store/LoadRunner.h"
#include "store/PostgresFigures.h"
#include "store/ProcessCpu.h"
#include "store/SoakStore.h"
#include "store/WrkLoad.h"

#include "store/common/AccessRights.h"
#include "store/common/QueryDescription.h"
#include "store/common/ValueCodec.h"
#include "store/server/sqlite/WalSettings.h"
#include "support/HttpClient.h"
#include "support/PostgresServer.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

#include <csignal>

using namespace store;
using namespace std::chrono_literals;
using storebench::SoakSettings;
using storebench::SoakStore;
using storebench::WrkRequest;
using storebench::WrkResult;

namespace {

constexpr std::size_t createKind = 3; // in appMix()'s order
constexpr long long diskReserve = 10LL << 30;

double mebibytes(long long bytes)
{
    return static_cast<double>(bytes) / (1 << 20);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The mix, with each client's values in "{{...}}". New events go to a category and town
// that the searches do not ask for, so that the search answers stay the same while the
// store grows (the created lists do grow, as each person's own list does).
std::vector<WrkRequest> appMix(const FileReference& photo)
{
    std::map<std::string, std::string> keys = {{"X-Zelvio-Application-Id", testsupport::StoreServer::applicationId},
        {"X-Zelvio-Client-Key", testsupport::StoreServer::clientKey}, {"Content-Type", "application/json"}};
    auto session = keys;
    session["X-Zelvio-Session"] = "{{session}}";
    auto query = [](std::vector<Constraint> where, std::vector<std::string> order) {
        return queryToJson({"Event", std::move(where), std::move(order), std::nullopt, 0}).dump();
    };
    Date from(std::chrono::milliseconds(storebench::searchFromDate));
    WrkRequest search{"POST", "/classes/Event/query", session,
        query({{"category", ConstraintOp::equals, std::string("{{category}}")},
                  {"location", ConstraintOp::containsText, std::string("{{town}}")},
                  {"date", ConstraintOp::atLeast, from}},
            {"date"}),
        40, "search form's query"};
    WrkRequest created{"POST", "/classes/Event/query", session,
        query({{"userId", ConstraintOp::equals, std::string("{{userId}}")}}, {"date"}), 20, "created list"};
    WrkRequest joined{"POST", "/classes/Event/query", session,
        query({{"objectId", ConstraintOp::equals, std::string("{{eventId}}")}}, {}), 20, "an event by objectId"};
    AccessRights rights;
    rights.publicRead = true;
    rights.grant("{{userId}}", Access::readWrite);
    WrkRequest create{"POST", "/classes/Event", session,
        nlohmann::json{{"fields", fieldsToJson(storebench::newEventFields("{{userId}}", photo))},
            {"ACL", accessRightsToJson(rights)}}.dump(),
        15, "new event"};
    create.keepsLastObjectId = true;
    WrkRequest login{"POST", "/login", keys,
        nlohmann::json{{"username", "{{username}}"}, {"password", storebench::soakPassword}}.dump(), 5, "log-in"};
    return {search, created, joined, create, login};
}

// What is sampled every second while load runs.
struct Samples {
    long long logMaxBytes = 0;
    int secondsAboveLimit = 0;
    int longestAboveLimit = 0;
    double residentSum = 0;
    long long residentMax = 0;
    int residentCount = 0;
    int idleInTransactionMax = 0;
    double idleInTransactionLongest = 0;

    double residentMean() const { return residentCount ? residentSum / residentCount : 0; }
};

long long fileBytes(const std::filesystem::path& file)
{
    std::error_code error;
    auto bytes = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<long long>(bytes);
}

// What a window leaves the store with: its database's size and, on PostgreSQL, its tables.
struct StoreSizes {
    long long databaseBytes = 0;
    std::vector<storebench::PostgresFigures::Table> tables;
};

StoreSizes sizesOf(SoakStore& store)
{
    if (!store.isPostgres())
        return {store.databaseBytes(), {}};
    storebench::PostgresFigures figures(store.postgresUrl());
    return {figures.databaseBytes(), figures.tables()};
}

// What the load did in one window of a run, and what the store was at its end.
struct Window {
    storebench::WrkWindow load;
    Samples samples;
    StoreSizes sizes;
    std::vector<std::string> serviceLines; // the checkpointer's, in this window
    double seconds = 0;                    // of load: less than a window's where it was stopped
};

struct Phase {
    WrkResult load;
    Samples samples;
    std::vector<Window> windows;
    double loadedSeconds = 0; // until the kill, or the whole run
    double readySeconds = 0;  // with a kill: how long the restart took to answer
    bool diskNearlyFull = false; // the load was stopped early for it
};

// Said by the sampler when the disk is nearly full, to the thread that would kill the service.
struct DiskSignal {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> nearlyFull{false};
};

// Every second until `running` turns false: the service `pid`'s memory and the store's
// log or its connections' transactions, into `phase.samples` and the window's; at the end
// of each `window` (when set), the store's sizes. When the disk is nearly full: the window
// ends there, the load stops (SIGINT to wrk), and `disk` says so.
void sampleEverySecond(const std::atomic<bool>& running, SoakStore& store, pid_t pid, long long logLimit,
    std::chrono::seconds window, Phase& phase, DiskSignal& disk)
{
    std::optional<storebench::PostgresFigures> figures;
    if (store.isPostgres())
        figures.emplace(store.postgresUrl());
    int aboveLimit = 0;
    auto start = std::chrono::steady_clock::now();
    auto sample = [&](Samples& samples, long long resident, long long log, const storebench::PostgresFigures::IdleInTransaction& idle) {
        if (resident > 0) {
            samples.residentSum += static_cast<double>(resident);
            samples.residentMax = std::max(samples.residentMax, resident);
            ++samples.residentCount;
        }
        samples.idleInTransactionMax = std::max(samples.idleInTransactionMax, idle.connections);
        samples.idleInTransactionLongest = std::max(samples.idleInTransactionLongest, idle.longestSeconds);
        samples.logMaxBytes = std::max(samples.logMaxBytes, log);
        samples.secondsAboveLimit += log > logLimit ? 1 : 0;
        samples.longestAboveLimit = std::max(samples.longestAboveLimit, aboveLimit);
    };
    auto endWindow = [&](double seconds) {
        phase.windows.push_back({{}, std::exchange(phase.samples, Samples{}), sizesOf(store), store.newCheckpointLines(),
            seconds});
        std::printf("  %s: window %zu ended\n", store.isPostgres() ? "postgresql" : "sqlite", phase.windows.size());
    };
    for (auto next = start; running; std::this_thread::sleep_until(next)) {
        next += 1s;
        if (disk.nearlyFull) {
            // Again until it ends: a wrk that has only just started ignores the signal.
            if (auto wrk = storebench::childNamed("wrk"); wrk > 0)
                ::kill(wrk, SIGINT);
            continue;
        }
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double windowEnds = static_cast<double>(window.count()) * static_cast<double>(phase.windows.size() + 1);
        if (window.count() > 0 && elapsed >= windowEnds)
            endWindow(static_cast<double>(window.count()));
        if (store.diskAvailable() < diskReserve) {
            // What is left of the window, unless it is too short to say anything.
            double part = elapsed - windowEnds + static_cast<double>(window.count());
            if (window.count() > 0 && part >= 10)
                endWindow(part);
            if (auto wrk = storebench::childNamed("wrk"); wrk > 0)
                ::kill(wrk, SIGINT);
            std::lock_guard lock(disk.mutex);
            disk.nearlyFull = true;
            disk.changed.notify_all();
        }
        auto log = figures ? 0 : fileBytes(store.logFile());
        aboveLimit = log > logLimit ? aboveLimit + 1 : 0;
        sample(phase.samples, storebench::residentBytes(pid), log,
            figures ? figures->idleInTransaction() : storebench::PostgresFigures::IdleInTransaction{});
    }
}

// The soak of one engine: runs of load, each sampled, and what every client had
// acknowledged so far.
class Soak {
public:
    Soak(const SoakSettings& settings, SoakStore& store)
        : m_settings(settings)
        , m_store(store)
        , m_mix(appMix(store.photo()))
        , m_acknowledged(store.clients().size(), 0)
        , m_lastCreated(store.clients().size())
    {
    }

    // `length` of load, timed in windows when `window` is set; with `killAt`, a kill -9 of
    // the service then (the load goes on against nothing), and a restart.
    Phase run(std::chrono::seconds length, std::optional<std::chrono::seconds> killAt = std::nullopt,
        std::chrono::seconds window = {});
    // The acknowledged new events missing from the store, and the clients whose last one is.
    std::pair<long, int> lost();
    const std::vector<long>& acknowledged() const { return m_acknowledged; }
    long long logLimit() const
    {
        return m_settings.walLimitMebibytes ? static_cast<long long>(*m_settings.walLimitMebibytes) << 20
                                            : static_cast<long long>(server::WalSettings::defaultLimitBytes);
    }

private:
    long countCreated(testsupport::HttpClient& http, const std::string& userId);

    const SoakSettings& m_settings;
    SoakStore& m_store;
    std::vector<WrkRequest> m_mix;
    std::vector<long> m_acknowledged;
    std::vector<std::string> m_lastCreated;
};

Phase Soak::run(std::chrono::seconds length, std::optional<std::chrono::seconds> killAt, std::chrono::seconds window)
{
    Phase phase;
    std::atomic<bool> running{true};
    DiskSignal disk;
    std::thread sampler([&, pid = m_store.service().pid()] {
        sampleEverySecond(running, m_store, pid, logLimit(), window, phase, disk);
    });
    std::vector<std::map<std::string, std::string>> values;
    for (const auto& client : m_store.clients())
        values.push_back(client.values());
    storebench::WrkOptions options{static_cast<int>(values.size()), length, 10s, storebench::Latencies::perKind, values,
        window};
    auto start = std::chrono::steady_clock::now();
    std::thread load([&] { phase.load = storebench::runWrk(m_store.service().baseUrl(), m_mix, options); });
    if (killAt) {
        // Early, while the log is as the load left it, if the disk stops the load.
        std::unique_lock lock(disk.mutex);
        disk.changed.wait_for(lock, *killAt, [&] { return disk.nearlyFull.load(); });
        m_store.service().kill();
    }
    phase.loadedSeconds = secondsSince(start);
    load.join();
    running = false;
    sampler.join();
    phase.diskNearlyFull = disk.nearlyFull;
    phase.windows.resize(std::min(phase.windows.size(), phase.load.windows.size()));
    for (std::size_t i = 0; i < phase.windows.size(); ++i)
        phase.windows[i].load = phase.load.windows[i];
    for (std::size_t i = 0; i < phase.load.clients.size(); ++i) {
        m_acknowledged[i] += phase.load.clients[i].acknowledged[createKind];
        if (!phase.load.clients[i].lastObjectId[createKind].empty())
            m_lastCreated[i] = phase.load.clients[i].lastObjectId[createKind];
    }
    if (killAt)
        phase.readySeconds = m_store.restart();
    return phase;
}

long Soak::countCreated(testsupport::HttpClient& http, const std::string& userId)
{
    long count = 0;
    for (int skip = 0;; skip += 1000) {
        auto page = http.post("/classes/Event/query",
            nlohmann::json{{"where", {{{"key", "userId"}, {"op", "equals"}, {"value", userId}}}}, {"limit", 1000},
                {"skip", skip}}.dump());
        auto found = static_cast<long>(page.json()["results"].size());
        count += found;
        if (found < 1000)
            return count;
    }
}

std::pair<long, int> Soak::lost()
{
    testsupport::HttpClient http(m_store.service().baseUrl());
    m_store.service().authorize(http);
    http.setHeader("X-Zelvio-Session", m_store.clients().front().session);
    long missing = 0;
    int lastMissing = 0;
    for (std::size_t i = 0; i < m_store.clients().size(); ++i) {
        missing += std::max(0L, m_acknowledged[i] - countCreated(http, m_store.clients()[i].userId));
        if (m_lastCreated[i].empty())
            continue;
        auto last = http.post("/classes/Event/query",
            nlohmann::json{{"where", {{{"key", "objectId"}, {"op", "equals"}, {"value", m_lastCreated[i]}}}}}.dump());
        if (last.json()["results"].empty())
            ++lastMissing;
    }
    return {missing, lastMissing};
}

long served(const storebench::WrkKindResult& kind)
{
    return kind.requests - kind.unavailable - kind.otherFailed;
}

void printAnswers(int clients, double seconds, const storebench::WrkKindResult& answered,
    const std::vector<storebench::WrkKindResult>& kinds)
{
    std::printf("  %.0f answers/s (%.0f served); %ld answered 503, %ld other failures\n", answered.requests / seconds,
        served(answered) / seconds, answered.unavailable, answered.otherFailed);
    WrkResult result;
    result.answered = answered;
    result.kinds = kinds;
    storebench::printKindRows(clients, result);
}

void printTables(const std::vector<storebench::PostgresFigures::Table>& tables)
{
    for (std::size_t i = 0; i < std::min<std::size_t>(tables.size(), 7); ++i) {
        const auto& table = tables[i];
        std::printf("    %-26s table %8.1f MiB  indexes %8.1f MiB  rows %9lld  dead %7lld  autovacuums %lld\n",
            table.name.c_str(), mebibytes(table.heapBytes), mebibytes(table.indexBytes), table.liveRows, table.deadRows,
            table.autovacuums);
    }
}

void printWindow(std::size_t index, const SoakSettings& settings, const Window& window, long long previousBytes,
    bool postgresql, long long logLimit)
{
    const auto& samples = window.samples;
    std::printf("\n window %zu, minutes %d to %d:\n", index + 1, 1 + static_cast<int>(index) * settings.windowMinutes,
        1 + static_cast<int>(index + 1) * settings.windowMinutes);
    printAnswers(settings.clients, window.seconds, window.load.answered, window.load.kinds);
    std::printf("  service RSS: mean %.1f MiB, at most %.1f MiB\n",
        mebibytes(static_cast<long long>(samples.residentMean())), mebibytes(samples.residentMax));
    long created = served(window.load.kinds[createKind]);
    long long growth = window.sizes.databaseBytes - previousBytes;
    std::printf("  database: %.1f MiB, %+.1f MiB for %ld new events (%.0f bytes each)\n",
        mebibytes(window.sizes.databaseBytes), mebibytes(growth), created,
        created ? static_cast<double>(growth) / created : 0.0);
    if (postgresql) {
        printTables(window.sizes.tables);
        std::printf("  connections of the service idle inside a transaction: at most %d at once, the longest for %.3f s\n",
            samples.idleInTransactionMax, samples.idleInTransactionLongest);
        return;
    }
    std::printf("  write-ahead log: at most %.1f MiB (limit %.0f MiB), above it for %d s (at most %d s in a row)\n",
        mebibytes(samples.logMaxBytes), mebibytes(logLimit), samples.secondsAboveLimit, samples.longestAboveLimit);
    for (const auto& line : window.serviceLines)
        std::printf("    service: %s\n", line.c_str());
}

void printKill(const char* when, const Phase& phase, std::pair<long, int> lost)
{
    std::printf("  kill -9 %s: ready again in %.2f s; acknowledged new events missing: %ld (clients whose last one is: %d)\n",
        when, phase.readySeconds, lost.first, lost.second);
}

// The ratios of the targets, from the first and last windows and the final-size store.
struct Outcome {
    std::vector<Window> windows;
    Phase firstKill;
    std::pair<long, int> lostFirst;
    std::pair<long, int> lostLast;
    double lastReadySeconds = 0;
    Phase finalSize;
    double finalSizeSeconds = 0;
    double sizeRatio = 0;
};

void printTargets(const Outcome& outcome, bool sqlite, long long logLimit)
{
    const auto& first = outcome.windows.front();
    const auto& last = outcome.windows.back();
    std::printf("\n targets:\n");
    using storebench::printRatio;
    if (sqlite) {
        int longest = 0;
        long long largest = 0;
        for (const auto& window : outcome.windows) {
            longest = std::max(longest, window.samples.longestAboveLimit);
            largest = std::max(largest, window.samples.logMaxBytes);
        }
        printRatio("write-ahead log at most / its limit", static_cast<double>(largest) / logLimit, "<= 1",
            largest <= logLimit);
        printRatio("  longest time above the limit, s (sampled each second)", longest, "<= 1", longest <= 1);
    }
    auto rate = [](const Window& window) { return served(window.load.answered) / window.seconds; };
    double throughput = rate(last) / rate(first);
    printRatio("requests served/s, last window / first", throughput, ">= 0.83", throughput >= 1 / 1.2);
    double p99 = last.load.answered.p99 / first.load.answered.p99;
    printRatio("p99, last window / first", p99, "<= 1.2", p99 <= 1.2);
    double finalRate = served(outcome.finalSize.load.answered) / outcome.finalSizeSeconds;
    double againstFinal = rate(last) / finalRate;
    printRatio("requests served/s, last window / the final-size store's", againstFinal, ">= 0.83", againstFinal >= 1 / 1.2);
    double p99Final = last.load.answered.p99 / outcome.finalSize.load.answered.p99;
    printRatio("p99, last window / the final-size store's", p99Final, "<= 1.2", p99Final <= 1.2);
    for (std::size_t kind = 0; kind < last.load.kinds.size(); ++kind) {
        const auto& name = last.load.kinds[kind].name;
        double lastP99 = last.load.kinds[kind].p99;
        printRatio("  " + name + ": p99 last / first", lastP99 / std::max(1.0, first.load.kinds[kind].p99),
            "informational", true);
        printRatio("  " + name + ": p99 last / final-size store's",
            lastP99 / std::max(1.0, outcome.finalSize.load.kinds[kind].p99), "informational", true);
    }
    double resident = last.samples.residentMean() / first.samples.residentMean();
    printRatio("RSS, last window / first (means)", resident, "<= 1.1", resident <= 1.1);
    double ready = outcome.lastReadySeconds / outcome.firstKill.readySeconds;
    printRatio("restart ready, after the run / after a minute", ready, "<= 2", ready <= 2);
    long lost = outcome.lostFirst.first + outcome.lostLast.first + outcome.lostFirst.second + outcome.lostLast.second;
    printRatio("acknowledged new events lost", static_cast<double>(lost), "0", lost == 0);
    printRatio("database size / the final-size store's", outcome.sizeRatio, "<= 1.1", outcome.sizeRatio <= 1.1);
}

void soakEngine(const SoakSettings& settings, const std::string& engine)
{
    std::printf("\n== %s: %d clients, %d minutes in windows of %d, %d events first%s ==\n", engine.c_str(),
        settings.clients, settings.minutes, settings.windowMinutes, settings.events,
        settings.service.empty() ? "" : (", service " + settings.service).c_str());
    SoakStore store(settings, engine);
    Soak soak(settings, store);
    Outcome outcome;
    outcome.firstKill = soak.run(60s, 57s);
    outcome.lostFirst = soak.lost();
    printKill("after a minute", outcome.firstKill, outcome.lostFirst);
    (void)store.newCheckpointLines();
    auto beforeBytes = store.databaseBytes();
    std::chrono::seconds window(60 * settings.windowMinutes);
    std::chrono::seconds length(60 * settings.minutes);
    // One run of wrk for every window, so that the load never pauses; the kill at its end.
    auto soaked = soak.run(length + 5s, length, window);
    outcome.lastReadySeconds = soaked.readySeconds;
    outcome.windows = std::move(soaked.windows);
    if (soaked.diskNearlyFull)
        std::printf("\n the disk had less than 10 GiB left: the load was stopped early, %zu windows in\n",
            outcome.windows.size());
    auto previousBytes = beforeBytes;
    for (std::size_t i = 0; i < outcome.windows.size(); ++i) {
        printWindow(i, settings, outcome.windows[i], previousBytes, store.isPostgres(), soak.logLimit());
        previousBytes = outcome.windows[i].sizes.databaseBytes;
    }
    outcome.lostLast = soak.lost();
    printKill("at the end", soaked, outcome.lostLast);
    if (outcome.windows.empty())
        return;
    auto databaseBytes = store.databaseBytes();

    std::printf("\n the same mix for a window on a store loaded to the final size (the same %d events, and as many"
                " new events per person as the soak acknowledged):\n",
        settings.events);
    SoakStore finalStore(settings, engine, soak.acknowledged());
    // Its size before the mix adds to it.
    auto finalSizes = sizesOf(finalStore);
    std::printf("  database: %.1f MiB; the soaked one %.1f MiB\n", mebibytes(finalSizes.databaseBytes),
        mebibytes(databaseBytes));
    printTables(finalSizes.tables);
    Soak finalSoak(settings, finalStore);
    outcome.finalSize = finalSoak.run(window);
    outcome.finalSizeSeconds = static_cast<double>(window.count());
    printAnswers(settings.clients, outcome.finalSizeSeconds, outcome.finalSize.load.answered,
        outcome.finalSize.load.kinds);
    outcome.sizeRatio = static_cast<double>(databaseBytes) / static_cast<double>(finalSizes.databaseBytes);
    printTargets(outcome, !store.isPostgres(), soak.logLimit());
}

}

int main(int argc, char** argv)
{
    SoakSettings settings;
    CLI::App app{"soak_bench: the store under the app's mix for an hour, on SQLite and on PostgreSQL"};
    app.add_option("--minutes", settings.minutes, "minutes of load after the first one")->capture_default_str();
    app.add_option("--window", settings.windowMinutes, "minutes a window lasts")->capture_default_str();
    app.add_option("--engines", settings.engines, "sqlite, postgresql or both")->delimiter(',');
    app.add_option("--events", settings.events, "events loaded first")->capture_default_str();
    app.add_option("--clients", settings.clients, "wrk connections, each a person of the store")->capture_default_str();
    app.add_option("--service", settings.service, "another zelvio-store binary to soak");
    app.add_option("--wal-limit", settings.walLimitMebibytes, "passed to the service (MiB)");
    app.add_option("--cores", settings.cores, "pin the service to the first N cores (0: all)")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("soak_bench on %d cores, machine load %s\n", storebench::usableCores(), storebench::machineLoad().c_str());
    try {
        for (const auto& engine : settings.engines)
            soakEngine(settings, engine);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soak_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
