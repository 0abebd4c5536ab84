// Who may read, find (by any constraint or an in list, from the start or past a position),
// change and delete a record, as one table (the one place that shows
// what each set of rights allows; the client and app tests check only that a new record
// gets the rights it should): for the app's default
// rights (everyone reads, the creator writes), for ShareEvent's rights (everyone reads,
// sharer and recipient write), for a public board (everyone reads and writes, logged in
// or not) and for a private record (the creator alone).

#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// Expands a compact table of expected answers into single requests and plays each against a
// running service. cases() turns one row, a pair of rights and caller, into five cases; aclFor()
// builds the rights the record is created with, and callerFor() picks the client that asks. After
// a change or delete the owner reads the record back, so a refusal must also leave it untouched.
// Three more tests cover the query limit, records made without a session and changes to the rights
// themselves.
enum class Rights { defaultRights, sharedRights, publicWriteRights, privateRights };
enum class Caller { owner, recipient, other, noSession, wrongKey };
enum class Operation { read, query, listQuery, update, remove };

// One request and its expected answer. Reads, updates and deletes leave found at false, and the
// test does not look at it for them.
struct Case {
    Rights rights;
    Caller caller;
    Operation operation;
    long status;
    bool found = false; // for queries: whether the record is in the answer
};

const char* rightsName(Rights rights)
{
    switch (rights) {
    case Rights::defaultRights: return "default rights";
    case Rights::sharedRights: return "ShareEvent rights";
    case Rights::publicWriteRights: return "public write";
    case Rights::privateRights: return "private";
    }
    return "";
}

const char* callerName(Caller caller)
{
    // The enumerators count from 0 as declared, so this list must keep their order: Caller::other
    // is 2 and gives "other user".
    const char* names[] = {"owner", "recipient", "other user", "no session", "wrong client key"};
    return names[static_cast<int>(caller)];
}

const char* operationName(Operation operation)
{
    const char* names[] = {"read", "query", "query by an in list, paged", "update", "delete"};
    return names[static_cast<int>(operation)];
}

// Reads, queries, updates, deletes for each caller.
std::vector<Case> cases()
{
    std::vector<Case> table;
    // Both kinds of query take the same status and found value: how a record is looked for must
    // not change who sees it. Each row adds five cases, so the 19 rows below make 95.
    auto row = [&](Rights rights, Caller caller, long read, bool found, long queryStatus, long update, long remove) {
        table.push_back({rights, caller, Operation::read, read});
        table.push_back({rights, caller, Operation::query, queryStatus, found});
        table.push_back({rights, caller, Operation::listQuery, queryStatus, found});
        table.push_back({rights, caller, Operation::update, update});
        table.push_back({rights, caller, Operation::remove, remove});
    };
    row(Rights::defaultRights, Caller::owner, 200, true, 200, 200, 200);
    row(Rights::defaultRights, Caller::recipient, 200, true, 200, 403, 403);
    row(Rights::defaultRights, Caller::other, 200, true, 200, 403, 403);
    // Without the write right, a caller with no session gets 401 where a logged-in one gets 403.
    row(Rights::defaultRights, Caller::noSession, 200, true, 200, 401, 401);
    // The wrong client key gets 401 for every operation, whatever the record's rights.
    row(Rights::defaultRights, Caller::wrongKey, 401, false, 401, 401, 401);
    row(Rights::sharedRights, Caller::owner, 200, true, 200, 200, 200);
    row(Rights::sharedRights, Caller::recipient, 200, true, 200, 200, 200);
    row(Rights::sharedRights, Caller::other, 200, true, 200, 403, 403);
    row(Rights::sharedRights, Caller::noSession, 200, true, 200, 401, 401);
    row(Rights::sharedRights, Caller::wrongKey, 401, false, 401, 401, 401);
    row(Rights::publicWriteRights, Caller::owner, 200, true, 200, 200, 200);
    row(Rights::publicWriteRights, Caller::other, 200, true, 200, 200, 200);
    row(Rights::publicWriteRights, Caller::noSession, 200, true, 200, 200, 200);
    row(Rights::publicWriteRights, Caller::wrongKey, 401, false, 401, 401, 401);
    row(Rights::privateRights, Caller::owner, 200, true, 200, 200, 200);
    // Without the read right, a read, a change and a delete all answer 404, which does not reveal
    // that the record exists. A query still succeeds and just leaves the record out.
    row(Rights::privateRights, Caller::recipient, 404, false, 200, 404, 404);
    row(Rights::privateRights, Caller::other, 404, false, 200, 404, 404);
    row(Rights::privateRights, Caller::noSession, 404, false, 200, 404, 404);
    row(Rights::privateRights, Caller::wrongKey, 401, false, 401, 401, 401);
    return table;
}

class AccessMatrixTest : public testsupport::OnEveryEngine {
protected:
    // Members are constructed in this order, so the service must come before the callers that sign
    // up with it.
    StoreServer store{onThisEngine()};
    StoreCaller owner = StoreCaller::signUp(store, "owner");
    StoreCaller recipient = StoreCaller::signUp(store, "recipient");
    StoreCaller other = StoreCaller::signUp(store, "other");
    StoreCaller anonymous{store};
    StoreCaller wrongKey{store};

    void SetUp() override { wrongKey.http().setHeader("X-Zelvio-Client-Key", "zelvioWrongClientKey"); }

    // The rights map a user id, or "*" for everyone, to a read and a write flag. Private rights
    // stop at the owner's entry; the others add "*", and shared rights add the recipient too.
    nlohmann::json aclFor(Rights rights)
    {
        nlohmann::json acl = {{owner.userId(), {{"read", true}, {"write", true}}}};
        if (rights != Rights::privateRights)
            acl["*"] = {{"read", true}, {"write", rights == Rights::publicWriteRights}};
        if (rights == Rights::sharedRights)
            acl[recipient.userId()] = {{"read", true}, {"write", true}};
        return acl;
    }

    StoreCaller& callerFor(Caller caller)
    {
        switch (caller) {
        case Caller::owner: return owner;
        case Caller::recipient: return recipient;
        case Caller::other: return other;
        case Caller::noSession: return anonymous;
        case Caller::wrongKey: break;
        }
        return wrongKey;
    }
};

}

TEST_P(AccessMatrixTest, EachCallerGetsExactlyTheAccessTheRecordsRightsGrant)
{
    for (const auto& entry : cases()) {
        SCOPED_TRACE(std::string(rightsName(entry.rights)) + ", " + callerName(entry.caller) + ", "
            + operationName(entry.operation));
        // Each case gets its own record, since a successful change or delete would spoil the next
        // one. The userId field names the recipient under all rights, but only the ACL gives
        // access.
        auto created = owner.create("ShareEvent", {{"eventId", "e1"}, {"userId", recipient.userId()}, {"note", "before"}},
            aclFor(entry.rights));
        ASSERT_EQ(created.status, 201) << created.body;
        std::string id = created.json()["objectId"];
        auto& caller = callerFor(entry.caller);

        switch (entry.operation) {
        case Operation::read:
            EXPECT_EQ(caller.read("ShareEvent", id).status, entry.status);
            break;
        case Operation::query: {
            auto answer = caller.query("ShareEvent", {testsupport::equals("objectId", id)});
            EXPECT_EQ(answer.status, entry.status) << answer.body;
            // An answer that refuses the query, as for the wrong key, must yield no ids either.
            EXPECT_EQ(testsupport::objectIds(answer).size(), entry.found ? 1u : 0u);
            break;
        }
        case Operation::listQuery: {
            // Asks for the same record through a list of two values and past a position with one
            // value for each order key. The record lies beyond that position, so neither the list
            // nor the paging may hide a readable record or let an unreadable one through.
            auto answer = caller.http().post("/classes/ShareEvent/query",
                nlohmann::json({{"where", {{{"key", "objectId"}, {"op", "in"}, {"value", {id, "e1"}}}}},
                                   {"order", {"note", "objectId"}}, {"after", {nullptr, ""}}})
                    .dump());
            EXPECT_EQ(answer.status, entry.status) << answer.body;
            EXPECT_EQ(testsupport::objectIds(answer).size(), entry.found ? 1u : 0u);
            break;
        }
        case Operation::update: {
            auto answer = caller.update("ShareEvent", id, {{"note", "after"}});
            EXPECT_EQ(answer.status, entry.status) << answer.body;
            // The owner may read under all four kinds of rights, so this shows the stored note
            // whether the change was taken or refused.
            auto stored = owner.read("ShareEvent", id).json();
            EXPECT_EQ(stored["fields"]["note"], entry.status == 200 ? "after" : "before");
            break;
        }
        case Operation::remove: {
            auto answer = caller.remove("ShareEvent", id);
            EXPECT_EQ(answer.status, entry.status) << answer.body;
            EXPECT_EQ(owner.read("ShareEvent", id).status, entry.status == 200 ? 404 : 200);
            break;
        }
        }
    }
}

TEST_P(AccessMatrixTest, AQueryLimitCountsOnlyRecordsTheCallerMayRead)
{
    // Five records hidden from the caller come first in the order, n 0 to 4, and the readable one
    // last. A limit of 1 applied before the rights would be spent on n 0 and leave the answer
    // empty.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(owner.create("Event", {{"n", i}}, aclFor(Rights::privateRights)).status, 201);
    ASSERT_EQ(owner.create("Event", {{"n", 10}}, aclFor(Rights::defaultRights)).status, 201);
    auto answer = other.query("Event", {}, {"n"}, 1);
    ASSERT_EQ(testsupport::objectIds(answer).size(), 1u);
    EXPECT_EQ(answer.json()["results"][0]["fields"]["n"], 10);
    EXPECT_EQ(testsupport::objectIds(owner.query("Event", {}, {"n"})).size(), 6u);
}

TEST_P(AccessMatrixTest, ARecordCreatedWithoutASessionIsReadByEveryoneAndChangedByNoOne)
{
    auto created = anonymous.create("Event", {{"title", "anonymous"}});
    ASSERT_EQ(created.status, 201) << created.body;
    // With no user to name, the rights hold only the entry for everyone, without write, so not
    // even a request like the one that created it can change the record.
    EXPECT_EQ(created.json()["ACL"], (nlohmann::json{{"*", {{"read", true}, {"write", false}}}}));
    std::string id = created.json()["objectId"];
    EXPECT_EQ(other.read("Event", id).status, 200);
    EXPECT_EQ(anonymous.update("Event", id, {{"title", "changed"}}).status, 401);
    EXPECT_EQ(other.update("Event", id, {{"title", "changed"}}).status, 403);
    EXPECT_EQ(anonymous.read("Event", id).json()["fields"]["title"], "anonymous");
}

TEST_P(AccessMatrixTest, ChangingTheRightsNeedsTheWriteRight)
{
    auto created = owner.create("Event", {{"title", "mine"}}, aclFor(Rights::defaultRights));
    std::string id = created.json()["objectId"];
    // This ACL leaves the owner out, so the owner's read below would fail if the refused request
    // had still replaced the rights.
    nlohmann::json takeOver = {{"ACL", {{other.userId(), {{"read", true}, {"write", true}}}}}};
    EXPECT_EQ(other.http().put("/classes/Event/" + id, takeOver.dump()).status, 403);
    EXPECT_EQ(owner.read("Event", id).status, 200);
    nlohmann::json handOver = {{"ACL", {{other.userId(), {{"read", true}, {"write", true}}}}}};
    EXPECT_EQ(owner.http().put("/classes/Event/" + id, handOver.dump()).status, 200);
    // The new ACL replaces the old one whole: the entries for the owner and for everyone are gone,
    // so the owner now gets 404.
    EXPECT_EQ(owner.read("Event", id).status, 404);
    EXPECT_EQ(other.read("Event", id).status, 200);
}

ZELVIO_ON_EVERY_ENGINE(AccessMatrixTest);
