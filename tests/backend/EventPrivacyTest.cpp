// A private event is its creator's and the people it is shared with: no other account
// reads it by any route of the store (a plain query, a query by id or by a list of ids,
// a lookup, a batch), and sharing grants exactly the recipient. Public events keep the
// rights every account reads by.

#include "backend/EventOperations.h"
#include "backend/EventRecords.h"
#include "backend/ShareOperations.h"

#include "backend/Schema.h"
#include "support/StoreCaller.h"
#include "support/PostgresServer.h"
#include "support/StoreClientFixture.h"

#include <sqlite3.h>

#include <gmock/gmock.h>

using namespace std::chrono_literals;

namespace {

// Sets up three accounts, each on a client of its own against one server, and checks who can read
// an event that ana creates. The tests create, share, edit or switch an event through ana's
// client, then call readsOf for a reader, which asks for the event by six routes and returns a
// count per route. That map is compared whole with everyRouteAnswers, so a failure shows which
// route differs. The accounts must be signed up before any event is shared, since sharing needs
// their ids.
class EventPrivacyTest : public StoreClientFixture {
protected:
    void SetUp() override
    {
        // As the app's startup does.
        store::AccessRights readableByAll;
        // Records made through these clients start out readable by everyone, so a private event is
        // hidden only if the code under test narrows these defaults.
        readableByAll.publicRead = true;
        for (auto* person : {client.get(), benClient.get(), ciaClient.get()})
            person->setDefaultAccess(readableByAll, store::GrantCurrentUser::yes);
        ana = signUpAs(*client, "ana");
        ben = signUpAs(*benClient, "ben");
        cia = signUpAs(*ciaClient, "cia");
    }

    std::string createEvent(const std::string& title, Visibility visibility)
    {
        auto record = newEventRecord(*client, EventDraft{.title = title, .description = "Only for some", .category = "Music",
            .place = nullptr, .isPrivate = visibility == Visibility::isPrivate,
            .date = std::chrono::sys_days(2027y / 9 / 1) + 20h, .photo = nullptr, .capacity = std::nullopt});
        EXPECT_TRUE(save(*client, record));
        return record->objectId();
    }

    base::Result<void> share(const std::string& eventId, const store::UserAccountPtr& recipient)
    {
        // The share is written through ana's client with ana as the one who shares. The ids go in
        // the order event, recipient, sharer; all are strings, so the compiler would not notice a
        // swap.
        return await<base::Result<void>>(
            [&](auto done) { shareEvent(*client, eventId, recipient->objectId(), ana->objectId(), done); });
    }

    // Every way `reader` can ask for `eventId`, and how many records each answered.
    std::map<std::string, std::size_t> readsOf(store::RecordStore& reader, const std::string& username,
                                               const std::string& eventId)
    {
        std::map<std::string, std::size_t> answered;
        // An event the reader may not see has to come back as an empty list. An error also counts
        // as 0 but fails the check, so a refused query cannot pass for a hidden event.
        auto count = [&](const store::RecordQuery& query) {
            auto found = find(reader, query);
            EXPECT_TRUE(found) << (found ? "" : found.error().message);
            return found ? found->size() : 0u;
        };
        // The title is looked up through ana's client, so the query asks for the right text even
        // when `reader` cannot see the event. It matches by title alone, so events within one test
        // need different titles.
        answered["plain query"] = count(store::RecordQuery(schema::eventClass).equals(schema::key::title, titleOf(eventId)));
        answered["query by id"] = count(eventByIdQuery(eventId));
        answered["query by a list of ids"] =
            count(store::RecordQuery(schema::eventClass).in(schema::key::objectId, {store::FieldValue(eventId)}));
        // Two lookups started together go as one batch.
        CompletionProbe<base::Result<std::vector<store::RecordPtr>>> first, second;
        // Both lookups are started before either is waited for; waiting in between would send them
        // one after the other. The second is there to make a batch, and only the first one's count
        // is kept.
        reader.findRecords(eventByIdQuery(eventId), first.completion());
        reader.findRecords(eventByIdQuery(eventId), second.completion());
        EXPECT_TRUE(first.wait() && second.wait());
        answered["batched lookup"] = first.result() ? first.result()->size() : 0u;
        // The last two routes speak HTTP directly with a session of their own, so they show what
        // the server itself gives out, apart from anything the client library does.
        auto caller = loggedIn(username);
        answered["read by id"] = caller.read(schema::eventClass, eventId).status == 200 ? 1 : 0;
        auto batch = caller.http().post("/batch/query",
            nlohmann::json({{"queries", {{{"className", "Event"},
                {"query", {{"where", {testsupport::equals("objectId", eventId)}}}}}}}}).dump());
        // The request holds a single query, so its records are in the first answer.
        answered["batch request"] = batch.json()["answers"][0]["body"]["results"].size();
        return answered;
    }

    std::string titleOf(const std::string& eventId)
    {
        auto found = find(*client, eventByIdQuery(eventId));
        // Empty unless exactly one record has this id, so a missing event gives no title instead
        // of an access past the end.
        return found && found->size() == 1 ? found->front()->text(schema::key::title).value_or("") : "";
    }

    testsupport::StoreCaller loggedIn(const std::string& username)
    {
        testsupport::StoreCaller caller(server);
        // The password follows from the username, "correct horse ana" for ana, so it has to match
        // the one the account was signed up with.
        auto answer = caller.http().post("/login",
            nlohmann::json({{"username", username}, {"password", "correct horse " + username}}).dump());
        EXPECT_EQ(answer.status, 200) << answer.body;
        // Later requests of this caller carry the session token and so count as this user's.
        caller.http().setHeader("X-Zelvio-Session", answer.json().value("sessionToken", ""));
        return caller;
    }

    // A fault put into the store's database on purpose: inserting a share fails.
    void refuseNewShares()
    {
        sqlite3* raw = nullptr;
        auto file = server.dataFolder() / "data" / "store.sqlite";
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Closes the connection on every way out, including an ASSERT below that returns early.
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(raw, sqlite3_close);
        // The server has the same database open, so creating the trigger may have to wait for its
        // lock; up to 10 seconds are allowed before it fails as busy.
        sqlite3_busy_timeout(raw, 10000);
        // The trigger becomes part of the database schema, so it outlasts this connection and also
        // applies to the server's inserts. It covers the share table alone: saving the event's
        // changed rights still works, and only the step after it fails.
        ASSERT_EQ(sqlite3_exec(raw,
                      "CREATE TRIGGER refuse_shares BEFORE INSERT ON \"class_ShareEvent\""
                      " BEGIN SELECT RAISE(ABORT, 'no shares'); END",
                      nullptr, nullptr, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(raw);
    }

    // The names must be the keys that readsOf fills in. A route added to one and not the other
    // makes every comparison fail.
    static std::map<std::string, std::size_t> everyRouteAnswers(std::size_t count)
    {
        std::map<std::string, std::size_t> answered;
        for (const char* route : {"plain query", "query by id", "query by a list of ids", "batched lookup", "read by id",
                 "batch request"})
            answered[route] = count;
        return answered;
    }

    // The folders are declared before the clients because members are initialised in this order
    // and the clients take their paths; they are also destroyed after the clients.
    testsupport::TemporaryFolder benData, ciaData;
    std::unique_ptr<store::RecordStore> benClient = clientFor(benData.path());
    std::unique_ptr<store::RecordStore> ciaClient = clientFor(ciaData.path());
    store::UserAccountPtr ana, ben, cia;
};

}

TEST_F(EventPrivacyTest, APrivateEventIsReadByItsCreatorAloneThroughEveryRoute)
{
    auto hidden = createEvent("Hidden", Visibility::isPrivate);
    auto open = createEvent("Open", Visibility::isPublic);
    EXPECT_EQ(readsOf(*client, "ana", hidden), everyRouteAnswers(1));
    EXPECT_EQ(readsOf(*benClient, "ben", hidden), everyRouteAnswers(0));
    // The same reader and routes find a public event, so the zeros above come from the event's
    // rights and not from a reader that finds nothing.
    EXPECT_EQ(readsOf(*benClient, "ben", open), everyRouteAnswers(1)) << "a public event keeps its rights";
}

TEST_F(EventPrivacyTest, SharingAPrivateEventLetsItsRecipientAloneReadIt)
{
    auto hidden = createEvent("Hidden", Visibility::isPrivate);
    ASSERT_TRUE(share(hidden, ben));
    EXPECT_EQ(readsOf(*benClient, "ben", hidden), everyRouteAnswers(1));
    EXPECT_EQ(readsOf(*ciaClient, "cia", hidden), everyRouteAnswers(0)) << "a third account still reads nothing";
    // Read, not written: the recipient cannot change or delete it.
    auto theirs = find(*benClient, eventByIdQuery(hidden));
    // ben holds the record itself, so the failed removal below is about his rights and not about a
    // record he could not find.
    ASSERT_TRUE(theirs && theirs->size() == 1);
    EXPECT_FALSE(remove(*benClient, theirs->front()));
    ASSERT_TRUE(share(hidden, cia));
    // Finding the event here also shows that ben's attempt to delete it left it in place.
    EXPECT_EQ(readsOf(*ciaClient, "cia", hidden), everyRouteAnswers(1));
}

TEST_F(EventPrivacyTest, AShareThatCannotBeWrittenTakesItsReadGrantBack)
{
    if (testsupport::testStorageIsPostgres())
        GTEST_SKIP() << "the fault is put into the SQLite database; the steps are the client's on any engine";
    auto hidden = createEvent("Hidden", Visibility::isPrivate);
    // The store refuses every new share, after the event's grant was saved.
    refuseNewShares();
    auto answer = await<base::Result<void>>(
        [&](auto done) { shareEvent(*client, hidden, ben->objectId(), ana->objectId(), done); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(readsOf(*benClient, "ben", hidden), everyRouteAnswers(0));
    auto record = find(*client, eventByIdQuery(hidden));
    ASSERT_TRUE(record && record->size() == 1);
    // Looks at the saved rights themselves, read back through ana's client, to show that the grant
    // to ben is gone from the event.
    EXPECT_FALSE(record->front()->accessRights()->canRead(ben->objectId()));
}

TEST_F(EventPrivacyTest, SwitchingAnEventBetweenPublicAndPrivateChangesWhoReadsIt)
{
    auto event = createEvent("Switched", Visibility::isPublic);
    // Everyone can read the event at this point, so the share makes no visible difference until
    // the event turns private.
    ASSERT_TRUE(share(event, ben));
    auto record = find(*client, eventByIdQuery(event));
    ASSERT_TRUE(record && record->size() == 1);
    // Turning private has to take reading from everyone yet leave it to ben. The same record
    // object is used again for the switch back.
    ASSERT_TRUE(await<base::Result<void>>(
        [&](auto done) { setEventVisibility(*client, record->front(), Visibility::isPrivate, done); }));
    EXPECT_EQ(readsOf(*ciaClient, "cia", event), everyRouteAnswers(0));
    EXPECT_EQ(readsOf(*benClient, "ben", event), everyRouteAnswers(1)) << "the one it was shared with still reads it";
    ASSERT_TRUE(await<base::Result<void>>(
        [&](auto done) { setEventVisibility(*client, record->front(), Visibility::isPublic, done); }));
    EXPECT_EQ(readsOf(*ciaClient, "cia", event), everyRouteAnswers(1));
}

TEST_F(EventPrivacyTest, AnEditKeepsTheRecipientsOfAPrivateEventAndAChangeOfPrivacyChangesWhoReadsIt)
{
    auto event = createEvent("Before", Visibility::isPrivate);
    ASSERT_TRUE(share(event, ben));
    auto record = find(*client, eventByIdQuery(event));
    ASSERT_TRUE(record && record->size() == 1);
    // Each edit saves a whole draft onto the same record object, so the rights one edit leaves are
    // the starting point of the next. Only the title and the visibility vary.
    auto edited = [&](const std::string& title, Visibility visibility) {
        EventDraft draft{.title = title, .description = "Changed", .category = "Arts", .place = nullptr,
            .isPrivate = visibility == Visibility::isPrivate, .date = std::chrono::sys_days(2027y / 10 / 1),
            .photo = nullptr, .capacity = 30};
        return await<base::Result<void>>([&](auto done) { saveEventChanges(*client, record->front(), draft, done); });
    };

    ASSERT_TRUE(edited("Still private", Visibility::isPrivate));
    EXPECT_EQ(titleOf(event), "Still private");
    EXPECT_EQ(readsOf(*benClient, "ben", event), everyRouteAnswers(1)) << "its recipient keeps reading it";
    EXPECT_EQ(readsOf(*ciaClient, "cia", event), everyRouteAnswers(0));

    ASSERT_TRUE(edited("Now public", Visibility::isPublic));
    EXPECT_EQ(readsOf(*ciaClient, "cia", event), everyRouteAnswers(1));

    // Goes through public and back, so ben's access must survive an edit that opened the event to
    // everyone and one that closed it again.
    ASSERT_TRUE(edited("Private again", Visibility::isPrivate));
    EXPECT_EQ(readsOf(*ciaClient, "cia", event), everyRouteAnswers(0));
    EXPECT_EQ(readsOf(*benClient, "ben", event), everyRouteAnswers(1)) << "the share still lets its recipient read it";

    // Read through ben's client, so the fields compared come from the store and not from the
    // record object that ana edited.
    auto stored = find(*benClient, eventByIdQuery(event));
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ(stored->front()->objectId(), event) << "the same record, changed";
    EXPECT_EQ(stored->front()->text(schema::key::description), "Changed");
    EXPECT_EQ(stored->front()->number(schema::key::capacity), 30.0);
    // The edit must leave the event with its creator.
    EXPECT_EQ(stored->front()->text(schema::key::userId), ana->objectId());
}

TEST_F(EventPrivacyTest, PrivateEventsAnEarlierVersionLeftReadableAreTightenedByTheirCreator)
{
    // As the earlier version saved them: the default rights, everyone reads.
    auto old = newEventRecord(*client, EventDraft{.title = "Old private", .description = "Before", .category = "Music",
        .place = nullptr, .isPrivate = false, .date = std::chrono::sys_days(2027y / 9 / 2), .photo = nullptr,
        .capacity = std::nullopt});
    // Set by hand after the record was built as a public one, so the field says private while the
    // rights still let everyone read.
    old->setField(schema::key::isPrivate, store::FieldValue(true));
    ASSERT_TRUE(save(*client, old));
    // The share record is saved directly and not through shareEvent, so the event's own rights
    // gain no grant for ben. The tightening has to work it out from the share.
    auto sharedOne = newShareRecord(*client, old->objectId(), ben->objectId(), ana->objectId());
    ASSERT_TRUE(save(*client, sharedOne));
    auto open = createEvent("Open", Visibility::isPublic);
    // Makes sure the event really is readable by a stranger first; otherwise the zeros after the
    // tightening would prove nothing.
    ASSERT_EQ(readsOf(*ciaClient, "cia", old->objectId()), everyRouteAnswers(1));

    auto tightened = await<base::Result<int>>([&](auto done) { tightenOwnPrivateEvents(*client, done); });
    ASSERT_TRUE(tightened) << tightened.error().message;
    // ana has two events and only the private one is counted; the public one must stay as it is.
    EXPECT_EQ(*tightened, 1);
    EXPECT_EQ(readsOf(*ciaClient, "cia", old->objectId()), everyRouteAnswers(0));
    EXPECT_EQ(readsOf(*benClient, "ben", old->objectId()), everyRouteAnswers(1)) << "its recipient keeps reading it";
    EXPECT_EQ(readsOf(*ciaClient, "cia", open), everyRouteAnswers(1));
    auto again = await<base::Result<int>>([&](auto done) { tightenOwnPrivateEvents(*client, done); });
    EXPECT_TRUE(again && *again == 0) << "once tightened, nothing is left to do";
}
