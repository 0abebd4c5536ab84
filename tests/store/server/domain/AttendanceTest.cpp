// An event's capacity and its waitlist, decided by the store, on every engine: a hundred
// people racing for ten places through the attendance route and through the generic
// record route, the first waiting taking each place that frees up, in order; a capacity
// lowered below the people going, raised and removed; and an event without a capacity,
// which joins as ever.

#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <latch>
#include <map>
#include <numeric>
#include <thread>

using testsupport::StoreCaller;
using testsupport::StoreServer;
using testing::ElementsAreArray;

namespace {

StoreServer::Options withManySignUps(StoreServer::Options options)
{
    options.arguments = {"--password-strength", "minimum", "--signups-per-address", "1000"};
    return options;
}

// A join as its answer tells it: its record, its status and its arrival.
struct Join {
    std::string objectId;
    std::string status;
    int arrival = 0;
};

// The two ways into an event: the attendance route, and the generic record route with
// the join record written by hand.
enum class Route { attendance, records };

std::string attendancePath(const std::string& eventId)
{
    return "/events/" + eventId + "/attendance";
}

class AttendanceTest : public testsupport::OnEveryEngine {
protected:
    std::vector<StoreCaller> people(StoreServer& store, int count, const std::string& prefix)
    {
        std::vector<StoreCaller> made;
        for (int i = 0; i < count; ++i)
            made.push_back(StoreCaller::signUp(store, prefix + std::to_string(i)));
        return made;
    }

    static std::string createEvent(StoreCaller& owner, const nlohmann::json& fields)
    {
        nlohmann::json all = fields;
        all["userId"] = owner.userId();
        all["title"] = "Workshop";
        auto created = owner.create("Event", all);
        EXPECT_EQ(created.status, 201) << created.body;
        return created.json().value("objectId", "");
    }

    static Join join(StoreCaller& person, const std::string& eventId, Route route)
    {
        if (route == Route::attendance) {
            auto answer = person.http().put(attendancePath(eventId), "");
            EXPECT_EQ(answer.status, 201) << answer.body;
            const auto joined = answer.json()["joined"];
            if (!joined.is_object())
                return {};
            int arrival = joined["arrival"].is_number() ? joined["arrival"].get<int>() : 0;
            return {joined["objectId"].get<std::string>(), joined["status"].get<std::string>(), arrival};
        }
        auto answer = person.create("JoinEvent", {{"userId", person.userId()}, {"eventId", eventId}});
        EXPECT_EQ(answer.status, 201) << answer.body;
        const auto fields = answer.json()["fields"];
        if (!fields.is_object())
            return {};
        return {answer.json()["objectId"].get<std::string>(), fields.value("status", ""), fields.value("arrival", 0)};
    }

    static void leave(StoreCaller& person, const std::string& eventId, const Join& joined, Route route)
    {
        auto answer = route == Route::attendance ? person.http().remove(attendancePath(eventId))
                                                 : person.remove("JoinEvent", joined.objectId);
        EXPECT_EQ(answer.status, 200) << answer.body;
    }

    static nlohmann::json attendance(StoreCaller& person, const std::string& eventId)
    {
        auto answer = person.http().get(attendancePath(eventId));
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json();
    }

    // each(0), each(1), ... each(count - 1), each on a thread of its own, all let go at once.
    static void allAtOnce(std::size_t count, const std::function<void(std::size_t)>& each)
    {
        std::latch start{std::ptrdiff_t(count)};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                each(i);
            });
        for (auto& thread : threads)
            thread.join();
    }

    // Everyone joins at once, each on a connection of their own; the joins as answered.
    static std::vector<Join> race(std::vector<StoreCaller>& racers, const std::string& eventId, Route route)
    {
        std::vector<Join> joins(racers.size());
        allAtOnce(racers.size(), [&](std::size_t i) { joins[i] = join(racers[i], eventId, route); });
        return joins;
    }

    // The racer who arrived `arrival`th.
    static std::size_t racerAt(const std::vector<Join>& joins, int arrival)
    {
        auto found = std::find_if(joins.begin(), joins.end(), [&](const Join& j) { return j.arrival == arrival; });
        return std::size_t(found - joins.begin());
    }

    void raceForTenPlaces(Route route)
    {
        StoreServer store{onThisEngine(withManySignUps({}))};
        auto owner = StoreCaller::signUp(store, "owner");
        auto eventId = createEvent(owner, {{"capacity", 10}});
        auto racers = people(store, 100, "racer");
        auto joins = race(racers, eventId, route);

        // The store took them one after the other: arrivals 1 to 100, the first ten going.
        std::vector<int> arrivals;
        for (const auto& joined : joins) {
            arrivals.push_back(joined.arrival);
            EXPECT_EQ(joined.status, joined.arrival <= 10 ? "going" : "waiting") << "arrival " << joined.arrival;
        }
        std::sort(arrivals.begin(), arrivals.end());
        std::vector<int> oneToHundred(100);
        std::iota(oneToHundred.begin(), oneToHundred.end(), 1);
        ASSERT_THAT(arrivals, ElementsAreArray(oneToHundred));
        auto whole = attendance(owner, eventId);
        EXPECT_EQ(whole["capacity"], 10);
        EXPECT_EQ(whole["going"], 10);
        EXPECT_EQ(whole["waiting"], 90);
        // Every one of the ninety waits where the store's answer put them.
        for (int arrival = 11; arrival <= 100; ++arrival) {
            auto mine = attendance(racers[racerAt(joins, arrival)], eventId);
            EXPECT_EQ(mine["joined"]["status"], "waiting") << "arrival " << arrival;
            EXPECT_EQ(mine["joined"]["position"], arrival - 10) << "waitlisted in the order they were taken";
        }

        // Five of those going leave, one after the other: each time the first waiting goes.
        for (int left = 1; left <= 5; ++left) {
            SCOPED_TRACE(left);
            std::size_t leaver = racerAt(joins, 2 * left);
            leave(racers[leaver], eventId, joins[leaver], route);
            auto promoted = attendance(racers[racerAt(joins, 10 + left)], eventId);
            EXPECT_EQ(promoted["joined"]["status"], "going");
            EXPECT_EQ(promoted["going"], 10);
            EXPECT_EQ(promoted["waiting"], 90 - left);
            auto next = attendance(racers[racerAt(joins, 11 + left)], eventId);
            EXPECT_EQ(next["joined"]["status"], "waiting");
            EXPECT_EQ(next["joined"]["position"], 1);
        }
        auto stored = owner.query("JoinEvent", {testsupport::equals("eventId", eventId), testsupport::equals("status", "going")},
            {"arrival"});
        EXPECT_EQ(stored.status, 200) << stored.body;
        auto found = stored.json();
        std::vector<int> going;
        for (const auto& record : found["results"])
            going.push_back(record["fields"]["arrival"].get<int>());
        EXPECT_THAT(going, ElementsAreArray({1, 3, 5, 7, 9, 11, 12, 13, 14, 15}));
    }
};

}

TEST_P(AttendanceTest, AHundredPeopleRacingForTenPlacesGetTenAndAWaitlistInTheOrderTheStoreTookThem)
{
    raceForTenPlaces(Route::attendance);
}

TEST_P(AttendanceTest, TheSameRaceThroughTheGenericRecordRouteGivesTheSamePlacesAndOrder)
{
    raceForTenPlaces(Route::records);
}

TEST_P(AttendanceTest, ACapacityLoweredBelowThoseGoingKeepsThemAndNewJoinsWaitUntilPlacesFree)
{
    StoreServer store{onThisEngine(withManySignUps({}))};
    auto owner = StoreCaller::signUp(store, "owner");
    auto eventId = createEvent(owner, {{"capacity", 5}});
    auto guests = people(store, 7, "guest");
    std::vector<Join> joins;
    for (int i = 0; i < 5; ++i)
        joins.push_back(join(guests[i], eventId, Route::attendance));

    ASSERT_EQ(owner.update("Event", eventId, {{"capacity", 3}}).status, 200);
    EXPECT_EQ(attendance(owner, eventId)["going"], 5) << "those going stay";
    EXPECT_EQ(join(guests[5], eventId, Route::attendance).status, "waiting");
    EXPECT_EQ(join(guests[6], eventId, Route::records).status, "waiting");
    leave(guests[0], eventId, joins[0], Route::attendance);
    leave(guests[1], eventId, joins[1], Route::records);
    auto three = attendance(guests[5], eventId);
    EXPECT_EQ(three["going"], 3);
    EXPECT_EQ(three["joined"]["status"], "waiting") << "three going fill three places";
    leave(guests[2], eventId, joins[2], Route::attendance);
    EXPECT_EQ(attendance(guests[5], eventId)["joined"]["status"], "going") << "a place freed goes to the first waiting";
    EXPECT_EQ(attendance(guests[6], eventId)["joined"]["position"], 1);

    // Raised, the places go to those waiting at once; removed, everyone goes.
    ASSERT_EQ(owner.update("Event", eventId, {{"capacity", 4}}).status, 200);
    auto raised = attendance(guests[6], eventId);
    EXPECT_EQ(raised["joined"]["status"], "going");
    EXPECT_EQ(raised["going"], 4);
    EXPECT_EQ(raised["waiting"], 0);
    ASSERT_EQ(join(guests[0], eventId, Route::attendance).status, "waiting");
    ASSERT_EQ(owner.update("Event", eventId, {{"capacity", nullptr}}).status, 200);
    auto unlimited = attendance(guests[0], eventId);
    EXPECT_TRUE(unlimited["capacity"].is_null());
    EXPECT_EQ(unlimited["joined"]["status"], "going");
    EXPECT_EQ(unlimited["waiting"], 0);
}

TEST_P(AttendanceTest, AnEventWithoutACapacityJoinsAsEverEveryJoinGoing)
{
    StoreServer store{onThisEngine()};
    auto owner = StoreCaller::signUp(store, "owner");
    auto guest = StoreCaller::signUp(store, "guest");
    auto eventId = createEvent(owner, {});
    // Two joins of one person, and one written for someone else, as clients have always
    // been able to write them: each holds what its client wrote, and nothing else.
    for (const auto& written : {guest.userId(), guest.userId(), owner.userId()}) {
        auto answer = guest.create("JoinEvent", {{"userId", written}, {"eventId", eventId}});
        ASSERT_EQ(answer.status, 201) << answer.body;
        EXPECT_EQ(answer.json()["fields"], nlohmann::json({{"userId", written}, {"eventId", eventId}}));
    }
    // So is a join of an event that does not exist.
    EXPECT_EQ(guest.create("JoinEvent", {{"userId", guest.userId()}, {"eventId", "noSuchEvent"}}).status, 201);
    auto whole = attendance(guest, eventId);
    EXPECT_EQ(whole["going"], 2) << "people, not records";
    EXPECT_EQ(whole["joined"]["status"], "going");
    EXPECT_TRUE(whole["joined"]["arrival"].is_null());
    // Leaving takes every join of the person away.
    ASSERT_EQ(guest.http().remove(attendancePath(eventId)).status, 200);
    EXPECT_TRUE(attendance(guest, eventId)["joined"].is_null());
    EXPECT_EQ(attendance(guest, eventId)["going"], 1);
}

TEST_P(AttendanceTest, JoinsTakenBeforeTheEventHadACapacityKeepTheirPlacesAndNewOnesWait)
{
    StoreServer store{onThisEngine(withManySignUps({}))};
    auto owner = StoreCaller::signUp(store, "owner");
    auto eventId = createEvent(owner, {});
    auto guests = people(store, 3, "guest");
    join(guests[0], eventId, Route::records);
    join(guests[1], eventId, Route::attendance);
    ASSERT_EQ(owner.update("Event", eventId, {{"capacity", 2}}).status, 200);
    auto third = join(guests[2], eventId, Route::records);
    EXPECT_EQ(third.status, "waiting");
    EXPECT_EQ(third.arrival, 1) << "the first arrival the store counted";
    ASSERT_EQ(guests[0].http().remove(attendancePath(eventId)).status, 200);
    EXPECT_EQ(attendance(guests[2], eventId)["joined"]["status"], "going");
}

TEST_P(AttendanceTest, AJoinSentTwiceToTheAttendanceRouteTakesOnePlace)
{
    StoreServer store{onThisEngine()};
    auto owner = StoreCaller::signUp(store, "owner");
    auto guest = StoreCaller::signUp(store, "guest");
    auto eventId = createEvent(owner, {{"capacity", 2}});
    ASSERT_EQ(guest.http().put(attendancePath(eventId), "").status, 201);
    auto again = guest.http().put(attendancePath(eventId), "");
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json()["going"], 1);
    EXPECT_EQ(guest.query("JoinEvent", {testsupport::equals("eventId", eventId)}).json()["results"].size(), 1u);

    // Sent five times at once, on five connections, by someone else: still one place.
    auto other = StoreCaller::signUp(store, "other");
    std::vector<std::unique_ptr<testsupport::HttpClient>> devices;
    for (int i = 0; i < 5; ++i) {
        devices.push_back(std::make_unique<testsupport::HttpClient>(store.baseUrl()));
        store.authorize(*devices.back());
        devices.back()->setHeader("X-Zelvio-Session", other.sessionToken());
    }
    std::vector<long> statuses(devices.size());
    allAtOnce(devices.size(), [&](std::size_t i) { statuses[i] = devices[i]->put(attendancePath(eventId), "").status; });
    std::sort(statuses.begin(), statuses.end());
    EXPECT_THAT(statuses, ElementsAreArray({200, 200, 200, 200, 201}));
    auto all = attendance(other, eventId);
    EXPECT_EQ(all["going"], 2);
    EXPECT_EQ(all["waiting"], 0);
    EXPECT_EQ(owner.query("JoinEvent", {testsupport::equals("eventId", eventId)}).json()["results"].size(), 2u);
}

ZELVIO_ON_EVERY_ENGINE(AttendanceTest);
