// Every query and write the app makes, against a real service, with the answers and the
// access outcomes the screens rely on.

#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using testsupport::atLeast;
using testsupport::containsText;
using testsupport::dateValue;
using testsupport::equals;
using testsupport::objectIds;
using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// Plays the app's screens against a running service: searching events, joining and leaving them,
// sharing them, and listing users. The helpers create records with the fields the app stores and
// return the new id, which the tests then look for in query answers. Events, joins and shares are
// separate records linked only by the ids in their fields, so a list of joined events takes one
// query for the links and another for each event. The tests also check what a second user is
// refused, and that a refused or unrelated request leaves the records alone.
class AppQueriesTest : public testsupport::OnEveryEngine {
protected:
    StoreServer store{onThisEngine()};
    StoreCaller alice = StoreCaller::signUp(store, "alice", {{"name", "Alicia"}, {"surname", "Puig"}});
    StoreCaller bob = StoreCaller::signUp(store, "bob", {{"name", "Bernat"}, {"surname", "Vidal"}});

    // The fields of a new event, in the order the new-event form writes them.
    nlohmann::json eventFields(StoreCaller& creator, const std::string& category, const std::string& location,
        const std::string& date, bool isPrivate = false)
    {
        // The title is built from the location, so an event in "Barcelona" is called "Event in
        // Barcelona", which later tests compare with. No ACL is passed along, so the record gets
        // the service's default rights.
        return {{"userId", creator.userId()}, {"title", "Event in " + location}, {"description", "A night out"},
            {"category", category}, {"location", location}, {"latitude", 41.3874}, {"longitude", 2.1686},
            {"isPrivate", isPrivate}, {"date", dateValue(date)},
            {"image", {{"__type", "File"}, {"name", "image.jpg"}, {"id", "none"}}}};
    }

    std::string createEvent(StoreCaller& creator, const std::string& category, const std::string& location,
        const std::string& date, bool isPrivate = false)
    {
        auto created = creator.create("Event", eventFields(creator, category, location, date, isPrivate));
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void. A failed creation is reported here and the test goes on with an empty id.
        EXPECT_EQ(created.status, 201) << created.body;
        return created.json().value("objectId", "");
    }

    // Makes a new record on each call, even when the user has joined the event before.
    std::string join(StoreCaller& user, const std::string& eventId)
    {
        auto created = user.create("JoinEvent", {{"userId", user.userId()}, {"eventId", eventId}});
        EXPECT_EQ(created.status, 201) << created.body;
        return created.json().value("objectId", "");
    }

    std::string share(StoreCaller& sharer, const StoreCaller& recipient, const std::string& eventId)
    {
        // The rights are spelled out because the default ones would let only the sharer write, and
        // the recipient must be able to delete the share. userId is the recipient, currentUserId
        // the sharer.
        nlohmann::json acl = {{"*", {{"read", true}}}, {sharer.userId(), {{"read", true}, {"write", true}}},
            {recipient.userId(), {{"read", true}, {"write", true}}}};
        auto created = sharer.create("ShareEvent",
            {{"eventId", eventId}, {"userId", recipient.userId()}, {"currentUserId", sharer.userId()}}, acl);
        EXPECT_EQ(created.status, 201) << created.body;
        return created.json().value("objectId", "");
    }
};

}

TEST_P(AppQueriesTest, TheSearchFindsEventsOfTheCategoryInTheTownFromTheDateInDateOrder)
{
    // The matching events are created out of date order, so an answer in order of creation would
    // fail.
    auto later = createEvent(alice, "Arts", "Teatre Lliure, Barcelona", "2026-12-22T20:00:00.000Z");
    auto sooner = createEvent(bob, "Arts", "Placa Reial, Barcelona, Spain", "2026-12-21T18:00:00.000Z");
    // Exactly on the date asked for: the lower limit includes its own value.
    auto onTheDay = createEvent(alice, "Arts", "Barcelona", "2026-12-21T00:00:00.000Z");
    auto privateOne = createEvent(alice, "Arts", "Barcelona", "2026-12-23T10:00:00.000Z", true);
    // Each of these four fails just one constraint: the category, the town, the date by one
    // minute, and the letter case of the town.
    createEvent(alice, "Music", "Barcelona", "2026-12-22T10:00:00.000Z");
    createEvent(alice, "Arts", "Girona", "2026-12-22T10:00:00.000Z");
    createEvent(alice, "Arts", "Barcelona", "2026-12-20T23:59:00.000Z");
    createEvent(alice, "Arts", "barcelona", "2026-12-22T10:00:00.000Z");

    auto hits = alice.query("Event",
        {equals("category", "Arts"), containsText("location", "Barcelona"),
            atLeast("date", dateValue("2026-12-21T00:00:00.000Z"))},
        {"date"});
    ASSERT_EQ(hits.status, 200) << hits.body;
    // The service leaves "isPrivate" to the screen; it answers every matching record.
    EXPECT_THAT(objectIds(hits), ElementsAre(onTheDay, sooner, later, privateOne));
    // The earliest event, onTheDay. Its number, boolean and date must come back as the kinds they
    // were stored as, not as text.
    auto first = hits.json()["results"][0]["fields"];
    EXPECT_EQ(first["latitude"], 41.3874);
    EXPECT_EQ(first["isPrivate"], false);
    EXPECT_EQ(first["date"], dateValue("2026-12-21T00:00:00.000Z"));
}

TEST_P(AppQueriesTest, TheSearchWithOnlySomeFieldsFilledUsesOnlyThoseConstraints)
{
    auto arts = createEvent(alice, "Arts", "Girona", "2026-12-22T20:00:00.000Z");
    auto music = createEvent(alice, "Music", "Barcelona", "2026-12-21T20:00:00.000Z");
    // No constraints at all means every event, still in the order asked for.
    EXPECT_THAT(objectIds(alice.query("Event", {}, {"date"})), ElementsAre(music, arts));
    EXPECT_THAT(objectIds(alice.query("Event", {containsText("location", "Gir")}, {"date"})), ElementsAre(arts));
}

TEST_P(AppQueriesTest, ContainsTextMatchesLiterallyAndRespectsLetterCase)
{
    auto percent = createEvent(alice, "Arts", "100% Barcelona", "2026-12-22T20:00:00.000Z");
    auto underscore = createEvent(alice, "Arts", "Sala_B, Girona", "2026-12-22T20:00:00.000Z");
    // This one and "SalaXB" are there to be found by mistake: read as SQL LIKE wildcards, "100% B"
    // would match "1000 Barcelona" and "a_B" would match "SalaXB".
    createEvent(alice, "Arts", "1000 Barcelona", "2026-12-22T20:00:00.000Z");
    createEvent(alice, "Arts", "SalaXB, Girona", "2026-12-22T20:00:00.000Z");
    auto backslash = createEvent(alice, "Arts", "Sala\\B, Reus", "2026-12-22T20:00:00.000Z");
    struct Case { const char* text; std::vector<std::string> ids; };
    // The text "\%" is a backslash followed by a percent sign, which no location holds. Taken as
    // an escaped percent sign it would wrongly find the first event. The two spellings of Girona
    // find nothing because the letter case differs.
    for (const Case& entry : std::vector<Case>{{"0%", {percent}}, {"%", {percent}}, {"100% B", {percent}},
             {"a_B", {underscore}}, {"_", {underscore}}, {"a\\B", {backslash}}, {"\\", {backslash}}, {"\\%", {}},
             {"GIRONA", {}}, {"girona", {}}, {"*", {}}}) {
        SCOPED_TRACE(entry.text);
        EXPECT_THAT(objectIds(alice.query("Event", {containsText("location", entry.text)})),
            testing::UnorderedElementsAreArray(entry.ids));
    }
}

TEST_P(AppQueriesTest, TheCreatedListHoldsTheUsersOwnEventsInDateOrder)
{
    auto second = createEvent(alice, "Arts", "Barcelona", "2026-12-24T20:00:00.000Z", true);
    auto first = createEvent(alice, "Music", "Girona", "2026-12-22T20:00:00.000Z");
    // Another user's event dated between the two, so a list that ignored userId would show it in
    // the middle.
    createEvent(bob, "Arts", "Barcelona", "2026-12-23T20:00:00.000Z");
    EXPECT_THAT(objectIds(alice.query("Event", {equals("userId", alice.userId())}, {"date"})), ElementsAre(first, second));
}

TEST_P(AppQueriesTest, TheJoinedListResolvesEachJoinEventWithOneEventQueryByObjectId)
{
    auto concert = createEvent(bob, "Music", "Barcelona", "2026-12-22T20:00:00.000Z");
    auto play = createEvent(bob, "Arts", "Girona", "2026-12-23T20:00:00.000Z");
    join(alice, concert);
    join(alice, play);
    // A second user's link to the same play, which must not put the play twice in alice's list.
    join(bob, play);

    auto links = alice.query("JoinEvent", {equals("userId", alice.userId())});
    ASSERT_EQ(links.status, 200);
    std::vector<std::string> eventIds;
    // Copied before the loop: a range-for directly over part of a temporary would, before C++23,
    // walk through a value already destroyed.
    auto linkRecords = links.json()["results"];
    for (const auto& link : linkRecords)
        eventIds.push_back(link["fields"]["eventId"]);
    // The links were asked for without an order, so the test accepts them in any.
    EXPECT_THAT(eventIds, UnorderedElementsAre(concert, play));
    for (const auto& eventId : eventIds)
        EXPECT_THAT(objectIds(alice.query("Event", {equals("objectId", eventId)})), ElementsAre(eventId));
}

TEST_P(AppQueriesTest, JoiningAndLeavingTouchOnlyTheUsersOwnJoinEvents)
{
    auto concert = createEvent(bob, "Music", "Barcelona", "2026-12-22T20:00:00.000Z");
    // Queries anew on each call, so it shows the state after the joins and deletes made so far.
    auto joinState = [&](StoreCaller& user) {
        return objectIds(user.query("JoinEvent", {equals("userId", user.userId()), equals("eventId", concert)}));
    };
    EXPECT_THAT(joinState(alice), IsEmpty());
    auto aliceJoin = join(alice, concert);
    auto twice = join(alice, concert);
    auto bobJoin = join(bob, concert);
    EXPECT_THAT(joinState(alice), UnorderedElementsAre(aliceJoin, twice));

    // Everyone may read a join, so the refusal is 403 rather than 404.
    EXPECT_EQ(bob.remove("JoinEvent", aliceJoin).status, 403);
    // The ids are fetched once, before the first delete. Leaving has to remove every one of them,
    // since joining twice left two records.
    for (const auto& id : joinState(alice))
        EXPECT_EQ(alice.remove("JoinEvent", id).status, 200);
    EXPECT_THAT(joinState(alice), IsEmpty());
    EXPECT_THAT(joinState(bob), ElementsAre(bobJoin));
}

TEST_P(AppQueriesTest, AnEventIsNeitherChangedNorDeletedByAnotherUser)
{
    auto concert = createEvent(alice, "Music", "Barcelona", "2026-12-22T20:00:00.000Z");
    EXPECT_EQ(bob.update("Event", concert, {{"title", "Mine now"}}).status, 403);
    EXPECT_EQ(bob.remove("Event", concert).status, 403);
    // The refusals alone would not show that nothing was written, so the stored title is checked
    // too.
    auto stored = alice.read("Event", concert);
    EXPECT_EQ(stored.json()["fields"]["title"], "Event in Barcelona");
}

TEST_P(AppQueriesTest, DeletingAnEventLeavesTheRecordsThatPointToIt)
{
    auto concert = createEvent(alice, "Music", "Barcelona", "2026-12-22T20:00:00.000Z");
    auto joined = join(bob, concert);
    auto shared = share(alice, bob, concert);
    // Deletes by way of a query for the event's id. Nothing cascades: bob's join and share still
    // name an event that is gone, and a screen that follows them must expect an empty answer.
    for (const auto& id : objectIds(alice.query("Event", {equals("objectId", concert)})))
        EXPECT_EQ(alice.remove("Event", id).status, 200);
    EXPECT_THAT(objectIds(bob.query("Event", {equals("objectId", concert)})), IsEmpty());
    EXPECT_THAT(objectIds(bob.query("JoinEvent", {equals("userId", bob.userId())})), ElementsAre(joined));
    EXPECT_THAT(objectIds(bob.query("ShareEvent", {equals("userId", bob.userId())})), ElementsAre(shared));
}

TEST_P(AppQueriesTest, TheRecipientSeesSharedEventsAndDeletesEveryShareOfOne)
{
    auto concert = createEvent(alice, "Music", "Barcelona", "2026-12-22T20:00:00.000Z");
    auto play = createEvent(alice, "Arts", "Girona", "2026-12-23T20:00:00.000Z");
    auto carol = StoreCaller::signUp(store, "carol");
    auto first = share(alice, bob, concert);
    // The same event shared twice with the same user gives two records.
    auto second = share(alice, bob, concert);
    auto other = share(alice, bob, play);
    auto carols = share(alice, carol, concert);

    EXPECT_THAT(objectIds(bob.query("ShareEvent", {equals("userId", bob.userId())})),
        UnorderedElementsAre(first, second, other));
    // Carol received a share of the same concert, but her write right covers only her own share,
    // not bob's.
    EXPECT_EQ(carol.remove("ShareEvent", first).status, 403);
    // The userId constraint is needed because everyone may read shares: the event id alone would
    // also bring carol's, which bob may not delete.
    auto mine = objectIds(bob.query("ShareEvent", {equals("eventId", concert), equals("userId", bob.userId())}));
    EXPECT_THAT(mine, UnorderedElementsAre(first, second));
    for (const auto& id : mine)
        EXPECT_EQ(bob.remove("ShareEvent", id).status, 200);
    EXPECT_THAT(objectIds(bob.query("ShareEvent", {equals("userId", bob.userId())})), ElementsAre(other));
    EXPECT_THAT(objectIds(carol.query("ShareEvent", {equals("userId", carol.userId())})), ElementsAre(carols));
}

TEST_P(AppQueriesTest, TheUserListIsOrderedByNameAndShowsNoEmailOfOthers)
{
    auto carol = StoreCaller::signUp(store, "carol", {{"name", "Carla"}, {"surname", "Roig"}});
    auto list = alice.http().post("/users/query", R"({"order": ["name"]})");
    ASSERT_EQ(list.status, 200) << list.body;
    // By name: Alicia, Bernat, Carla.
    EXPECT_THAT(objectIds(list), ElementsAre(alice.userId(), bob.userId(), carol.userId()));
    // Searches the whole body as text, so an address under any field name would be noticed.
    EXPECT_EQ(list.body.find("bob@example.org"), std::string::npos);
    EXPECT_EQ(list.body.find("carol@example.org"), std::string::npos);
}

TEST_P(AppQueriesTest, AnEventKeepsEveryFieldWithItsKindAndItsPhoto)
{
    // The length is passed because the bytes hold a NUL, where a string built from the literal
    // alone would end.
    auto uploaded = alice.http().post("/files/image.jpg", std::string("\xFF\xD8\xFF\xE0 jpeg bytes \0 end", 20), "image/jpeg");
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    auto fields = eventFields(alice, "Arts", "Barcelona", "2026-12-22T20:30:00.000Z");
    // The answer to the upload is itself the value of a file field and goes into the record
    // unchanged.
    fields["image"] = uploaded.json();
    auto created = alice.create("Event", fields);
    ASSERT_EQ(created.status, 201);
    auto stored = bob.read("Event", created.json()["objectId"]).json();
    // Compares the whole object, so a field that is lost, added or changed in kind fails the test.
    EXPECT_EQ(stored["fields"], fields);
    EXPECT_EQ(stored["ACL"], alice.defaultAcl());
    // The photo is fetched by the id in the stored record, and by a user who did not upload it.
    auto photo = bob.http().get("/files/" + stored["fields"]["image"]["id"].get<std::string>());
    EXPECT_EQ(photo.status, 200);
    EXPECT_EQ(photo.body, std::string("\xFF\xD8\xFF\xE0 jpeg bytes \0 end", 20));
    EXPECT_EQ(photo.contentType, "image/jpeg");
}

TEST_P(AppQueriesTest, AnUpdateChangesAndRemovesFieldsAndKeepsTheRest)
{
    auto concert = createEvent(alice, "Music", "Barcelona", "2026-12-22T20:00:00.000Z");
    // A null removes the field, while fields the update does not name keep their values.
    auto updated = alice.update("Event", concert, {{"title", "Renamed"}, {"description", nullptr}});
    ASSERT_EQ(updated.status, 200) << updated.body;
    auto fields = alice.read("Event", concert).json()["fields"];
    EXPECT_EQ(fields["title"], "Renamed");
    EXPECT_FALSE(fields.contains("description"));
    EXPECT_EQ(fields["category"], "Music");
    // Queries must follow the update as well: the new title finds the event and the old one no
    // longer does.
    EXPECT_THAT(objectIds(alice.query("Event", {equals("title", "Renamed")})), ElementsAre(concert));
    EXPECT_THAT(objectIds(alice.query("Event", {equals("title", "Event in Barcelona")})), IsEmpty());
}

TEST_P(AppQueriesTest, AnAnswerHoldsAtMostOneHundredRecordsUnlessAskedAndSkipPages)
{
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(alice.create("JoinEvent", {{"userId", alice.userId()}, {"n", i}}).status, 201);
    // With 120 records stored, a query without a limit stops at 100; the next one asks for up to
    // 1000 and gets them all.
    EXPECT_EQ(objectIds(alice.query("JoinEvent", {equals("userId", alice.userId())})).size(), 100u);
    EXPECT_EQ(objectIds(alice.query("JoinEvent", {}, {}, 1000)).size(), 120u);
    // Skipping 110 of the records numbered 0 to 119 leaves 110 as the first. This holds only if n
    // is ordered as a number: as text, "99" would come last.
    auto page = alice.http().post("/classes/JoinEvent/query", R"({"order": ["n"], "limit": 5, "skip": 110})");
    std::vector<int> numbers;
    auto pageRecords = page.json()["results"];
    for (const auto& record : pageRecords)
        numbers.push_back(record["fields"]["n"]);
    EXPECT_THAT(numbers, ElementsAre(110, 111, 112, 113, 114));
}

ZELVIO_ON_EVERY_ENGINE(AppQueriesTest);
