// search_bench: the app's real search as its matches grow. The search form's query as
// backend/EventOperations asks it (a category, the town in the place, from today, public
// events, by date then objectId, a page of 100 and one more to know whether more follow),
// with 100, 1,000 and 10,000 matches in one store of the usual mix (EventData.h), on SQLite
// and on the same store moved into PostgreSQL by `zelvio-store migrate`:
//   - the first page at one client, and at 16;
//   - the 10th page at one client, continued after the 9th page's last event as the app's
//     list pages on (the keyset "after"), with 1,000 and 10,000 matches.
// Engines and levels take turns, round after round, so that a change of the shared
// machine's load falls on all of them; each figure is the median of its rounds.
//
//   search_bench [events] [seconds a run] [rounds] [folder]   (default 100000, 3, 3, a temporary one)
//   A folder given keeps the SQLite store (store.sqlite) for another run, which then takes
//   it as it is.

#include "store/EventData.h"
#include "store/LoadRunner.h"
#include "store/StoreMove.h"
#include "store/WrkLoad.h"

#include "store/common/QueryDescription.h"
#include "support/HttpClient.h"
#include "support/PostgresServer.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

using namespace store;
using namespace std::chrono_literals;

namespace {

const std::string searchedCategory = "Music";
const long long matchLevels[] = {100, 1000, 10000};
constexpr int pageSize = 100; // the app's list page (backend/EventPages.h), asked with one more
constexpr int laterPage = 10;

std::string machineLoad()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line;
}

// Towns whose name is inside no other town's name, so that a search for one finds only
// the events placed there.
std::vector<std::string> distinctTowns(std::size_t count)
{
    const auto& towns = storebench::townNames();
    std::vector<std::string> chosen;
    for (const auto& town : towns) {
        bool inAnother = std::any_of(towns.begin(), towns.end(),
            [&](const std::string& other) { return other != town && other.find(town) != std::string::npos; });
        if (!inAnother && town.find("Venue") == std::string::npos)
            chosen.push_back(town);
        if (chosen.size() == count)
            break;
    }
    return chosen;
}

nlohmann::json searchBody(const std::string& town)
{
    QueryDescription query{"Event",
        {{"category", ConstraintOp::equals, searchedCategory}, {"location", ConstraintOp::containsText, town},
            {"date", ConstraintOp::atLeast, Date(std::chrono::milliseconds(storebench::searchFromDate))},
            {"isPrivate", ConstraintOp::equals, false}},
        {"date", "objectId"}, pageSize + 1, 0};
    return queryToJson(query);
}

// The body of page `page` (from 1) as the app asks it: after the last event of the page
// before, read from the service's own answers.
std::string pageBody(testsupport::HttpClient& client, const std::string& town, int page)
{
    auto body = searchBody(town);
    for (int before = 1; before < page; ++before) {
        auto answer = client.post("/classes/Event/query", body.dump());
        auto results = answer.json().at("results");
        if (results.size() <= pageSize)
            throw std::runtime_error("fewer than " + std::to_string(page) + " pages for " + town);
        const auto& last = results[pageSize - 1];
        body["after"] = nlohmann::json::array({last.at("fields").at("date"), last.at("objectId")});
    }
    return body.dump();
}

struct Level {
    long long matches;
    std::string town;
    std::string firstPage;
    std::string laterPage; // empty: fewer than laterPage pages
};

enum class Run { firstPage, laterPage, firstPageSixteen };

struct Engine {
    const char* name;
    testsupport::StoreServer* server;
    std::map<std::pair<long long, Run>, std::vector<storebench::WrkResult>> rounds;
};

double median(std::vector<double> values)
{
    return storebench::percentile(std::move(values), 0.5);
}

storebench::WrkResult medianOf(const std::vector<storebench::WrkResult>& rounds)
{
    std::vector<double> p50, p99, rate;
    for (const auto& round : rounds) {
        p50.push_back(round.p50);
        p99.push_back(round.p99);
        rate.push_back(round.requestsPerSecond);
    }
    storebench::WrkResult result;
    result.p50 = median(p50);
    result.p99 = median(p99);
    result.requestsPerSecond = median(rate);
    for (const auto& round : rounds) {
        result.requests += round.requests;
        result.failed += round.failed;
    }
    return result;
}

storebench::WrkRequest request(const std::string& body, const std::string& token)
{
    return {"POST", "/classes/Event/query",
        {{"X-Zelvio-Application-Id", testsupport::StoreServer::applicationId},
            {"X-Zelvio-Client-Key", testsupport::StoreServer::clientKey}, {"Content-Type", "application/json"},
            {"X-Zelvio-Session", token}},
        body};
}

void runRound(Engine& engine, const std::vector<Level>& levels, const std::string& token, std::chrono::seconds seconds)
{
    auto url = engine.server->baseUrl();
    for (const auto& level : levels) {
        engine.rounds[{level.matches, Run::firstPage}].push_back(
            storebench::runWrk(url, {request(level.firstPage, token)}, {1, seconds}));
        if (!level.laterPage.empty())
            engine.rounds[{level.matches, Run::laterPage}].push_back(
                storebench::runWrk(url, {request(level.laterPage, token)}, {1, seconds}));
        engine.rounds[{level.matches, Run::firstPageSixteen}].push_back(
            storebench::runWrk(url, {request(level.firstPage, token)}, {16, seconds}));
    }
}

std::string withMatches(const char* what, long long matches)
{
    return std::string(what) + ", " + std::to_string(matches) + " matches";
}

void printEngine(Engine& engine, const std::vector<Level>& levels)
{
    std::printf("\n%s:\n", engine.name);
    for (const auto& level : levels) {
        storebench::printWrkRow(withMatches("first page", level.matches), 1, medianOf(engine.rounds[{level.matches, Run::firstPage}]));
        if (!level.laterPage.empty())
            storebench::printWrkRow(withMatches("10th page", level.matches), 1, medianOf(engine.rounds[{level.matches, Run::laterPage}]));
        storebench::printWrkRow(withMatches("first page", level.matches), 16,
            medianOf(engine.rounds[{level.matches, Run::firstPageSixteen}]));
    }
    auto first = [&](long long matches) { return medianOf(engine.rounds[{matches, Run::firstPage}]); };
    double growth = first(levels.back().matches).p50 / first(levels.front().matches).p50;
    storebench::printRatio(std::string(engine.name) + ": first page p50, 10,000 / 100 matches", growth, "<= 2", growth <= 2);
    storebench::printRatio(std::string(engine.name) + ": first page p99, 10,000 / 100 matches",
        first(levels.back().matches).p99 / first(levels.front().matches).p99, "informational", true);
    for (const auto& level : levels) {
        if (level.laterPage.empty())
            continue;
        auto later = medianOf(engine.rounds[{level.matches, Run::laterPage}]);
        double ratio = later.p50 / first(level.matches).p50;
        storebench::printRatio(std::string(engine.name) + ": " + withMatches("10th page p50 / first page p50", level.matches),
            ratio, "<= 1.5", ratio <= 1.5);
    }
}

void compareEngines(Engine& postgres, Engine& sqlite, const std::vector<Level>& levels)
{
    std::printf("\nPostgreSQL against SQLite on the same store:\n");
    for (const auto& level : levels) {
        auto pgOne = medianOf(postgres.rounds[{level.matches, Run::firstPage}]);
        auto liteOne = medianOf(sqlite.rounds[{level.matches, Run::firstPage}]);
        auto pgSixteen = medianOf(postgres.rounds[{level.matches, Run::firstPageSixteen}]);
        auto liteSixteen = medianOf(sqlite.rounds[{level.matches, Run::firstPageSixteen}]);
        double time = pgOne.p50 / liteOne.p50;
        double rate = pgSixteen.requestsPerSecond / liteSixteen.requestsPerSecond;
        storebench::printRatio(withMatches("first page p50, PostgreSQL / SQLite, c=1", level.matches), time, "<= 1.3", time <= 1.3);
        storebench::printRatio(withMatches("first page p99, PostgreSQL / SQLite, c=1", level.matches), pgOne.p99 / liteOne.p99,
            "informational", true);
        storebench::printRatio(withMatches("first page requests/s, PostgreSQL / SQLite, c=16", level.matches), rate, ">= 0.8",
            rate >= 0.8);
    }
}

// The three levels of matches, each a town of its own.
std::vector<Level> matchingLevels()
{
    auto towns = distinctTowns(std::size(matchLevels));
    std::vector<Level> levels;
    for (std::size_t i = 0; i < std::size(matchLevels); ++i)
        levels.push_back({matchLevels[i], towns[i], "", ""});
    return levels;
}

void loadStore(const std::filesystem::path& folder, int events, const std::vector<Level>& levels)
{
    std::printf("Loading %d events of the usual mix through the service's write path into SQLite...\n", events);
    auto ids = storebench::loadEvents(folder / "store.sqlite", folder / "plain.sqlite", events);
    if (!ids)
        throw std::runtime_error("cannot load: " + ids.error().message);
    std::filesystem::remove(folder / "plain.sqlite");
    for (const auto& level : levels) {
        auto found = storebench::addMatchingEvents(folder / "store.sqlite", searchedCategory, level.town, level.matches,
            storebench::searchFromDate);
        if (!found)
            throw std::runtime_error("cannot add events: " + found.error().message);
        std::printf("  %s in %s from today: %lld public events\n", searchedCategory.c_str(), level.town.c_str(), *found);
    }
}

std::string signUp(const testsupport::StoreServer& server)
{
    testsupport::HttpClient client(server.baseUrl());
    server.authorize(client);
    auto answer = client.post("/users",
        nlohmann::json{{"username", "bench"}, {"password", "a bench password"}, {"email", "bench@example.org"}}.dump());
    if (answer.status == 409) // a kept store
        answer = client.post("/login", nlohmann::json{{"username", "bench"}, {"password", "a bench password"}}.dump());
    if (answer.status != 200 && answer.status != 201)
        throw std::runtime_error("cannot sign up: " + answer.body);
    return answer.json()["sessionToken"];
}

void writePages(const testsupport::StoreServer& server, const std::string& token, std::vector<Level>& levels)
{
    testsupport::HttpClient client(server.baseUrl());
    server.authorize(client);
    client.setHeader("X-Zelvio-Session", token);
    for (auto& level : levels) {
        level.firstPage = searchBody(level.town).dump();
        if (level.matches >= laterPage * pageSize)
            level.laterPage = pageBody(client, level.town, laterPage);
    }
}

testsupport::StoreServer::Options serviceOn(const std::string& storage)
{
    testsupport::StoreServer::Options options;
    options.arguments = {"--storage", storage, "--password-strength", "minimum"};
    return options;
}

}

int main(int argc, char** argv)
{
    int events = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::chrono::seconds seconds(argc > 2 ? std::atoi(argv[2]) : 3);
    int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        testsupport::TemporaryFolder temporary;
        std::filesystem::path folder = argc > 4 ? std::filesystem::path(argv[4]) : temporary.path();
        auto storeFile = folder / "store.sqlite";
        auto levels = matchingLevels();
        if (!std::filesystem::exists(storeFile))
            loadStore(folder, events, levels);
        testsupport::StoreServer onSqlite(serviceOn("sqlite:" + storeFile.string()));
        auto token = signUp(onSqlite);
        writePages(onSqlite, token, levels);
        testsupport::PostgresServer postgresServer;
        auto url = postgresServer.createDatabase();
        storebench::migrateStore(storeFile, url); // the account and its session move too
        testsupport::StoreServer onPostgres(serviceOn(url));
        Engine sqlite{"SQLite", &onSqlite, {}};
        Engine postgres{"PostgreSQL", &onPostgres, {}};
        std::printf("The app's search at %d events and more, %d round(s) of %lld s runs; machine load %s\n", events,
            rounds, static_cast<long long>(seconds.count()), machineLoad().c_str());
        for (auto* engine : {&sqlite, &postgres})
            (void)storebench::runWrk(engine->server->baseUrl(), {request(levels.back().firstPage, token)}, {4, 1s});
        for (int round = 0; round < rounds; ++round) {
            runRound(round % 2 ? postgres : sqlite, levels, token, seconds);
            runRound(round % 2 ? sqlite : postgres, levels, token, seconds);
        }
        std::printf("machine load at the end %s\n", machineLoad().c_str());
        printEngine(sqlite, levels);
        printEngine(postgres, levels);
        compareEngines(postgres, sqlite, levels);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "search_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
