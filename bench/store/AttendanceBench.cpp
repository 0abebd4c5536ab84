// attendance_bench: what the store's rule of places and waitlists costs, on SQLite and on
// PostgreSQL, each against a baseline of the same run:
//
//   joins/s of distinct people at 16 clients on one event with a capacity (PUT
//   /events/{id}/attendance: the event's lock, the count of those going, the arrival),
//   against creates of the same join records at 16 clients in a class no rule governs
//   (POST /classes/PlainJoin, the same fields and rights): at least 0.5x;
//
//   the p99 of a join during races of 100 people for an event of 10 places (everyone
//   sending at once), against the p50 of a join alone (one at a time, on an event of 10
//   places too): at most 10x. Beside it, the same ratio for plain creates (bursts of 100
//   against one alone): how far a burst of 100 writes stretches a write on this machine
//   whatever it does.
//
//   attendance_bench [engines]     (default "sqlite,postgresql")
//
// The people are accounts signed up beforehand through the service, each with its own
// session; every join is a different person's, as in life.

#include "store/LoadRunner.h"

#include "support/HttpClient.h"
#include "support/PostgresServer.h"
#include "support/StoreServer.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using storebench::percentile;

namespace {

constexpr int clients = 16;
constexpr int joinsPerRun = 2000;
constexpr int joinsAlone = 300;
constexpr int racers = 100;
constexpr int races = 10;

struct Person {
    std::string userId;
    std::string token;
};

// `count` calls of `call(index)` spread over `threads` callers, each with its own
// connection, the next index to whoever is free: the time of each, and of all.
struct Run {
    std::vector<double> micros;
    double seconds = 0;
    long failed = 0;
};

Run spread(const testsupport::StoreServer& store, int threads, int count,
    const std::function<testsupport::HttpResponse(testsupport::HttpClient&, int)>& call)
{
    Run run;
    std::atomic<int> next{0};
    std::atomic<long> failed{0};
    std::mutex samples;
    auto start = Clock::now();
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t)
        callers.emplace_back([&] {
            testsupport::HttpClient http(store.baseUrl());
            store.authorize(http);
            std::vector<double> mine;
            for (int i = next++; i < count; i = next++) {
                auto began = Clock::now();
                auto answer = call(http, i);
                mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
                if (answer.status < 200 || answer.status >= 300)
                    ++failed;
            }
            std::lock_guard lock(samples);
            run.micros.insert(run.micros.end(), mine.begin(), mine.end());
        });
    for (auto& caller : callers)
        caller.join();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.failed = failed;
    return run;
}

// `races` bursts of `racers` calls each, every caller connected first and all sent at once.
Run races100(const testsupport::StoreServer& store,
    const std::function<testsupport::HttpResponse(testsupport::HttpClient&, int race, int racer)>& call)
{
    Run run;
    for (int race = 0; race < races; ++race) {
        std::latch start(racers);
        std::mutex samples;
        std::vector<std::thread> runners;
        auto began = Clock::now();
        for (int r = 0; r < racers; ++r)
            runners.emplace_back([&, r] {
                testsupport::HttpClient http(store.baseUrl());
                store.authorize(http);
                (void)http.get("/health");   // connected before the start
                start.arrive_and_wait();
                auto sent = Clock::now();
                auto answer = call(http, race, r);
                double micros = std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
                std::lock_guard lock(samples);
                run.micros.push_back(micros);
                if (answer.status < 200 || answer.status >= 300)
                    ++run.failed;
            });
        for (auto& runner : runners)
            runner.join();
        run.seconds += std::chrono::duration<double>(Clock::now() - began).count();
    }
    return run;
}

// The calls of a one-caller run with an index of `parity`'s (0: even, 1: odd), timed as
// if they had run alone.
Run everyOther(const Run& run, std::size_t parity, long failed)
{
    Run half;
    for (std::size_t i = parity; i < run.micros.size(); i += 2)
        half.micros.push_back(run.micros[i]);
    for (double micros : half.micros)
        half.seconds += micros / 1e6;
    half.failed = failed;
    return half;
}

std::vector<Person> signUpPeople(const testsupport::StoreServer& store, int count)
{
    std::vector<Person> people(static_cast<std::size_t>(count));
    auto run = spread(store, clients, count, [&](testsupport::HttpClient& http, int i) {
        auto name = "person" + std::to_string(i);
        auto body = nlohmann::json{{"username", name}, {"password", "a bench password"}, {"email", name + "@example.org"}}.dump();
        auto answer = http.post("/users", body);
        // Sign-ups wait for a password hash on a small pool, which answers busy when it is full.
        while (answer.status == 503)
            answer = http.post("/users", body);
        if (answer.status == 201)
            people[std::size_t(i)] = {answer.json()["user"]["objectId"], answer.json()["sessionToken"]};
        return answer;
    });
    if (run.failed)
        throw std::runtime_error(std::to_string(run.failed) + " sign-ups failed");
    std::printf("  %d people signed up in %.1f s\n", count, run.seconds);
    return people;
}

std::string createEvent(const testsupport::StoreServer& store, const Person& owner, std::optional<int> capacity)
{
    testsupport::HttpClient http(store.baseUrl());
    store.authorize(http);
    http.setHeader("X-Zelvio-Session", owner.token);
    nlohmann::json fields = {{"userId", owner.userId}, {"title", "Workshop"}, {"isPrivate", false}};
    if (capacity)
        fields["capacity"] = *capacity;
    auto created = http.post("/classes/Event", nlohmann::json{{"fields", fields}}.dump());
    if (created.status != 201)
        throw std::runtime_error("cannot create an event: " + created.body);
    return created.json()["objectId"];
}

testsupport::HttpResponse joinAs(testsupport::HttpClient& http, const Person& person, const std::string& eventId)
{
    http.setHeader("X-Zelvio-Session", person.token);
    return http.put("/events/" + eventId + "/attendance", "");
}

void printRun(const char* name, const Run& run)
{
    std::printf("  %-52s %6.0f /s   p50 %7.0f us   p99 %7.0f us%s\n", name, double(run.micros.size()) / run.seconds,
        percentile(run.micros, 0.5), percentile(run.micros, 0.99),
        run.failed ? ("   " + std::to_string(run.failed) + " failed").c_str() : "");
}

void benchEngine(testsupport::StoreEngine engine, const char* engineName)
{
    std::printf("\n%s:\n", engineName);
    testsupport::StoreServer::Options options;
    options.engine = engine;
    options.arguments = {"--password-strength", "minimum", "--signups-per-address", "1000000", "--hash-workers", "4"};
    testsupport::StoreServer store(options);
    int needed = 1 + 2 * joinsPerRun + joinsAlone + racers * races;
    auto people = signUpPeople(store, needed);
    const Person& owner = people[0];
    int nextPerson = 1;
    auto take = [&](int count) {
        int first = nextPerson;
        nextPerson += count;
        return first;
    };

    // Joins of distinct people at 16 clients, against plain creates of the same records;
    // each side twice, one after the other, so that a busy moment of the machine weighs on
    // both alike.
    auto capped = createEvent(store, owner, joinsPerRun);
    auto plainEvent = createEvent(store, owner, std::nullopt);
    Run joins, plain;
    for (int half = 0; half < 2; ++half) {
        int joiners = take(joinsPerRun);
        auto created = spread(store, clients, joinsPerRun, [&](testsupport::HttpClient& http, int i) {
            const Person& person = people[std::size_t(joiners + i)];
            http.setHeader("X-Zelvio-Session", person.token);
            return http.post("/classes/PlainJoin",
                nlohmann::json{{"fields", {{"userId", person.userId}, {"eventId", plainEvent}}}}.dump());
        });
        auto joined = spread(store, clients, joinsPerRun,
            [&](testsupport::HttpClient& http, int i) { return joinAs(http, people[std::size_t(joiners + i)], capped); });
        for (auto [into, from] : {std::pair{&plain, &created}, std::pair{&joins, &joined}}) {
            into->micros.insert(into->micros.end(), from->micros.begin(), from->micros.end());
            into->seconds += from->seconds;
            into->failed += from->failed;
        }
    }
    printRun("joins, 16 clients, an event of 2,000 places", joins);
    printRun("plain join-record creates, 16 clients (baseline)", plain);
    double throughput = (double(joins.micros.size()) / joins.seconds) / (double(plain.micros.size()) / plain.seconds);
    storebench::printRatio("joins/s / plain creates/s at 16 clients", throughput, ">= 0.5", throughput >= 0.5);

    // A join alone and a plain create alone, one at a time, taking turns on one connection
    // so that a busy moment of the machine weighs on both alike.
    auto plainCreate = [&](testsupport::HttpClient& http, const Person& person) {
        http.setHeader("X-Zelvio-Session", person.token);
        return http.post("/classes/PlainJoin",
            nlohmann::json{{"fields", {{"userId", person.userId}, {"eventId", plainEvent}}}}.dump());
    };
    auto alone = createEvent(store, owner, 10);
    int loners = take(joinsAlone);
    long failedJoins = 0;
    auto turns = spread(store, 1, 2 * joinsAlone, [&](testsupport::HttpClient& http, int i) {
        const Person& person = people[std::size_t(loners + i / 2)];
        if (i % 2)
            return plainCreate(http, person);
        auto answer = joinAs(http, person, alone);
        failedJoins += answer.status < 200 || answer.status >= 300;
        return answer;
    });
    auto oneAtATime = everyOther(turns, 0, failedJoins);
    auto plainAlone = everyOther(turns, 1, turns.failed - failedJoins);

    // Joins in races of 100 for 10 places, and the same bursts of plain creates: what any
    // write of a burst of 100 waits for on this machine.
    std::vector<std::string> raceEvents;
    for (int race = 0; race < races; ++race)
        raceEvents.push_back(createEvent(store, owner, 10));
    int raceFirst = take(racers * races);
    auto raced = races100(store, [&](testsupport::HttpClient& http, int race, int r) {
        return joinAs(http, people[std::size_t(raceFirst + race * racers + r)], raceEvents[std::size_t(race)]);
    });
    auto racedPlain = races100(store, [&](testsupport::HttpClient& http, int race, int r) {
        return plainCreate(http, people[std::size_t(raceFirst + race * racers + r)]);
    });
    printRun("a join alone, one at a time (baseline)", oneAtATime);
    printRun("a join in races of 100 for 10 places", raced);
    printRun("a plain create alone, one at a time (reference)", plainAlone);
    printRun("a plain create in the same bursts of 100 (reference)", racedPlain);
    double tail = percentile(raced.micros, 0.99) / percentile(oneAtATime.micros, 0.5);
    storebench::printRatio("race p99 / alone p50", tail, "<= 10", tail <= 10);
    double withinRace = percentile(raced.micros, 0.99) / percentile(raced.micros, 0.5);
    std::printf("  race p99 / race p50: %.2f; a join's race p99 / a plain create's: %.2f\n", withinRace,
        percentile(raced.micros, 0.99) / percentile(racedPlain.micros, 0.99));
    std::printf("  the same for plain creates, burst p99 / alone p50: %.2f\n",
        percentile(racedPlain.micros, 0.99) / percentile(plainAlone.micros, 0.5));
}

}

int main(int argc, char** argv)
{
    std::string engines = argc > 1 ? argv[1] : "sqlite,postgresql";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::printf("The store's places and waitlists against plain creates and lone joins:\n");
    try {
        if (engines.find("sqlite") != std::string::npos)
            benchEngine(testsupport::StoreEngine::sqlite, "SQLite");
        if (engines.find("postgresql") != std::string::npos)
            benchEngine(testsupport::StoreEngine::postgresql, "PostgreSQL");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "attendance_bench: %s\n", failure.what());
        curl_global_cleanup();
        return 1;
    }
    curl_global_cleanup();
    return 0;
}
