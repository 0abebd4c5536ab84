// store_bench: the app's own queries through the service, with the session header, driven
// by wrk at 1, 16 and 64 clients, against the same answer from a hand-indexed plain table
// in SQLite plus the same bytes from nginx with as many workers as the service has
// threads; 16 clients logging in against the bare Argon2id on half the cores, and a lookup
// while they do; 100 lookups at once through the client library;
// creates at 1 and 16 clients; the app's mix at 200 clients; and the two queries on stores
// of 10k, 100k and 1M events, each loaded on its own.
//
//   store_bench [events] [seconds of the mix] [sections]
//   (default 100000 events, 60 s, all sections; sections is a comma list of queries,
//   logins, burst, creates, mix, growth)

#include "store/ClientBurst.h"
#include "store/EventData.h"
#include "store/LoadRunner.h"
#include "store/NginxServer.h"
#include "store/ProcessCpu.h"
#include "store/WrkLoad.h"

#include "net/CurlHandles.h"
#include "store/server/http/HttpServer.h"
#include "store/common/QueryDescription.h"
#include "store/common/ValueCodec.h"
#include "support/HttpClient.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include <unistd.h>

using namespace store;
using namespace std::chrono_literals;

namespace {

constexpr int serviceThreads = 4; // the fixture starts the service with --threads 4
// The threads that work on a read at once: the I/O threads and the read pool's workers.
// nginx's workers each do both, so the same-bytes baseline gets as many.
const int readingThreads = serviceThreads + static_cast<int>(store::server::HttpServerSettings{}.requestWorkers);
const int clientCounts[] = {1, 16, 64};
const std::string someCategory = "Music";
const std::string someTown = "Girona";

// The date bound is the same constant that main passes to PlainEventReader::search. The two must
// change together, or the service and the plain table would be timed on different work.
QueryDescription searchQuery()
{
    return {"Event", {{"category", ConstraintOp::equals, someCategory},
                         {"location", ConstraintOp::containsText, someTown},
                         {"date", ConstraintOp::atLeast, Date(std::chrono::milliseconds(storebench::searchFromDate))}},
        {"date"}, std::nullopt, 0};
}

// Both fields are compared for equality and no sort key is given, unlike the search query, which
// looks for the town inside the location and sorts by date.
QueryDescription categoryAndTownQuery()
{
    return {"Event", {{"category", ConstraintOp::equals, someCategory}, {"location", ConstraintOp::equals, someTown}},
        {}, std::nullopt, 0};
}

// This asks for one event through the query path, as a constraint on objectId. The lookup that wrk
// sends is a GET on the event's own path instead, so the two timings are not of the same request.
QueryDescription byObjectId(const std::string& id)
{
    return {"Event", {{"objectId", ConstraintOp::equals, id}}, {}, std::nullopt, 0};
}

std::string body(const QueryDescription& query)
{
    return queryToJson(query).dump();
}

// These headers carry no session. The log-in request uses them as they are, while main copies them
// and adds the session token for the other wrk requests.
std::map<std::string, std::string> keyHeaders()
{
    return {{"X-Zelvio-Application-Id", testsupport::StoreServer::applicationId},
        {"X-Zelvio-Client-Key", testsupport::StoreServer::clientKey}, {"Content-Type", "application/json"}};
}

// 100 queries by objectId at once on a bare libcurl multi handle (no client library, no
// run loop), whose connections stay open between rounds (the first round opens them and
// is not counted): how much of the client library's time is its own. Returns the time
// until the last answer of each counted round.
std::vector<double> bareCurlAtOnce(const std::string& baseUrl, const std::vector<std::string>& ids, int rounds)
{
    net::CurlMulti multiHandle(curl_multi_init());
    CURLM* multi = multiHandle.get();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(ids.size()));
    net::CurlList headerList;
    (void)net::appendLine(headerList, (std::string("X-Zelvio-Application-Id: ") + testsupport::StoreServer::applicationId).c_str());
    (void)net::appendLine(headerList, (std::string("X-Zelvio-Client-Key: ") + testsupport::StoreServer::clientKey).c_str());
    (void)net::appendLine(headerList, "Content-Type: application/json");
    curl_slist* headers = headerList.get();
    std::string url = baseUrl + "/classes/Event/query";
    auto write = +[](char* data, std::size_t size, std::size_t count, void* target) {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
    };
    std::vector<std::string> bodies;
    for (const auto& id : ids)
        bodies.push_back(body(byObjectId(id)));
    std::vector<net::CurlEasy> owners;
    std::vector<CURL*> handles;
    for (std::size_t i = 0; i < ids.size(); ++i)
        handles.push_back(owners.emplace_back(curl_easy_init()).get());
    std::vector<double> totals;
    for (int round = 0; round <= rounds; ++round) {
        std::vector<std::string> answers(ids.size());
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            curl_easy_setopt(handles[i], CURLOPT_URL, url.c_str());
            curl_easy_setopt(handles[i], CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(handles[i], CURLOPT_POSTFIELDS, bodies[i].c_str());
            curl_easy_setopt(handles[i], CURLOPT_WRITEFUNCTION, write);
            curl_easy_setopt(handles[i], CURLOPT_WRITEDATA, &answers[i]);
            curl_multi_add_handle(multi, handles[i]);
        }
        int running = 1;
        while (running) {
            curl_multi_perform(multi, &running);
            if (running)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        double elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        for (auto* handle : handles)
            curl_multi_remove_handle(multi, handle);
        for (const auto& answer : answers)
            if (answer.find("\"objectId\"") == std::string::npos)
                std::fprintf(stderr, "a query by objectId found nothing: %s\n", answer.c_str());
        if (round > 0)
            totals.push_back(elapsed);
    }
    return totals;
}

// The vector is taken by value, so the caller's order is untouched. It must hold at least one
// value. For 25 values the result is the one at index 12, the true middle; for an even count it is
// the upper of the two middle ones, such as index 2 of 4.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The app's burst (the joined list's events) through the client library, against one
// query through it; with the CPU the service and this process spend on it, because a
// burst cannot end before the service has done the work of all 100 on its threads.
void burstSection(const testsupport::StoreServer& service, const std::vector<std::string>& ids)
{
    // The folder is declared before the client that stores its data there, so it is removed only
    // after the client is gone.
    testsupport::TemporaryFolder clientData;
    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = testsupport::StoreServer::applicationId;
    configuration.clientKey = testsupport::StoreServer::clientKey;
    configuration.serverUrl = service.baseUrl() + "/";
    configuration.dataFolder = clientData.path();
    storebench::ClientBurst client(configuration, ids);
    // The service is found among this process's children by its command name, so it must already
    // be running. Without a match the pid is -1 and the service's CPU figures cannot be read.
    storebench::ProcessCpu serviceCpu(storebench::childNamed("zelvio-store"));
    storebench::ProcessCpu ownCpu(::getpid());

    constexpr int oneCount = 2000;
    // The CPU counters only grow, so each cost is a difference of two readings divided by the work
    // in between, here 2000 single queries.
    auto serviceBefore = serviceCpu.microseconds();
    auto ownBefore = ownCpu.microseconds();
    auto one = client.one(oneCount);
    double serviceOne = (serviceCpu.microseconds() - serviceBefore) / oneCount;
    double ownOne = (ownCpu.microseconds() - ownBefore) / oneCount;

    constexpr int rounds = 25;
    // New starting values keep the single queries above out of the cost of the bursts.
    serviceBefore = serviceCpu.microseconds();
    ownBefore = ownCpu.microseconds();
    auto mainBefore = ownCpu.mainThreadMicroseconds();
    auto totals = client.allAtOnce(rounds);
    // allAtOnce runs one uncounted warm-up round too.
    double serviceBurst = (serviceCpu.microseconds() - serviceBefore) / (rounds + 1);
    double ownBurst = (ownCpu.microseconds() - ownBefore) / (rounds + 1);
    double mainBurst = (ownCpu.mainThreadMicroseconds() - mainBefore) / (rounds + 1);
    double transportBurst = ownBurst - mainBurst; // the transport thread: the only other one working
    double total = median(totals);
    // The bare libcurl rounds run in this same process, so they come after the client's CPU has
    // been read; earlier, their work would be counted as the client library's.
    auto bare = bareCurlAtOnce(service.baseUrl(), ids, rounds);

    int cores = storebench::usableCores();
    std::printf("  one query:   p50 %9.1f us  p99 %9.1f us   CPU per query: service %.1f us, client %.1f us\n",
        one.p50, one.p99, serviceOne, ownOne);
    std::printf("  100 at once: %9.1f us (median of %d)           CPU per burst: service %.1f us, client %.1f us"
                " (main thread %.1f, transport thread %.1f)\n",
        total, rounds, serviceBurst, ownBurst, mainBurst, transportBurst);
    std::printf("  100 at once on bare libcurl multi (no client library): %.1f us\n", median(bare));
    // The floor: no burst ends before the busiest of its serial parts has done its CPU
    // work: the service's spread perfectly over its threads, the client's transport
    // thread, the client's main thread (completions), overlapping perfectly.
    double floor = std::max({serviceBurst / serviceThreads, transportBurst, mainBurst});
    // For example, if a burst costs the service 8000 us of CPU, the transport thread 2500 us and
    // the main thread 1500 us, the floor is max(8000 / 4, 2500, 1500) = 2500 us. With a single
    // query at 200 us that is 12.5x one query, and the message about the unreachable target below
    // is printed, since 2500 is more than 5 x 200.
    std::printf("  CPU floor for 100 at once: %.1f us = max(service CPU / %d threads, transport thread, main thread;"
                " %d cores) = %.1fx one query\n",
        floor, serviceThreads, cores, floor / one.p50);
    double burstRatio = total / one.p50;
    storebench::printRatio("100 at once / one (client library)", burstRatio, "<= 5", burstRatio <= 5);
    storebench::printRatio("100 at once / CPU floor", total / floor, "informational", true);
    if (floor > 5 * one.p50)
        std::printf("  The target (5 x one = %.1f us) is below the CPU floor: no schedule of this CPU work meets it.\n",
            5 * one.p50);
}


// Binary mode writes the answer byte for byte, which the comparison with nginx relies on.
void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// One of the app's requests, as wrk sends it to the service and what nginx serves instead.
struct AppRequest {
    const char* name;
    storebench::WrkRequest request;
    std::string staticFile;
    // The callback gets its reader as an argument instead of capturing one, so that compare() can
    // give every worker its own. Its result is a row count, which the timed calls ignore.
    std::function<std::size_t(storebench::PlainEventReader&)> plain;
    double throughputTarget; // at 16 clients, against nginx; 0: none
    bool latencyTarget;      // p50 at most 2x the plain table's plus nginx's
};

// The plain table read by `readers` threads at once, each with its own connection.
storebench::ConcurrentRun plainTable(const AppRequest& app, const std::filesystem::path& plainFile, int readers)
{
    return storebench::measureConcurrently([&] {
        auto reader = std::make_shared<storebench::PlainEventReader>(plainFile);
        return std::function<void()>([reader, &app] { app.plain(*reader); });
    }, readers, 2s);
}

void printPlainRow(const std::string& name, int readers, const storebench::ConcurrentRun& run)
{
    std::printf("  %-40s t=%-3d p50 %9.1f us  p99 %9.1f us  %9.0f queries/s\n", name.c_str(), readers,
        run.latency.p50, run.latency.p99, run.throughput.requestsPerSecond);
}

// The service at 1, 16 and 64 clients against the plain table read by as many readers
// (one thread and connection per client: a program of the user's own serving that many
// clients) and nginx serving the same bytes with as many workers as the service has
// threads working on reads. The baselines used before, the table read by at most as many
// threads as the service has I/O threads and nginx with that many workers, are printed
// beside: they spared the table the queueing the service meets at 64 clients, and gave
// nginx a third of the service's threads.
void compare(const AppRequest& app, const std::string& serviceUrl, const storebench::NginxServer& nginxServer,
    const storebench::NginxServer& nginxOnIoThreads, const std::filesystem::path& plainFile)
{
    std::printf("\n%s (machine load %s):\n", app.name, storebench::machineLoad().c_str());
    storebench::ProcessCpu serviceCpu(storebench::childNamed("zelvio-store"));
    storebench::WrkRequest staticFile{"GET", "/" + app.staticFile, {}, "", 1};
    for (int clients : clientCounts) {
        auto cpuBefore = serviceCpu.microseconds();
        auto service = storebench::runWrk(serviceUrl, {app.request}, {clients, 3s});
        double cpuPerRequest = (serviceCpu.microseconds() - cpuBefore) / static_cast<double>(std::max(1L, service.requests));
        auto nginx = storebench::runWrk(nginxServer.baseUrl(), {staticFile}, {clients, 3s});
        auto nginxFew = storebench::runWrk(nginxOnIoThreads.baseUrl(), {staticFile}, {clients, 3s});
        auto plain = plainTable(app, plainFile, clients);
        int cappedReaders = std::min(clients, serviceThreads);
        auto capped = cappedReaders == clients ? plain : plainTable(app, plainFile, cappedReaders);
        storebench::printWrkRow("zelvio-store", clients, service);
        std::printf("  %-40s %.1f us per request\n", "  zelvio-store CPU", cpuPerRequest);
        storebench::printWrkRow("nginx, same bytes, " + std::to_string(readingThreads) + " workers", clients, nginx);
        storebench::printWrkRow("nginx, " + std::to_string(serviceThreads) + " workers (old)", clients, nginxFew);
        printPlainRow("plain table, a reader per client", clients, plain);
        if (cappedReaders != clients)
            printPlainRow("plain table, min(c, 4) readers (old)", cappedReaders, capped);
        if (app.latencyTarget) {
            double ratio = service.p50 / (plain.latency.p50 + nginx.p50);
            storebench::printRatio("p50 / (plain table p50 + nginx p50), c=" + std::to_string(clients), ratio, "<= 2",
                ratio <= 2);
            if (cappedReaders != clients)
                storebench::printRatio("  the same against the min(c, 4) readers and 4 nginx workers",
                    service.p50 / (capped.latency.p50 + nginxFew.p50), "informational", true);
            // A closed-loop client waits clients / throughput on average (Little's law). With
            // more readers than cores the table's p50 is the time a call runs, not the time
            // its caller waits for a core; the mean counts that wait for every side alike.
            auto meanWait = [clients](double perSecond) { return clients / std::max(1.0, perSecond); };
            storebench::printRatio("  mean waits, clients / throughput, the same way",
                meanWait(service.requestsPerSecond)
                    / (meanWait(plain.throughput.requestsPerSecond) + meanWait(nginx.requestsPerSecond)),
                "informational", true);
        }
        if (app.throughputTarget > 0 && clients == 16) {
            double ratio = service.requestsPerSecond / nginx.requestsPerSecond;
            char target[16];
            std::snprintf(target, sizeof target, ">= %.1f", app.throughputTarget);
            storebench::printRatio("requests/s / nginx requests/s, c=16", ratio, target, ratio >= app.throughputTarget);
            storebench::printRatio("  the same against 4 nginx workers",
                service.requestsPerSecond / nginxFew.requestsPerSecond, "informational", true);
        }
        if (clients == 64) {
            double ratio = service.p99 / service.p50;
            storebench::printRatio("p99 / p50, c=64", ratio, "<= 10", ratio <= 10);
        }
    }
}

// The bare library's rate for the same work: Argon2id checks of the right password at the
// service's cost (libsodium's interactive limits), back to back on half the machine's
// cores, one thread each, for `duration`. Checks per second.
double bareArgon2idChecks(const std::string& password, std::chrono::seconds duration)
{
    if (sodium_init() < 0)
        return 0;
    char stored[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(stored, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return 0;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency() / 2);
    std::atomic<long> checks = 0;
    auto end = std::chrono::steady_clock::now() + duration;
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i)
        workers.emplace_back([&] {
            while (std::chrono::steady_clock::now() < end)
                if (crypto_pwhash_str_verify(stored, password.data(), password.size()) == 0)
                    ++checks;
        });
    for (auto& worker : workers)
        worker.join();
    return static_cast<double>(checks.load()) / std::chrono::duration<double>(duration).count();
}

// 16 clients logging in with the right password as fast as they can, with the service's
// default settings, against the bare Argon2id on half the cores; and a lookup alone, then
// the same during the log-ins.
void loginBurst(const std::string& serviceUrl, const storebench::WrkRequest& lookup, const storebench::WrkRequest& login,
    const std::string& password)
{
    std::printf("\nLog-ins from 16 clients (the service's defaults) against the bare Argon2id on %u threads,"
                " and a lookup by objectId during them (machine load %s):\n",
        std::max(1u, std::thread::hardware_concurrency() / 2), storebench::machineLoad().c_str());
    auto alone = storebench::runWrk(serviceUrl, {lookup}, {1, 3s});
    double bareBefore = bareArgon2idChecks(password, 3s);
    storebench::WrkResult logins;
    std::thread burst([&] { logins = storebench::runWrk(serviceUrl, {login}, {16, 5s}); });
    std::this_thread::sleep_for(1s);
    auto during = storebench::runWrk(serviceUrl, {lookup}, {1, 3s});
    burst.join();
    double bareAfter = bareArgon2idChecks(password, 3s);
    double bare = (bareBefore + bareAfter) / 2;
    double served = logins.requests > 0
        ? logins.requestsPerSecond * static_cast<double>(logins.requests - logins.failed) / static_cast<double>(logins.requests)
        : 0;
    storebench::printWrkRow("lookup alone", 1, alone);
    storebench::printWrkRow("lookup during the log-ins", 1, during);
    storebench::printWrkRow("log-ins", 16, logins);
    std::printf("  log-ins served: %.1f/s (%ld refused or failed); bare Argon2id: %.1f checks/s (%.1f before, %.1f after)\n",
        served, logins.failed, bare, bareBefore, bareAfter);
    double loginRatio = bare > 0 ? served / bare : 0;
    storebench::printRatio("log-ins served/s / bare Argon2id checks/s on half the cores", loginRatio, ">= 0.8", loginRatio >= 0.8);
    double ratio = during.p50 / alone.p50;
    storebench::printRatio("lookup p50 during log-ins / alone", ratio, "<= 2", ratio <= 2);
    storebench::printRatio("lookup p99 during log-ins / alone", during.p99 / alone.p99, "informational", true);
}

// Creates at 1 and 16 clients: the one writer commits the creates that wait for it
// together, one sync per group, so 16 writers should not wait 16 syncs each.
void creates(const std::string& serviceUrl, const storebench::WrkRequest& create)
{
    std::printf("\nCreates (POST /classes/Event; machine load %s):\n", storebench::machineLoad().c_str());
    storebench::ProcessCpu serviceCpu(storebench::childNamed("zelvio-store"));
    double before = serviceCpu.microseconds();
    auto one = storebench::runWrk(serviceUrl, {create}, {1, 3s});
    double cpuOne = (serviceCpu.microseconds() - before) / std::max(1L, one.requests);
    before = serviceCpu.microseconds();
    auto sixteen = storebench::runWrk(serviceUrl, {create}, {16, 3s});
    double cpuSixteen = (serviceCpu.microseconds() - before) / std::max(1L, sixteen.requests);
    storebench::printWrkRow("create", 1, one);
    storebench::printWrkRow("create", 16, sixteen);
    std::printf("  service CPU per create: %.1f us at 1 client, %.1f us at 16\n", cpuOne, cpuSixteen);
    double ratio = sixteen.requestsPerSecond / one.requestsPerSecond;
    storebench::printRatio("creates/s at 16 clients / at 1", ratio, ">= 5", ratio >= 5);
}

// The search form's query and the category + town query on stores of 10k, 100k and 1M
// events, one client, each store loaded on its own the way the service writes. The search
// looks from a date that keeps its hits about those at 100k (the newest 183 days' worth
// at 100k, a tenth of that at 1M), so that its time shows what a bigger store costs the
// query rather than a longer answer. Category + town answers more rows the more events there
// are, up to a query's first 100, so its time is read beside the plain table's for the same rows.
void growthSection()
{
    constexpr long long day = 24LL * 3600 * 1000;
    constexpr long long lastEventDate = storebench::firstEventDate + 365 * day;
    struct Size {
        int events;
        storebench::WrkResult search, equality;
        storebench::ConcurrentRun plainSearch, plainEquality;
        std::size_t searchRows = 0, equalityRows = 0;
    };
    std::vector<Size> sizes = {{10000, {}, {}, {}, {}}, {100000, {}, {}, {}, {}}, {1000000, {}, {}, {}, {}}};
    std::printf("\nThe two queries on stores of 10k, 100k and 1M events, one client (machine load %s):\n",
        storebench::machineLoad().c_str());
    for (auto& size : sizes) {
        testsupport::TemporaryFolder folder;
        auto serviceFile = folder.path() / "bench.sqlite";
        auto plainFile = folder.path() / "plain.sqlite";
        auto loadStart = std::chrono::steady_clock::now();
        if (auto ids = storebench::loadEvents(serviceFile, plainFile, size.events); !ids) {
            std::fprintf(stderr, "cannot load: %s\n", ids.error().message.c_str());
            std::exit(1);
        }
        double loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
        long long window = std::min(365 * day, 183 * day * 100000LL / size.events);
        long long fromDate = lastEventDate - window;
        QueryDescription search = searchQuery();
        search.constraints[2].value = Date(std::chrono::milliseconds(fromDate));

        testsupport::StoreServer::Options options;
        options.arguments = {"--storage", "sqlite:" + serviceFile.string()};
        testsupport::StoreServer service(options);
        testsupport::HttpClient client(service.baseUrl());
        service.authorize(client);
        auto signedUp = client.post("/users",
            nlohmann::json{{"username", "bench"}, {"password", "a bench password"}, {"email", "bench@example.org"}}.dump());
        auto headers = keyHeaders();
        headers["X-Zelvio-Session"] = signedUp.json()["sessionToken"].get<std::string>();
        client.setHeader("X-Zelvio-Session", headers["X-Zelvio-Session"]);
        storebench::WrkRequest searchRequest{"POST", "/classes/Event/query", headers, body(search)};
        storebench::WrkRequest equalityRequest{"POST", "/classes/Event/query", headers, body(categoryAndTownQuery())};
        size.searchRows = client.post("/classes/Event/query", searchRequest.body).json()["results"].size();
        size.equalityRows = client.post("/classes/Event/query", equalityRequest.body).json()["results"].size();
        size.search = storebench::runWrk(service.baseUrl(), {searchRequest}, {1, 3s});
        size.equality = storebench::runWrk(service.baseUrl(), {equalityRequest}, {1, 3s});
        auto readerOf = [&](std::function<std::size_t(storebench::PlainEventReader&)> query) {
            return storebench::measureConcurrently([&, query] {
                auto reader = std::make_shared<storebench::PlainEventReader>(plainFile);
                return std::function<void()>([reader, query] { query(*reader); });
            }, 1, 2s);
        };
        size.plainSearch = readerOf([fromDate](storebench::PlainEventReader& plain) {
            return plain.search(someCategory, someTown, fromDate);
        });
        size.plainEquality = readerOf([](storebench::PlainEventReader& plain) {
            return plain.categoryAndTown(someCategory, someTown);
        });
        std::printf(" %d events (loaded in %.1f s):\n", size.events, loadSeconds);
        storebench::printWrkRow("search, " + std::to_string(size.searchRows) + " rows", 1, size.search);
        printPlainRow("  plain table", 1, size.plainSearch);
        storebench::printWrkRow("category + town, " + std::to_string(size.equalityRows) + " rows", 1, size.equality);
        printPlainRow("  plain table", 1, size.plainEquality);
    }
    const auto& hundredThousand = sizes[1];
    const auto& million = sizes[2];
    double searchGrowth = million.search.p50 / hundredThousand.search.p50;
    storebench::printRatio("search p50, 1M / 100k", searchGrowth, "<= 2", searchGrowth <= 2);
    storebench::printRatio("  the plain table's, 1M / 100k",
        million.plainSearch.latency.p50 / hundredThousand.plainSearch.latency.p50, "informational", true);
    double equalityGrowth = million.equality.p50 / hundredThousand.equality.p50;
    storebench::printRatio("category + town p50, 1M / 100k", equalityGrowth, "<= 2",
        equalityGrowth <= 2);
    storebench::printRatio("  the plain table's, 1M / 100k",
        million.plainEquality.latency.p50 / hundredThousand.plainEquality.latency.p50, "informational", true);
}

const storebench::WrkKindResult* kindNamed(const storebench::WrkResult& result, const std::string& name)
{
    for (const auto& kind : result.kinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

// Why a p99 at 200 clients cannot fall below some bound, whatever the scheduling: log-ins
// are 5% of the requests, more than the 1% above the p99, and none ends before its
// Argon2id hash has run (one thread, a fixed cost); and by Little's law 200 closed-loop
// clients see a mean latency of 200 / throughput, so a p99 of at most T needs at least
// 200 / T requests a second, 5% of them log-ins at their CPU each.
struct MixFloor {
    double onePerLogin;   // service CPU of one log-in, microseconds
    double loginShare;    // of the requests
    double serviceCores;  // the service's CPU during the run, in cores
    double seconds;
};

void printMixFloor(const storebench::WrkResult& alone, const storebench::WrkResult& crowd, const MixFloor& floor,
    int clients)
{
    int cores = storebench::usableCores();
    double p50 = alone.answered.p50;
    double target = 10 * p50;
    double perLogin = floor.onePerLogin;
    std::printf("  Floor: a log-in costs %.0f us of service CPU (Argon2id on one thread: no log-in ends sooner);"
                " log-ins are %.0f%% of the requests (> 1%%), so with every log-in served (none refused) p99 >= %.0f us"
                " at any concurrency = %.1fx one client's p50 of %.1f us (target 10x = %.0f us)\n",
        perLogin, 100 * floor.loginShare, perLogin, perLogin / p50, p50, target);
    double needed = clients / (target / 1e6);
    std::printf("  Floor (Little's law): %d closed-loop clients wait %d / throughput on average: %d / %.0f requests/s"
                " = %.0f us (measured mean %.0f us); a p99 <= %.0f us needs a mean below it, so >= %.0f requests/s,"
                " whose log-ins alone would take %.1f cores of hashing (this machine has %d)\n",
        clients, clients, clients, crowd.requestsPerSecond, 1e6 * clients / crowd.requestsPerSecond,
        crowd.answered.mean, target, needed, needed * floor.loginShare * perLogin / 1e6, cores);
    long served = 0;
    for (const auto& kind : crowd.kinds)
        if (kind.name == "log-in")
            served = kind.requests - kind.unavailable - kind.otherFailed;
    double servedPerSecond = served / floor.seconds;
    std::printf("  At %d clients the service used %.1f cores; the %.0f log-ins/s it served took about %.1f of them"
                " (%.0f us each)\n",
        clients, floor.serviceCores, servedPerSecond, servedPerSecond * perLogin / 1e6, perLogin);
    storebench::printRatio("p99 floor from the log-ins / p50 of one client", perLogin / p50, "informational", true);
}

void appMix(const std::string& serviceUrl, std::vector<storebench::WrkRequest> mix,
    const storebench::WrkRequest& login, int seconds)
{
    constexpr int clients = 200;
    std::printf("\nThe app's mix (80%% queries, 15%% creates, 5%% log-ins; machine load %s):\n", storebench::machineLoad().c_str());
    storebench::ProcessCpu serviceCpu(storebench::childNamed("zelvio-store"));
    double before = serviceCpu.microseconds();
    auto logins = storebench::runWrk(serviceUrl, {login}, {1, 3s});
    double cpuPerLogin = (serviceCpu.microseconds() - before) / std::max(1L, logins.requests);
    using storebench::Latencies;
    auto alone = storebench::runWrk(serviceUrl, mix, {1, 10s, 10s, Latencies::perKind});
    before = serviceCpu.microseconds();
    auto crowd = storebench::runWrk(serviceUrl, mix, {clients, std::chrono::seconds(seconds), 10s, Latencies::perKind});
    double serviceCores = (serviceCpu.microseconds() - before) / (seconds * 1e6);
    std::printf("  (each request timed: p50, p99 and mean of the answers themselves)\n");
    storebench::printWrkRow("log-ins alone", 1, logins);
    storebench::printKindRows(1, alone);
    storebench::printKindRows(clients, crowd);
    std::printf("  (wrk's own figures, corrected for coordinated omission as if the clients sent at a fixed rate)\n");
    storebench::printWrkRow("mix, one client, 10 s", 1, alone);
    storebench::printWrkRow("mix, " + std::to_string(seconds) + " s", clients, crowd);
    storebench::printRatio("requests timed out at 200 clients", static_cast<double>(crowd.timeouts), "0",
        crowd.timeouts == 0);
    storebench::printRatio("requests refused (503, not served) at 200 clients",
        static_cast<double>(crowd.answered.unavailable), "0", crowd.answered.unavailable == 0);
    double ratio = crowd.answered.p99 / alone.answered.p50;
    storebench::printRatio("p99 at 200 clients / p50 of one client", ratio, "<= 10", ratio <= 10);
    storebench::printRatio("  the same from wrk's corrected figures", crowd.p99 / alone.p50, "informational", true);
    for (const auto& kind : crowd.kinds)
        if (auto* single = kindNamed(alone, kind.name); single && single->p50 > 0)
            storebench::printRatio("  " + kind.name + ": p99 at 200 / its p50 at one", kind.p99 / single->p50,
                "informational", true);
    int totalWeight = 0;
    for (const auto& request : mix)
        totalWeight += request.weight;
    printMixFloor(alone, crowd,
        {cpuPerLogin, static_cast<double>(login.weight) / totalWeight, serviceCores, static_cast<double>(seconds)},
        clients);
}

}

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    int mixSeconds = argc > 2 ? std::atoi(argv[2]) : 60;
    std::string sections = argc > 3 ? argv[3] : "all";
    auto wanted = [&](const std::string& section) {
        return sections == "all" || ("," + sections + ",").find("," + section + ",") != std::string::npos;
    };
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    testsupport::TemporaryFolder folder;
    auto databaseFile = folder.path() / "bench.sqlite";
    auto plainFile = folder.path() / "plain.sqlite";
    std::printf("Loading %d Event records through the service's write path, %zu towns...\n", count,
        storebench::townNames().size());
    auto loadStart = std::chrono::steady_clock::now();
    auto ids = storebench::loadEvents(databaseFile, plainFile, count);
    if (!ids) {
        std::fprintf(stderr, "cannot load: %s\n", ids.error().message.c_str());
        return 1;
    }
    std::printf("  loaded in %.1f s; machine load %s", std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count(),
        (storebench::machineLoad() + "\n").c_str());

    testsupport::StoreServer::Options options;
    options.arguments = {"--storage", "sqlite:" + databaseFile.string()};
    testsupport::StoreServer service(options);
    testsupport::HttpClient client(service.baseUrl());
    service.authorize(client);
    const std::string password = "a bench password";
    auto signedUp = client.post("/users",
        nlohmann::json{{"username", "bench"}, {"password", password}, {"email", "bench@example.org"}}.dump());
    if (signedUp.status != 201) {
        std::fprintf(stderr, "cannot sign up: %s\n", signedUp.body.c_str());
        return 1;
    }
    auto token = signedUp.json()["sessionToken"].get<std::string>();
    client.setHeader("X-Zelvio-Session", token);
    auto sessionHeaders = keyHeaders();
    sessionHeaders["X-Zelvio-Session"] = token;

    auto searchBody = body(searchQuery());
    auto equalityBody = body(categoryAndTownQuery());
    auto lookupPath = "/classes/Event/" + (*ids)[0];
    testsupport::TemporaryFolder root;
    writeFile(root.path() / "search.json", client.post("/classes/Event/query", searchBody).body);
    writeFile(root.path() / "equality.json", client.post("/classes/Event/query", equalityBody).body);
    writeFile(root.path() / "one.json", client.get(lookupPath).body);
    storebench::PlainEventReader check(plainFile);
    auto searchRows = client.post("/classes/Event/query", searchBody).json()["results"].size();
    auto equalityRows = client.post("/classes/Event/query", equalityBody).json()["results"].size();
    std::printf("Search: %zu rows (plain table %zu); category + town: %zu rows (plain table %zu)\n", searchRows,
        check.search(someCategory, someTown, storebench::searchFromDate), equalityRows,
        check.categoryAndTown(someCategory, someTown));
    storebench::NginxServer nginx(root.path(), readingThreads);
    storebench::NginxServer nginxOnIoThreads(root.path(), serviceThreads);

    storebench::WrkRequest search{"POST", "/classes/Event/query", sessionHeaders, searchBody};
    storebench::WrkRequest equality{"POST", "/classes/Event/query", sessionHeaders, equalityBody};
    storebench::WrkRequest lookup{"GET", lookupPath, sessionHeaders, ""};
    std::string firstId = (*ids)[0];
    std::vector<AppRequest> requests = {
        {"The search form's query (category, place contains the town, date from, by date)", search, "search.json",
            [](storebench::PlainEventReader& plain) {
                return plain.search(someCategory, someTown, storebench::searchFromDate);
            }, 0, true},
        {"Category + town equality", equality, "equality.json",
            [](storebench::PlainEventReader& plain) { return plain.categoryAndTown(someCategory, someTown); }, 0.2, true},
        {"One event by objectId (GET, with the session)", lookup, "one.json",
            [firstId](storebench::PlainEventReader& plain) { return plain.byObjectId(firstId); }, 0.5, false},
    };
    for (const auto& request : requests)
        if (wanted("queries"))
            compare(request, service.baseUrl(), nginx, nginxOnIoThreads, plainFile);

    storebench::WrkRequest login{"POST", "/login", keyHeaders(),
        nlohmann::json{{"username", "bench"}, {"password", password}}.dump()};
    if (wanted("logins"))
        loginBurst(service.baseUrl(), lookup, login, password);

    if (wanted("burst")) {
        std::printf("\n100 Event queries by objectId at once, through the store client (findRecords, completions on\n"
                    "the main run loop, connections warmed), against one query through the same client:\n");
        burstSection(service, *ids);
    }

    storebench::WrkRequest create{"POST", "/classes/Event", sessionHeaders,
        R"({"fields": {"title": "Concert", "category": "Music", "location": "Girona", "isPrivate": false,)"
        R"( "date": {"__type": "Date", "iso": "2027-06-01T18:30:00.000Z"}}})"};
    if (wanted("creates"))
        creates(service.baseUrl(), create);

    search.weight = 40;
    equality.weight = 20;
    lookup.weight = 20;
    create.weight = 15;
    login.weight = 5;
    search.name = "search form's query";
    equality.name = "category + town";
    lookup.name = "lookup by objectId";
    create.name = "create";
    login.name = "log-in";
    if (wanted("mix"))
        appMix(service.baseUrl(), {search, equality, lookup, create, login}, login, mixSeconds);
    if (wanted("growth"))
        growthSection();
    curl_global_cleanup();
    return 0;
}
