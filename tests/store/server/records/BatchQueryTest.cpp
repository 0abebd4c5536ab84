// POST /batch/query: each query answered as its own request would be, in order, each
// filtered by the caller's rights on its own; a bad entry fails alone; the batch's own
// shape is checked.

#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// The extra braces around the condition make "where" a list of one. The class name goes in
// unchecked, so the same helper also asks for a class that holds no records.
nlohmann::json byId(const std::string& className, const std::string& id)
{
    return {{"className", className}, {"query", {{"where", {testsupport::equals("objectId", id)}}}}};
}

// The batch must answer 200 even when entries in it fail; their own statuses stand inside
// "answers". EXPECT is used because gtest's ASSERT macros need a function returning void.
nlohmann::json batch(StoreCaller& caller, const nlohmann::json& queries)
{
    auto answer = caller.http().post("/batch/query", nlohmann::json{{"queries", queries}}.dump());
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json()["answers"];
}

// Ids keep the order of the answer. Pass only an entry that has body.results: the reference is
// const, and nlohmann's const operator[] must not be given a missing key.
std::vector<std::string> idsIn(const nlohmann::json& answer)
{
    std::vector<std::string> ids;
    for (const auto& record : answer["body"]["results"])
        ids.push_back(record["objectId"]);
    return ids;
}

}

class BatchQueryTest : public testsupport::OnEveryEngine {};

TEST_P(BatchQueryTest, EachQueryIsAnsweredOnItsOwnWithTheCallersRights)
{
    StoreServer store{onThisEngine()};
    auto alice = StoreCaller::signUp(store, "alice");
    auto bob = StoreCaller::signUp(store, "bob");
    auto open = alice.create("Event", {{"title", "open"}}).json()["objectId"].get<std::string>();
    // The rights name alice alone, so the same lookup must find this record for her and nothing
    // for bob.
    auto secret = alice.create("Event", {{"title", "secret"}},
        nlohmann::json{{alice.userId(), {{"read", true}, {"write", true}}}}).json()["objectId"].get<std::string>();
    auto join = bob.create("JoinEvent", {{"userId", bob.userId()}, {"eventId", open}}).json()["objectId"].get<std::string>();

    // Entry 0 is hidden from bob, 1 and 2 are readable in two classes, 3 has a malformed class
    // name, 4 a limit that is refused, and 5 a class nothing was written to. Good entries stand on
    // both sides of the bad ones, so a failure that spread or shifted the answers would show.
    auto queries = nlohmann::json::array({byId("Event", secret), byId("Event", open), byId("JoinEvent", join),
        {{"className", "no such class!"}, {"query", nlohmann::json::object()}},
        {{"className", "Event"}, {"query", {{"limit", 5000}}}}, byId("Nothing", open)});
    auto asBob = batch(bob, queries);
    // The checks below index up to 5, so a short answer has to stop the test here.
    ASSERT_EQ(asBob.size(), queries.size());
    EXPECT_EQ(idsIn(asBob[0]), std::vector<std::string>{}) << "alice's private event is hidden from bob";
    EXPECT_EQ(idsIn(asBob[1]), std::vector<std::string>{open});
    EXPECT_EQ(idsIn(asBob[2]), std::vector<std::string>{join});
    EXPECT_EQ(asBob[3]["status"], 400);
    EXPECT_EQ(asBob[3]["body"]["code"], "invalid_class_name");
    EXPECT_EQ(asBob[4]["status"], 400);
    // A well-formed class name without records is an empty result, not an error like entry 3.
    EXPECT_EQ(asBob[5]["status"], 200);
    EXPECT_EQ(idsIn(asBob[5]), std::vector<std::string>{});

    // The owner finds the record, which shows that bob's empty answer came from his rights and not
    // from a missing record.
    auto asAlice = batch(alice, nlohmann::json::array({byId("Event", secret)}));
    EXPECT_EQ(idsIn(asAlice[0]), std::vector<std::string>{secret});
    StoreCaller anonymous(store);
    EXPECT_EQ(idsIn(batch(anonymous, nlohmann::json::array({byId("Event", secret)}))[0]), std::vector<std::string>{});
}

TEST_P(BatchQueryTest, TheBatchItselfMustBeAListOfAtMostAHundred)
{
    StoreServer store{onThisEngine()};
    auto alice = StoreCaller::signUp(store, "alice");
    nlohmann::json tooMany = nlohmann::json::array();
    // One more than the limit of a hundred. Each entry is well formed, so only their number can be
    // the reason for the refusal.
    for (int i = 0; i < 101; ++i)
        tooMany.push_back(byId("Event", "x"));
    struct Case {
        const char* what;
        // Kept as raw text, so that bodies of the wrong shape are sent exactly as written.
        std::string body;
        const char* code;
    };
    std::vector<Case> cases = {
        {"no list", "{}", "invalid_batch"},
        {"an empty list", R"({"queries": []})", "invalid_batch"},
        {"not a list", R"({"queries": {"className": "Event"}})", "invalid_batch"},
        {"101 queries", nlohmann::json{{"queries", tooMany}}.dump(), "batch_too_large"},
    };
    for (const auto& testCase : cases) {
        auto answer = alice.http().post("/batch/query", testCase.body);
        EXPECT_EQ(answer.status, 400) << testCase.what;
        EXPECT_EQ(answer.json()["code"], testCase.code) << testCase.what;
    }
}

// The lookups by objectId of a batch are read together; each answer must still be what the
// same query sent alone answers, for every kind of lookup, caller and right.
TEST_P(BatchQueryTest, LookupsByObjectIdAnswerExactlyAsEachSentAlone)
{
    StoreServer store{onThisEngine()};
    auto alice = StoreCaller::signUp(store, "alice");
    auto bob = StoreCaller::signUp(store, "bob");
    auto idOf = [](const testsupport::HttpResponse& created) { return created.json()["objectId"].get<std::string>(); };
    auto open = idOf(alice.create("Event", {{"title", "open"}}));
    auto secret = idOf(alice.create("Event", {{"title", "secret"}},
        nlohmann::json{{alice.userId(), {{"read", true}, {"write", true}}}}));
    auto shared = idOf(alice.create("Event", {{"title", "shared"}},
        nlohmann::json{{alice.userId(), {{"read", true}, {"write", true}}}, {bob.userId(), {{"read", true}}}}));
    auto join = idOf(bob.create("JoinEvent", {{"userId", bob.userId()}, {"eventId", open}}));
    // update() replaces or adds top-level keys of the query only, so the objectId condition stays
    // beside the added skip or limit.
    auto byIdWith = [](const std::string& className, const std::string& id, nlohmann::json extra) {
        auto entry = byId(className, id);
        entry["query"].update(extra);
        return entry;
    };
    // Besides plain hits and misses: the same id twice (entries 0 and 4), ids asked of the wrong
    // class (5 and 7), a skip past the only match, a second condition that the title "open" fails,
    // and a number in place of an id.
    auto queries = nlohmann::json::array({
        byId("Event", open),
        byId("Event", secret),
        byId("Event", shared),
        byId("Event", "noSuchRecord"),
        byId("Event", open),
        byId("Event", join),
        byId("JoinEvent", join),
        byId("JoinEvent", open),
        byIdWith("Event", open, {{"skip", 1}}),
        byIdWith("Event", open, {{"limit", 1}}),
        {{"className", "Event"}, {"query", {{"where", {testsupport::equals("objectId", open),
            testsupport::equals("title", "other")}}}}},
        {{"className", "Event"}, {"query", {{"where", {testsupport::equals("objectId", 7)}}}}},
        byId("Nothing", open),
    });
    StoreCaller anonymous(store);
    // Pointers let one loop use the three callers without copying them.
    for (auto* caller : {&bob, &alice, &anonymous}) {
        auto answers = batch(*caller, queries);
        ASSERT_EQ(answers.size(), queries.size());
        for (std::size_t i = 0; i < queries.size(); ++i) {
            SCOPED_TRACE(queries[i].dump());
            // The single request is the reference, so no expected results are listed. Nothing is
            // written between the batch and these requests, so a difference can only come from the
            // way of asking.
            auto alone = caller->http().post("/classes/" + queries[i]["className"].get<std::string>() + "/query",
                queries[i]["query"].dump());
            EXPECT_EQ(answers[i]["status"], alone.status);
            EXPECT_EQ(answers[i]["body"], alone.json());
        }
    }
    // The comparison above would also pass if both ways hid the record. This pins entry 2 to the
    // record that bob may read but not write.
    EXPECT_EQ(idsIn(batch(bob, queries)[2]), std::vector<std::string>{shared}) << "a read grant shows the record";
}

// gtest runs TEST_P bodies only for a suite instantiated with parameters.
ZELVIO_ON_EVERY_ENGINE(BatchQueryTest);
