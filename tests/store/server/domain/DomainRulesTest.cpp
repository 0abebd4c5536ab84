// What the store refuses of events and joins whatever a client sends, on every engine:
// capacities that are no whole number from 1 to 100,000, a change of someone else's event
// by any route and rights, places in events that are gone or hidden, taken in someone
// else's name or twice, and a join's standing changed by hand. Each refusal is
// one row: who sends what, and the status and code that come back; nothing of it is
// stored.

#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// Sends a table of requests that the store must refuse, then some close neighbours it must accept,
// to a store running on the engine under test. SetUp signs up two people, creates four events and
// two joins and keeps their ids; refusals() builds its rows from those ids, so it needs SetUp to
// have run. The first test takes a snapshot with holdings(), sends each row as the caller its Who
// value picks, and compares a second snapshot at the end. The second test starts from the same
// fixture and checks what lies just inside the rules.
enum class Who { owner, guest, anonymous };

// A row keeps name, method and code as bare pointers, so they have to be string literals; path and
// body are owned strings because they are put together from ids known only once the store has
// answered.
struct Refusal {
    const char* name;
    Who who;
    const char* method;
    std::string path;
    std::string body;
    long status;
    const char* code;
};

// The fixture is made anew for each test, so the changes made by one test are not there for the
// other.
class DomainRulesTest : public testsupport::OnEveryEngine {
protected:
    void SetUp() override
    {
        owner = std::make_unique<StoreCaller>(StoreCaller::signUp(store, "owner"));
        guest = std::make_unique<StoreCaller>(StoreCaller::signUp(store, "guest"));
        anonymous = std::make_unique<StoreCaller>(store);
        // Two places, of which the guest's join below takes one. One stays free, so the 409
        // expected for a second place comes from the repeated join and not from a full event.
        capped = event({{"capacity", 2}});
        open = event(nlohmann::json::object());
        // The rights name the owner alone. The guest's rows expect 404 here, the same answer as
        // for an id that does not exist.
        hidden = event({{"capacity", 5}}, nlohmann::json{{owner->userId(), {{"read", true}, {"write", true}}}});
        // The rights let everyone write, so they cannot be what stops the guest: the row for this
        // event expects not_event_owner, where the others expect forbidden.
        writableByAll = event(nlohmann::json::object(), nlohmann::json{{"*", {{"read", true}, {"write", true}}}});
        auto joined = guest->create("JoinEvent", {{"userId", guest->userId()}, {"eventId", capped}});
        // A fatal failure in SetUp keeps the test body from running, so no row is ever sent with
        // an empty join id.
        ASSERT_EQ(joined.status, 201) << joined.body;
        guestJoin = joined.json()["objectId"];
        // The join as the store answered it, kept so that joinWith can send all of it back with
        // one value altered.
        guestJoinFields = joined.json()["fields"];
        auto plain = guest->create("JoinEvent", {{"userId", guest->userId()}, {"eventId", open}});
        ASSERT_EQ(plain.status, 201) << plain.body;
        openJoin = plain.json()["objectId"];
    }

    // The owner's id and the title are set after the copy, so they win over the same keys in
    // fields. The check is an EXPECT because a function that returns a value cannot use ASSERT; an
    // answer without an objectId gives an empty id.
    std::string event(const nlohmann::json& fields, const std::optional<nlohmann::json>& acl = std::nullopt)
    {
        nlohmann::json all = fields;
        all["userId"] = owner->userId();
        all["title"] = "Workshop";
        auto created = owner->create("Event", all, acl);
        EXPECT_EQ(created.status, 201) << created.body;
        return created.json().value("objectId", "");
    }

    // Whatever is neither owner nor guest falls through to the caller without a session.
    StoreCaller& caller(Who who)
    {
        return who == Who::owner ? *owner : who == Who::guest ? *guest : *anonymous;
    }

    static std::string fields(const nlohmann::json& values) { return nlohmann::json{{"fields", values}}.dump(); }

    std::string joinWith(const nlohmann::json& change) const
    {
        nlohmann::json changed = guestJoinFields;
        // update replaces the keys named in change and keeps the rest: {"status": "waiting"} gives
        // the guest's own join with the same userId and eventId, so the status is the one thing
        // left to refuse.
        changed.update(change);
        return fields(changed);
    }

    std::vector<Refusal> refusals() const
    {
        const std::string events = "/classes/Event";
        const std::string joins = "/classes/JoinEvent";
        auto attendance = [](const std::string& id) { return "/events/" + id + "/attendance"; };
        auto joinOf = [&](const std::string& eventId, const std::string& userId) {
            return fields({{"userId", userId}, {"eventId", eventId}});
        };
        // Rows run in this order against one store, and as none may change anything, each meets
        // the same state. 0 and 100001 lie one step outside the range whose ends the other test
        // accepts; the rows with 2.5, "20" and true are about the kind of value. The rows that
        // create an event send the capacity alone, without userId or title, and still expect
        // invalid_capacity.
        return {
            {"a capacity of 0", Who::owner, "POST", events, fields({{"capacity", 0}}), 400, "invalid_capacity"},
            {"a negative capacity", Who::owner, "POST", events, fields({{"capacity", -3}}), 400, "invalid_capacity"},
            {"a capacity past 100,000", Who::owner, "POST", events, fields({{"capacity", 100001}}), 400, "invalid_capacity"},
            {"a huge capacity", Who::owner, "POST", events, fields({{"capacity", 1e12}}), 400, "invalid_capacity"},
            {"a capacity that is a text", Who::owner, "POST", events, fields({{"capacity", "20"}}), 400, "invalid_capacity"},
            {"a capacity that is no whole number", Who::owner, "POST", events, fields({{"capacity", 2.5}}), 400,
                "invalid_capacity"},
            {"a capacity that is a flag", Who::owner, "POST", events, fields({{"capacity", true}}), 400, "invalid_capacity"},
            {"a capacity changed to 0", Who::owner, "PUT", events + "/" + capped, fields({{"capacity", 0}}), 400,
                "invalid_capacity"},
            {"someone else's event changed", Who::guest, "PUT", events + "/" + capped, fields({{"title", "Mine now"}}), 403,
                "forbidden"},
            {"someone else's event taken over", Who::guest, "PUT", events + "/" + capped,
                nlohmann::json{{"fields", {{"userId", guest->userId()}}},
                    {"ACL", {{"*", {{"read", true}, {"write", true}}}}}}.dump(),
                403, "forbidden"},
            {"someone else's event whose rights let anyone write", Who::guest, "PUT", events + "/" + writableByAll,
                fields({{"title", "Mine now"}}), 403, "not_event_owner"},
            {"such an event changed without a session", Who::anonymous, "PUT", events + "/" + writableByAll,
                fields({{"title", "Nobody's"}}), 401, "session_required"},
            {"joining an event that does not exist", Who::guest, "PUT", attendance("noSuchEvent"), "", 404,
                "event_not_found"},
            {"a join of a private event not shared", Who::guest, "POST", joins, joinOf(hidden, guest->userId()), 404,
                "event_not_found"},
            {"the same by the attendance route", Who::guest, "PUT", attendance(hidden), "", 404, "event_not_found"},
            {"the attendance of a private event not shared", Who::guest, "GET", attendance(hidden), "", 404,
                "event_not_found"},
            {"a place taken in someone else's name", Who::guest, "POST", joins, joinOf(capped, owner->userId()), 403,
                "not_own_join"},
            {"a place taken without a session", Who::anonymous, "POST", joins, joinOf(capped, guest->userId()), 401,
                "session_required"},
            {"a second place for one person", Who::guest, "POST", joins, joinOf(capped, guest->userId()), 409,
                "already_joined"},
            {"joining by the attendance route without a session", Who::anonymous, "PUT", attendance(capped), "", 401,
                "session_required"},
            {"a join's status changed", Who::guest, "PUT", joins + "/" + guestJoin, joinWith({{"status", "waiting"}}), 400,
                "join_kept_by_store"},
            {"a join's arrival changed", Who::guest, "PUT", joins + "/" + guestJoin, joinWith({{"arrival", 0}}), 400,
                "join_kept_by_store"},
            {"a join of an event without a capacity given a status", Who::guest, "PUT", joins + "/" + openJoin,
                fields({{"userId", guest->userId()}, {"eventId", open}, {"status", "going"}}), 400, "join_kept_by_store"},
            {"a join moved into an event with a capacity", Who::guest, "PUT", joins + "/" + openJoin,
                fields({{"userId", guest->userId()}, {"eventId", capped}}), 400, "join_kept_by_store"},
            {"a join moved to another event", Who::guest, "PUT", joins + "/" + guestJoin, joinWith({{"eventId", open}}), 400,
                "join_kept_by_store"},
            {"a join given to someone else", Who::guest, "PUT", joins + "/" + guestJoin,
                joinWith({{"userId", owner->userId()}}), 400, "join_kept_by_store"},
        };
    }

    // What the store holds, to show that a refusal left nothing behind.
    std::map<std::string, std::string> holdings()
    {
        // The answers are kept as raw text by class, so comparing two maps shows any difference in
        // what the owner is given, without reading the records.
        std::map<std::string, std::string> held;
        for (const char* className : {"Event", "JoinEvent"})
            held[className] = owner->query(className, {}, {"objectId"}, 1000).body;
        return held;
    }

    // Declared before the callers, so it is started before them and outlives them when the fixture
    // is taken down.
    StoreServer store{onThisEngine()};
    // Held by pointer because a caller can be made only in SetUp, once the store is there to sign
    // up with.
    std::unique_ptr<StoreCaller> owner, guest, anonymous;
    std::string capped, open, hidden, writableByAll, guestJoin, openJoin;
    nlohmann::json guestJoinFields;
};

}

TEST_P(DomainRulesTest, EachRefusalIsAClearErrorAndLeavesNothingBehind)
{
    auto before = holdings();
    for (const auto& refusal : refusals()) {
        // Names the row in each failure below; the checks are EXPECTs, so one wrong row does not
        // hide those after it.
        SCOPED_TRACE(refusal.name);
        auto answer = caller(refusal.who).http().send(refusal.method, refusal.path, refusal.body, "application/json");
        EXPECT_EQ(answer.status, refusal.status) << answer.body;
        // The default makes an answer without a code fail the comparison instead of throwing.
        EXPECT_EQ(answer.json().value("code", ""), refusal.code);
        EXPECT_FALSE(answer.json().value("message", "").empty());
    }
    // Compared once after all rows: a difference says that some row left a trace, not which one.
    EXPECT_EQ(holdings(), before);
}

TEST_P(DomainRulesTest, WhatTheRulesAllowStillGoesThrough)
{
    // The two ends of the range. As doubles they are sent as 1.0 and 100000.0, so a whole number
    // written with a fraction of zero has to pass where 2.5 does not.
    for (double capacity : {1.0, 100000.0})
        EXPECT_EQ(owner->create("Event", {{"userId", owner->userId()}, {"capacity", capacity}}).status, 201);
    // A join saved back as it was read, with a field of the client's own.
    nlohmann::json kept = guestJoinFields;
    kept["note"] = "bringing a friend";
    auto saved = guest->update("JoinEvent", guestJoin, kept);
    EXPECT_EQ(saved.status, 200) << saved.body;
    // The status went back unchanged along with the note; it is a changed one that is refused.
    EXPECT_EQ(saved.json()["fields"]["status"], "going");
    // The owner changes the event, its capacity too; its rights let them.
    auto changed = owner->update("Event", capped, {{"title", "Bigger workshop"}, {"capacity", 3}});
    EXPECT_EQ(changed.status, 200) << changed.body;
    // The same event that the guest may not change in spite of its open rights.
    EXPECT_EQ(owner->update("Event", writableByAll, {{"title", "Still mine"}}).status, 200);
    // A join of an event without a capacity moves as it always could.
    EXPECT_EQ(guest->update("JoinEvent", openJoin, {{"eventId", writableByAll}}).status, 200);
}

// A TEST_P runs only for a suite that is given its parameters, which is done here.
ZELVIO_ON_EVERY_ENGINE(DomainRulesTest);
