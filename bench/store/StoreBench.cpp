// store_bench: the app's search over 100,000 Event records through the service, against
// the same SQL straight on the SQLite file and against nginx serving the same answer
// bytes; a cheap equality query's throughput against nginx; 100 objectId queries at
// once against one; and the query plan of every app query at that size.
//
//   store_bench [records] [equality|burst]   (default 100000; "equality" or "burst": only that part, for
//                                            profiling)

#include "store/ClientBurst.h"
#include "store/LoadRunner.h"
#include "store/NginxServer.h"
#include "store/ProcessCpu.h"

#include "store/common/CurlHandles.h"
#include "store/server/Database.h"
#include "store/server/FileStore.h"
#include "store/server/RecordQuerySql.h"
#include "store/server/RecordTable.h"
#include "support/HttpClient.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include <unistd.h>

using namespace store;
using namespace store::server;
using namespace std::chrono_literals;

namespace {

const char* towns[] = {"Barcelona", "Girona", "Tarragona", "Lleida", "Sabadell", "Terrassa", "Badalona", "Reus",
    "Mataro", "Manresa", "Vic", "Figueres", "Blanes", "Olot", "Igualada", "Sitges", "Valls", "Tortosa", "Cambrils",
    "Salou", "Calella", "Palamos", "Ripoll", "Berga", "Solsona", "Puigcerda", "Amposta", "Granollers", "Rubi", "Gava"};
const char* categories[] = {"Arts", "Music", "Sports", "Food", "Healty", "Science", "Technology", "Business",
    "Education", "Family", "Film", "Fashion", "Games", "Literature", "Nature", "Party", "Politics", "Religion",
    "Travel"};

constexpr long long firstDate = 1'798'761'600'000LL; // 2027-01-01T00:00:00Z

base::Result<void> populate(const std::filesystem::path& file, int count)
{
    auto database = Database::open(file);
    if (!database)
        return database.error();
    MigrationList migrations;
    store::server::RecordTable::addMigrations(migrations);
    FileStore::addMigrations(migrations);
    if (auto done = (*database)->migrate(migrations); !done)
        return done;
    // Loading only: a crash here loses nothing anyone was promised.
    if (auto done = (*database)->run([](SqlConnection& sql) { return sql.execute("PRAGMA synchronous=OFF"); }); !done)
        return done;
    store::server::RecordTable records(**database);
    std::mt19937 random(7);
    AccessRights rights;
    rights.publicRead = true;
    for (int i = 0; i < count; ++i) {
        std::string town = towns[random() % std::size(towns)];
        FieldMap fields = {{"userId", "user" + std::to_string(random() % 2000)}, {"title", "Event " + std::to_string(i)},
            {"description", std::string("An evening of things to do and people to meet")},
            {"category", std::string(categories[random() % std::size(categories)])},
            {"location", "Venue " + std::to_string(random() % 500) + ", " + town + ", Spain"},
            {"latitude", 41.0 + (random() % 1000) / 1000.0}, {"longitude", 2.0 + (random() % 1000) / 1000.0},
            {"isPrivate", random() % 10 == 0},
            {"date", Date(std::chrono::milliseconds(firstDate + static_cast<long long>(random() % 525600) * 60'000LL))},
            {"image", FileReference{"image.jpg", "x" + std::to_string(i)}}};
        auto grantee = std::get<std::string>(fields["userId"]);
        AccessRights own = rights;
        own.grant(grantee, Access::readWrite);
        if (auto created = records.create("Event", fields, own); !created)
            return created.error();
    }
    return (*database)->run([](SqlConnection& sql) { return sql.execute("ANALYZE"); });
}

QueryDescription searchQuery()
{
    Date from(std::chrono::milliseconds(firstDate + 182LL * 24 * 3600 * 1000));
    return {"Event", {{"category", ConstraintOp::equals, std::string("Music")},
                         {"location", ConstraintOp::containsText, std::string("Barcelona")},
                         {"date", ConstraintOp::atLeast, from}}, {"date"}, std::nullopt, 0};
}

QueryDescription byObjectId(const std::string& id)
{
    return {"Event", {{"objectId", ConstraintOp::equals, id}}, {}, std::nullopt, 0};
}

std::string body(const QueryDescription& query)
{
    return queryToJson(query).dump();
}

std::vector<std::string> someObjectIds(Database& database, int count)
{
    return database.run([&](SqlConnection& sql) {
        auto select = sql.prepare("SELECT object_id FROM record WHERE class = 'Event' LIMIT ?1");
        select.bind(1, count);
        std::vector<std::string> ids;
        while (true) {
            auto row = select.step();
            if (!row || !*row)
                break;
            ids.push_back(select.text(0));
        }
        return ids;
    });
}

// The same statement the service runs, prepared once (as the service keeps it), every
// row read.
std::function<void()> rawQuery(Database& database, const QueryDescription& query)
{
    auto compiled = std::make_shared<RecordQuerySql>(RecordQuerySql::compile(query, std::nullopt));
    return [&database, compiled] {
        database.read([&](SqlConnection& sql) {
            auto& select = sql.cached(compiled->text);
            compiled->bindTo(select);
            std::size_t bytes = 0;
            while (true) {
                auto row = select.step();
                if (!row || !*row)
                    break;
                bytes += select.text(0).size() + select.text(3).size() + select.text(4).size();
            }
            return bytes;
        });
    };
}

std::function<void()> httpPost(testsupport::HttpClient& client, const std::string& path, const std::string& json)
{
    return [&client, path, json] {
        auto answer = client.post(path, json);
        if (answer.status != 200)
            std::fprintf(stderr, "unexpected answer %ld: %s\n", answer.status, answer.body.c_str());
    };
}

std::function<std::function<void()>()> httpWorkers(const std::string& baseUrl, const std::string& method,
    const std::string& path, const std::string& json)
{
    return [=] {
        auto client = std::make_shared<testsupport::HttpClient>(baseUrl);
        client->setHeader("X-Zelvio-Application-Id", testsupport::StoreServer::applicationId);
        client->setHeader("X-Zelvio-Client-Key", testsupport::StoreServer::clientKey);
        return std::function<void()>([client, method, path, json] {
            client->send(method, path, json, json.empty() ? "" : "application/json");
        });
    };
}

// 100 queries by objectId at once on a bare libcurl multi handle (no client library, no
// run loop), whose connections stay open between rounds (the first round opens them and
// is not counted): how much of the client library's time is its own. Returns the time
// until the last answer of each counted round.
std::vector<double> bareCurlAtOnce(const std::string& baseUrl, const std::vector<std::string>& ids, int rounds)
{
    store::CurlMulti multiHandle(curl_multi_init());
    CURLM* multi = multiHandle.get();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(ids.size()));
    store::CurlList headerList;
    (void)store::appendLine(headerList, (std::string("X-Zelvio-Application-Id: ") + testsupport::StoreServer::applicationId).c_str());
    (void)store::appendLine(headerList, (std::string("X-Zelvio-Client-Key: ") + testsupport::StoreServer::clientKey).c_str());
    (void)store::appendLine(headerList, "Content-Type: application/json");
    curl_slist* headers = headerList.get();
    std::string url = baseUrl + "/classes/Event/query";
    auto write = +[](char* data, std::size_t size, std::size_t count, void* target) {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
    };
    std::vector<std::string> bodies;
    for (const auto& id : ids)
        bodies.push_back(body(byObjectId(id)));
    std::vector<store::CurlEasy> owners;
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
    testsupport::TemporaryFolder clientData;
    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = testsupport::StoreServer::applicationId;
    configuration.clientKey = testsupport::StoreServer::clientKey;
    configuration.serverUrl = service.baseUrl() + "/";
    configuration.dataFolder = clientData.path();
    storebench::ClientBurst client(configuration, ids);
    storebench::ProcessCpu serviceCpu(storebench::childNamed("zelvio-store"));
    storebench::ProcessCpu ownCpu(::getpid());

    constexpr int oneCount = 2000;
    auto serviceBefore = serviceCpu.microseconds();
    auto ownBefore = ownCpu.microseconds();
    auto one = client.one(oneCount);
    double serviceOne = (serviceCpu.microseconds() - serviceBefore) / oneCount;
    double ownOne = (ownCpu.microseconds() - ownBefore) / oneCount;

    constexpr int rounds = 25;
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
    auto bare = bareCurlAtOnce(service.baseUrl(), ids, rounds);

    int cores = storebench::usableCores();
    int serviceThreads = std::min(4, cores); // the fixture starts the service with --threads 4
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

void printPlans(Database& database, const std::string& someId)
{
    std::vector<std::pair<const char*, QueryDescription>> queries = {
        {"search", searchQuery()},
        {"created list", {"Event", {{"userId", ConstraintOp::equals, std::string("user7")}}, {"date"}, std::nullopt, 0}},
        {"event by objectId", byObjectId(someId)},
        {"joined list", {"JoinEvent", {{"userId", ConstraintOp::equals, std::string("user7")}}, {}, std::nullopt, 0}},
        {"join state", {"JoinEvent", {{"userId", ConstraintOp::equals, std::string("user7")},
                                         {"eventId", ConstraintOp::equals, someId}}, {}, std::nullopt, 0}},
        {"shared list", {"ShareEvent", {{"userId", ConstraintOp::equals, std::string("user7")}}, {}, std::nullopt, 0}},
        {"shared delete", {"ShareEvent", {{"eventId", ConstraintOp::equals, someId},
                                            {"userId", ConstraintOp::equals, std::string("user7")}}, {}, std::nullopt, 0}},
        {"user list", {"_User", {}, {"name"}, std::nullopt, 0}},
    };
    std::printf("\nQuery plans:\n");
    for (const auto& [name, query] : queries) {
        auto compiled = RecordQuerySql::compile(query, std::string("user7"));
        std::printf("  %s\n", name);
        database.run([&](SqlConnection& sql) {
            auto explain = sql.prepare("EXPLAIN QUERY PLAN " + compiled.text);
            compiled.bindTo(explain);
            while (true) {
                auto row = explain.step();
                if (!row || !*row)
                    break;
                auto line = explain.text(3);
                bool fullScan = line.rfind("SCAN ", 0) == 0 && line.find("USING") == std::string::npos;
                std::printf("      %s%s\n", line.c_str(), fullScan ? "   <-- FULL SCAN" : "");
            }
            return 0;
        });
    }
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

}

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::string only = argc > 2 ? argv[2] : "";
    bool onlyEquality = only == "equality";
    bool onlyBurst = only == "burst";
    curl_global_init(CURL_GLOBAL_DEFAULT);
    testsupport::TemporaryFolder folder;
    auto databaseFile = folder.path() / "bench.sqlite";
    std::printf("Loading %d Event records...\n", count);
    if (auto loaded = populate(databaseFile, count); !loaded) {
        std::fprintf(stderr, "cannot load: %s\n", loaded.error().message.c_str());
        return 1;
    }

    testsupport::StoreServer::Options options;
    options.arguments = {"--storage", "sqlite:" + databaseFile.string()};
    testsupport::StoreServer service(options);
    auto raw = Database::open(databaseFile);
    if (!raw)
        return 1;
    auto ids = someObjectIds(**raw, 100);

    testsupport::HttpClient client(service.baseUrl());
    service.authorize(client);
    auto searchBody = body(searchQuery());
    auto searchAnswer = client.post("/classes/Event/query", searchBody);
    auto oneBody = body(byObjectId(ids[0]));
    auto oneAnswer = client.post("/classes/Event/query", oneBody);
    std::printf("Search answer: %zu records, %zu bytes; objectId answer: %zu bytes\n",
        searchAnswer.json()["results"].size(), searchAnswer.body.size(), oneAnswer.body.size());

    testsupport::TemporaryFolder root;
    writeFile(root.path() / "search.json", searchAnswer.body);
    writeFile(root.path() / "one.json", oneAnswer.body);
    storebench::NginxServer nginx(root.path());
    testsupport::HttpClient nginxClient(nginx.baseUrl());

    constexpr int samples = 2000;
    constexpr int threads = 4;
    constexpr auto duration = 2s;
    if (!onlyEquality && !onlyBurst) {
    std::printf("\nSearch (category equals, location containsText, date atLeast, by date), %d samples, %d threads:\n",
        samples, threads);
    auto serviceLatency = storebench::measureLatency(httpPost(client, "/classes/Event/query", searchBody), samples);
    auto serviceThroughput = storebench::measureThroughput(
        httpWorkers(service.baseUrl(), "POST", "/classes/Event/query", searchBody), threads, duration);
    auto rawLatency = storebench::measureLatency(rawQuery(**raw, searchQuery()), samples);
    auto rawThroughput = storebench::measureThroughput([&] { return rawQuery(**raw, searchQuery()); }, 1, duration);
    auto nginxLatency = storebench::measureLatency([&] { nginxClient.get("/search.json"); }, samples);
    auto nginxThroughput = storebench::measureThroughput(httpWorkers(nginx.baseUrl(), "GET", "/search.json", ""),
        threads, duration);
    storebench::printRow("zelvio-store over HTTP", serviceLatency, serviceThroughput);
    storebench::printRow("same SQL on the SQLite file", rawLatency, rawThroughput);
    storebench::printRow("nginx, same answer bytes", nginxLatency, nginxThroughput);
    double searchRatio = serviceLatency.p50 / (rawLatency.p50 + nginxLatency.p50);
    storebench::printRatio("service p50 / (raw SQL p50 + nginx p50)", searchRatio, "<= 2", searchRatio <= 2);
    }

    if (!onlyBurst) {
    std::printf("\nEvent by objectId (cheap equality), %d threads:\n", threads);
    auto oneLatency = storebench::measureLatency(httpPost(client, "/classes/Event/query", oneBody), samples);
    auto oneThroughput = storebench::measureThroughput(
        httpWorkers(service.baseUrl(), "POST", "/classes/Event/query", oneBody), threads, duration);
    auto oneRawLatency = storebench::measureLatency(rawQuery(**raw, byObjectId(ids[0])), samples);
    auto oneNginxLatency = storebench::measureLatency([&] { nginxClient.get("/one.json"); }, samples);
    auto oneNginxThroughput = storebench::measureThroughput(httpWorkers(nginx.baseUrl(), "GET", "/one.json", ""),
        threads, duration);
    storebench::printRow("zelvio-store over HTTP", oneLatency, oneThroughput);
    storebench::printRow("same SQL on the SQLite file", oneRawLatency, {});
    storebench::printRow("nginx, same answer bytes", oneNginxLatency, oneNginxThroughput);
    double throughputRatio = oneThroughput.requestsPerSecond / oneNginxThroughput.requestsPerSecond;
    storebench::printRatio("service requests/s / nginx requests/s", throughputRatio, ">= 0.5", throughputRatio >= 0.5);
    }

    std::printf("\n100 Event queries by objectId at once, through the store client (findRecords, completions on\n"
                "the main run loop, connections warmed), against one query through the same client:\n");
    burstSection(service, ids);

    printPlans(**raw, ids[0]);
    curl_global_cleanup();
    return 0;
}
