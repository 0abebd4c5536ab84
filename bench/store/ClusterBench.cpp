// cluster_bench: the store as a deployment past one machine runs it: zelvio-store
// instances on one PostgreSQL behind nginx (TLS to clients and to the instances, kept
// connections), driven by wrk with the app's read-heavy mix (the search form's query,
// category and town, one event by objectId, and 10% creates).
//
// In one run:
//   - the mix through nginx with one, two and three instances on one PostgreSQL; each
//     instance is pinned to a core of its own, as a machine of its own would be, and
//     PostgreSQL, nginx and wrk run on the other cores (with two cores an instance,
//     PostgreSQL, at twice an instance's CPU per request, ran out of this machine's
//     cores before a second instance could add anything);
//   - the same mix through nginx to one instance on SQLite, against one on PostgreSQL;
//   - the search form's query on a store of a million events, on PostgreSQL and on SQLite.
//
// Events are written by the service's own write path into SQLite (EventData.h), then
// moved into PostgreSQL by `zelvio-store migrate`, the product's own way there.
//
//   cluster_bench [mix events] [search events] [seconds a mix runs] [rounds]   (default 100000, 1000000, 10, 3;
//                 0 events: that part is left out)

#include "store/EventData.h"
#include "store/LoadRunner.h"
#include "store/ProcessCpu.h"
#include "store/StoreMove.h"
#include "store/WrkLoad.h"

#include "store/common/QueryDescription.h"
#include "store/common/ValueCodec.h"
#include "support/Balancer.h"
#include "support/HttpClient.h"
#include "support/PostgresServer.h"
#include "support/SmtpServer.h"
#include "support/StoreServer.h"
#include "support/TestCertificates.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <sched.h>
#include <unistd.h>

using namespace store;
using namespace std::chrono_literals;

namespace {

constexpr int mixClients = 64;
constexpr int instanceCount = 3;
constexpr int coresPerInstance = 1;

// One process as /proc/PID/stat tells it.
struct ProcessStat {
    int pid = 0;
    int parent = 0;
    std::string name;
    double cpuSeconds = 0; // utime + stime
};

std::vector<ProcessStat> allProcesses()
{
    static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::vector<ProcessStat> processes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        auto pid = entry.path().filename().string();
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0])))
            continue;
        std::ifstream file(entry.path() / "stat");
        std::string line;
        if (!std::getline(file, line))
            continue;
        auto open = line.find('(');
        auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        ProcessStat process{std::stoi(pid), 0, line.substr(open + 1, close - open - 1), 0};
        std::istringstream rest(line.substr(close + 2));
        std::vector<std::string> fields;
        for (std::string field; fields.size() < 13 && rest >> field;)
            fields.push_back(field);
        if (fields.size() < 13)
            continue;
        process.parent = std::stoi(fields[1]);
        process.cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
        processes.push_back(process);
    }
    return processes;
}

// CPU seconds used so far by this benchmark's own descendants, by command name: the
// machine is shared, and other processes of the same names are not ours.
std::map<std::string, double> descendantsCpu()
{
    auto processes = allProcesses();
    std::map<int, int> parentOf;
    for (const auto& process : processes)
        parentOf[process.pid] = process.parent;
    int self = ::getpid();
    std::map<std::string, double> byName;
    for (const auto& process : processes) {
        int at = process.parent;
        for (int depth = 0; depth < 8 && at > 1 && at != self; ++depth)
            at = parentOf.count(at) ? parentOf[at] : 0;
        if (at == self)
            byName[process.name] += process.cpuSeconds;
    }
    return byName;
}

struct CpuShares {
    double store = 0, postgres = 0, nginx = 0;

    static CpuShares now()
    {
        auto cpu = descendantsCpu();
        return {cpu["zelvio-store"], cpu["postgres"], cpu["nginx"]};
    }
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keeps this process, and so PostgreSQL, nginx and wrk that it starts, off the cores the
// instances are pinned to. Returns the number of cores left to them.
int keepOffInstanceCores()
{
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t others;
    CPU_ZERO(&others);
    for (int core = instanceCount * coresPerInstance; core < cores; ++core)
        CPU_SET(core, &others);
    if (cores <= instanceCount * coresPerInstance || sched_setaffinity(0, sizeof others, &others) != 0) {
        std::fprintf(stderr, "cannot keep off the instances' cores; the figures share them\n");
        return cores;
    }
    return cores - instanceCount * coresPerInstance;
}

testsupport::StoreServer::Options instanceOptions(const testsupport::TestCertificates* certificates,
    const std::string& storage)
{
    testsupport::StoreServer::Options options;
    if (certificates) {
        options.tlsCertificate = certificates->serverCertificate();
        options.tlsKey = certificates->serverKey();
        options.caFile = certificates->authority();
    }
    options.listen = "127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    options.arguments = {"--storage", storage, "--password-strength", "minimum", "--trusted-proxy", "127.0.0.1"};
    return options;
}

std::string body(const QueryDescription& query)
{
    return queryToJson(query).dump();
}

QueryDescription searchQuery()
{
    return {"Event", {{"category", ConstraintOp::equals, std::string("Music")},
                         {"location", ConstraintOp::containsText, std::string("Girona")},
                         {"date", ConstraintOp::atLeast, Date(std::chrono::milliseconds(storebench::searchFromDate))}},
        {"date"}, std::nullopt, 0};
}

QueryDescription categoryAndTownQuery()
{
    return {"Event", {{"category", ConstraintOp::equals, std::string("Music")},
                         {"location", ConstraintOp::equals, std::string("Girona")}},
        {}, std::nullopt, 0};
}

// A session for the bench's user on the store behind `baseUrl`.
std::string sessionOn(const std::string& baseUrl, const std::string& caFile)
{
    testsupport::HttpClient client(baseUrl);
    client.setHeader("X-Zelvio-Application-Id", testsupport::StoreServer::applicationId);
    client.setHeader("X-Zelvio-Client-Key", testsupport::StoreServer::clientKey);
    if (!caFile.empty())
        client.setCaFile(caFile);
    auto body = nlohmann::json{{"username", "bench"}, {"password", "a bench password"}, {"email", "bench@example.org"}}.dump();
    auto answer = client.post("/users", body);
    if (answer.status == 409)
        answer = client.post("/login", nlohmann::json{{"username", "bench"}, {"password", "a bench password"}}.dump());
    if (answer.status != 200 && answer.status != 201)
        throw std::runtime_error("cannot sign up: " + answer.body + answer.transportError);
    return answer.json()["sessionToken"];
}

std::vector<storebench::WrkRequest> appMix(const std::string& session, const std::string& someId)
{
    std::map<std::string, std::string> headers = {{"X-Zelvio-Application-Id", testsupport::StoreServer::applicationId},
        {"X-Zelvio-Client-Key", testsupport::StoreServer::clientKey}, {"Content-Type", "application/json"},
        {"X-Zelvio-Session", session}};
    storebench::WrkRequest search{"POST", "/classes/Event/query", headers, body(searchQuery()), 40};
    storebench::WrkRequest equality{"POST", "/classes/Event/query", headers, body(categoryAndTownQuery()), 25};
    storebench::WrkRequest lookup{"GET", "/classes/Event/" + someId, headers, "", 25};
    // A new event in another category and town, so that every run's reads find the same
    // answers however many events the runs before it created.
    storebench::WrkRequest create{"POST", "/classes/Event", headers,
        R"({"fields": {"title": "Workshop", "category": "Family", "location": "Casal, Tremp", "isPrivate": false,)"
        R"( "date": {"__type": "Date", "iso": "2027-09-01T18:30:00.000Z"}}})",
        10};
    return {search, equality, lookup, create};
}

storebench::WrkResult runMix(const std::string& name, const std::string& url, const std::vector<storebench::WrkRequest>& mix,
    std::chrono::seconds duration)
{
    (void)storebench::runWrk(url, mix, {mixClients, 2s}); // warms connections and caches
    auto load = storebench::machineLoad();
    auto before = CpuShares::now();
    auto result = storebench::runWrk(url, mix, {mixClients, duration});
    auto after = CpuShares::now();
    storebench::printWrkRow(name, mixClients, result);
    double requests = std::max(1.0, static_cast<double>(result.requests));
    std::printf("  %-40s CPU per request: zelvio-store %.0f us, postgres %.0f us, nginx %.0f us;"
                " machine load before: %s\n",
        "", (after.store - before.store) * 1e6 / requests, (after.postgres - before.postgres) * 1e6 / requests,
        (after.nginx - before.nginx) * 1e6 / requests, load.c_str());
    return result;
}

void scalingSection(const std::filesystem::path& sqliteFile, const std::string& postgresUrl,
    const std::vector<std::string>& ids, std::chrono::seconds duration, int rounds)
{
    testsupport::TestCertificates certificates;
    std::vector<std::unique_ptr<testsupport::StoreServer>> instances;
    for (int i = 0; i < instanceCount; ++i) {
        instances.push_back(std::make_unique<testsupport::StoreServer>(instanceOptions(&certificates, postgresUrl)));
        storebench::pinToCores(instances.back()->pid(), i * coresPerInstance, coresPerInstance);
    }
    testsupport::StoreServer onSqlite(instanceOptions(&certificates, "sqlite:" + sqliteFile.string()));
    storebench::pinToCores(onSqlite.pid(), 0, coresPerInstance);

    auto balancerOf = [&](std::vector<unsigned short> ports) {
        return std::make_unique<testsupport::Balancer>(testsupport::Balancer::Options{
            std::move(ports), &certificates, 4, testsupport::Balancer::AccessLog::off});
    };
    auto one = balancerOf({instances[0]->port()});
    auto two = balancerOf({instances[0]->port(), instances[1]->port()});
    auto three = balancerOf({instances[0]->port(), instances[1]->port(), instances[2]->port()});
    auto sqliteOne = balancerOf({onSqlite.port()});
    auto mix = appMix(sessionOn(one->baseUrl(), certificates.authority().string()), ids[0]);
    auto sqliteMix = appMix(sessionOn(sqliteOne->baseUrl(), certificates.authority().string()), ids[0]);

    std::printf("\nThe app's mix through nginx (40%% search, 25%% category + town, 25%% one event by objectId,"
                " 10%% creates), %d clients, %lld s each; each instance on %d core(s) of its own:\n",
        mixClients, static_cast<long long>(duration.count()), coresPerInstance);
    // The machine is shared: the set-ups take turns, round after round, so that a change of
    // load falls on all of them, and each one's median round counts.
    struct Setup {
        const char* name;
        std::string url;
        const std::vector<storebench::WrkRequest>* requests;
        std::vector<storebench::WrkResult> rounds;
    };
    auto reads = std::vector<storebench::WrkRequest>(mix.begin(), mix.end() - 1);
    std::vector<Setup> setups = {
        {"PostgreSQL, 1 instance", one->baseUrl(), &mix, {}},
        {"PostgreSQL, 2 instances", two->baseUrl(), &mix, {}},
        {"PostgreSQL, 3 instances", three->baseUrl(), &mix, {}},
        {"SQLite, 1 instance", sqliteOne->baseUrl(), &sqliteMix, {}},
        // Without the creates: what the instances add when the database only reads.
        {"PostgreSQL, 1 instance, reads only", one->baseUrl(), &reads, {}},
        {"PostgreSQL, 2 instances, reads only", two->baseUrl(), &reads, {}},
        {"PostgreSQL, 3 instances, reads only", three->baseUrl(), &reads, {}},
    };
    // PostgreSQL's buffers and the instances' connections warm up once, before any counts.
    (void)storebench::runWrk(three->baseUrl(), reads, {mixClients, 5s});
    // Each round starts one set-up further on, so that what runs at intervals (PostgreSQL's
    // autovacuum, as the creates add up) does not always fall on the same set-up.
    for (int round = 1; round <= rounds; ++round) {
        std::printf(" round %d of %d:\n", round, rounds);
        for (std::size_t i = 0; i < setups.size(); ++i) {
            auto& setup = setups[(i + static_cast<std::size_t>(round - 1)) % setups.size()];
            setup.rounds.push_back(runMix(setup.name, setup.url, *setup.requests, duration));
        }
    }
    std::printf(" median rounds:\n");
    std::vector<storebench::WrkResult> medians;
    for (auto& setup : setups) {
        auto sorted = setup.rounds;
        std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.requestsPerSecond < b.requestsPerSecond; });
        medians.push_back(sorted[sorted.size() / 2]);
        storebench::printWrkRow(setup.name, mixClients, medians.back());
    }
    const auto& r1 = medians[0];
    const auto& r2 = medians[1];
    const auto& r3 = medians[2];
    const auto& s1 = medians[3];
    const auto& q1 = medians[4];
    const auto& q2 = medians[5];
    const auto& q3 = medians[6];
    double twoOverOne = r2.requestsPerSecond / r1.requestsPerSecond;
    storebench::printRatio("requests/s, 2 instances / 1", twoOverOne, ">= 1.7", twoOverOne >= 1.7);
    storebench::printRatio("requests/s, 3 instances / 1", r3.requestsPerSecond / r1.requestsPerSecond, "informational", true);
    storebench::printRatio("reads/s, 2 instances / 1", q2.requestsPerSecond / q1.requestsPerSecond, "informational", true);
    storebench::printRatio("reads/s, 3 instances / 1", q3.requestsPerSecond / q1.requestsPerSecond, "informational", true);
    storebench::printRatio("requests/s, 1 on PostgreSQL / 1 on SQLite", r1.requestsPerSecond / s1.requestsPerSecond,
        "informational", true);
    storebench::printRatio("p50, 1 on PostgreSQL / 1 on SQLite", r1.p50 / s1.p50, "informational", true);
    storebench::printRatio("p99, 1 on PostgreSQL / 1 on SQLite", r1.p99 / s1.p99, "informational", true);
}

void searchSection(const std::filesystem::path& sqliteFile, const std::string& postgresUrl, int count)
{
    testsupport::StoreServer onPostgres(instanceOptions(nullptr, postgresUrl));
    testsupport::StoreServer onSqlite(instanceOptions(nullptr, "sqlite:" + sqliteFile.string()));
    std::printf("\nThe search form's query (category, place contains the town, date from, by date) at %d events,"
                " straight to one instance:\n", count);
    std::vector<storebench::WrkResult> results[2];
    int index = 0;
    for (auto* server : {&onPostgres, &onSqlite}) {
        auto session = sessionOn(server->baseUrl(), "");
        auto search = appMix(session, "")[0];
        for (int clients : {1, 16}) {
            (void)storebench::runWrk(server->baseUrl(), {search}, {clients, 1s});
            auto result = storebench::runWrk(server->baseUrl(), {search}, {clients, 5s});
            storebench::printWrkRow(std::string(index == 0 ? "PostgreSQL" : "SQLite") + ", search", clients, result);
            results[index].push_back(result);
        }
        ++index;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        std::string clients = i == 0 ? "c=1" : "c=16";
        storebench::printRatio("search p50, PostgreSQL / SQLite, " + clients, results[0][i].p50 / results[1][i].p50,
            "informational", true);
        storebench::printRatio("search p99, PostgreSQL / SQLite, " + clients, results[0][i].p99 / results[1][i].p99,
            "informational", true);
        storebench::printRatio("search requests/s, PostgreSQL / SQLite, " + clients,
            results[0][i].requestsPerSecond / results[1][i].requestsPerSecond, "informational", true);
    }
}

// Loads `count` events into a fresh SQLite store in `folder` and moves them into a fresh
// PostgreSQL database; returns some of their objectIds.
std::vector<std::string> load(const std::filesystem::path& folder, testsupport::PostgresServer& postgres, int count,
    std::string& url)
{
    std::printf("Loading %d events through the service's write path into SQLite...\n", count);
    auto start = std::chrono::steady_clock::now();
    auto ids = storebench::loadEvents(folder / "store.sqlite", folder / "plain.sqlite", count);
    if (!ids)
        throw std::runtime_error("cannot load: " + ids.error().message);
    std::printf("  loaded in %.1f s; machine load %s\n", secondsSince(start), storebench::machineLoad().c_str());
    url = postgres.createDatabase();
    storebench::migrateStore(folder / "store.sqlite", url);
    return *ids;
}

}

int main(int argc, char** argv)
{
    int mixEvents = argc > 1 ? std::atoi(argv[1]) : 100000;
    int searchEvents = argc > 2 ? std::atoi(argv[2]) : 1000000;
    std::chrono::seconds duration(argc > 3 ? std::atoi(argv[3]) : 10);
    int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int otherCores = keepOffInstanceCores();
    std::printf("cluster_bench on %u cores (PostgreSQL, nginx and wrk on %d of them); machine load at start %s\n",
        std::thread::hardware_concurrency(), otherCores, storebench::machineLoad().c_str());
    try {
        testsupport::PostgresServer postgres;
        if (mixEvents > 0) {
            testsupport::TemporaryFolder folder;
            std::string url;
            auto ids = load(folder.path(), postgres, mixEvents, url);
            scalingSection(folder.path() / "store.sqlite", url, ids, duration, rounds);
        }
        if (searchEvents > 0) {
            std::printf("\n");
            testsupport::TemporaryFolder folder;
            std::string url;
            load(folder.path(), postgres, searchEvents, url);
            searchSection(folder.path() / "store.sqlite", url, searchEvents);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cluster_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
