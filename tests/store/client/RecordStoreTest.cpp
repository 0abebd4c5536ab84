// The client against a real zelvio-store: records, queries, files, service errors, a
// stopped service and many requests at once.

#include "store/common/QueryDescription.h"
#include "store/common/ValueCodec.h"
#include "support/StoreClientFixture.h"

#include <algorithm>
#include <set>

using namespace std::chrono_literals;
using store::Date;
using store::RecordPtr;
using store::RecordQuery;

namespace {

// Dates fall in December 2026 and are UTC, since sys_days counts from the UTC epoch: day(21, 18)
// is 18:00 on the 21st and day(24) is noon on the 24th. The same arguments give an equal value, so
// a test can save one and compare the read-back date with another call.
Date day(int d, int hour = 12)
{
    using namespace std::chrono;
    return sys_days{year{2026} / December / d} + hours{hour};
}

// The tests follow one pattern: build or save records through the fixture's client, read them back
// with a fresh query, and compare with what was set. saveEvent and titlesOf keep the query tests
// down to titles.
class RecordStoreTest : public StoreClientFixture {
protected:
    void SetUp() override
    {
        store::AccessRights everyone;
        everyone.publicRead = true;
        everyone.publicWrite = true;
        // No test here logs in or sets access on a record, so this default is the only access they
        // state.
        client->setDefaultAccess(everyone, store::GrantCurrentUser::no);
    }

    // Returns the same object that was passed to the save, which is how callers get the objectId
    // the save filled in. A failed save is recorded without ending the test, because ASSERT macros
    // cannot be used in a function that returns a value.
    RecordPtr saveEvent(const std::string& title, const std::string& category, const std::string& location, Date date)
    {
        auto event = client->newRecord("Event");
        event->setField("title", title);
        event->setField("category", category);
        event->setField("location", location);
        event->setField("date", date);
        event->setField("isPrivate", false);
        auto saved = save(*client, event);
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
        return event;
    }

    // Keeps the order of the answer, so comparing the titles also checks the sorting.
    std::vector<std::string> titlesOf(const base::Result<std::vector<RecordPtr>>& found)
    {
        std::vector<std::string> titles;
        if (!found) {
            // Without this, a failed query would look like an empty answer and satisfy the cases
            // that expect no titles.
            ADD_FAILURE() << found.error().message;
            return titles;
        }
        for (const auto& record : *found)
            titles.push_back(record->text("title").value_or("?"));
        return titles;
    }
};

}

TEST_F(RecordStoreTest, ASavedRecordGetsItsObjectIdAndReadsBackWithEveryKind)
{
    auto event = client->newRecord("Event");
    event->setField("title", std::string("Concierto en Sant Adrià"));
    event->setField("latitude", 41.4305);
    event->setField("isPrivate", true);
    // 18:00 rather than the default noon, so a date that lost or changed its hour would not
    // compare equal below.
    event->setField("date", day(21, 18));
    ASSERT_TRUE(save(*client, event));
    ASSERT_FALSE(event->objectId().empty());

    auto found = find(*client, RecordQuery("Event").equals("objectId", event->objectId()));
    ASSERT_TRUE(found) << found.error().message;
    // This has to end the test on a mismatch, since front() on an empty vector is undefined.
    ASSERT_EQ(found->size(), 1u);
    const auto& read = *found->front();
    EXPECT_EQ(read.objectId(), event->objectId());
    EXPECT_EQ(read.text("title"), "Concierto en Sant Adrià");
    // Compared exactly: 41.4305 has no exact binary form, so the double must survive the trip to
    // the store and back without rounding.
    EXPECT_EQ(read.number("latitude"), 41.4305);
    EXPECT_EQ(read.boolean("isPrivate"), true);
    EXPECT_EQ(read.date("date"), day(21, 18));
}

TEST_F(RecordStoreTest, FindRecordsAppliesEachConstraintKindAndTheOrder)
{
    // Saved out of date order, 24 before 20, so an answer in order of saving would fail the sorted
    // cases. Each event differs from the others in the category, town, letter case or punctuation
    // that some case below selects on.
    saveEvent("late", "Arts", "Teatre, Barcelona", day(24));
    saveEvent("early", "Arts", "Museu, Barcelona", day(20));
    saveEvent("other category", "Sports", "Barcelona", day(22));
    saveEvent("other town", "Arts", "Girona", day(23));
    saveEvent("lower case", "Arts", "barcelona", day(25));
    saveEvent("percent", "Arts", "100% Barcelona_", day(26));

    struct Case { const char* name; RecordQuery query; std::vector<std::string> titles; };
    // Cases that expect several titles also sort by date, as their order would otherwise be
    // unstated. The two literal cases would fail if the text were used as an SQL LIKE pattern: "%
    // B" would then match "Teatre, Barcelona" too, and "a_" would match the "ar" in each
    // Barcelona. atLeast includes its bound, as "late" lies exactly on day(24).
    const Case cases[] = {
        {"equals", RecordQuery("Event").equals("category", std::string("Sports")), {"other category"}},
        {"containsText is case-sensitive",
         RecordQuery("Event").containsText("location", "Barcelona").equals("category", std::string("Arts")).ascendingBy("date"),
         {"early", "late", "percent"}},
        {"containsText is literal", RecordQuery("Event").containsText("location", "% B"), {"percent"}},
        {"containsText underscore is literal", RecordQuery("Event").containsText("location", "a_"), {"percent"}},
        {"atLeast on dates", RecordQuery("Event").atLeast("date", day(24)).ascendingBy("date"), {"late", "lower case", "percent"}},
        {"ascendingBy", RecordQuery("Event").equals("category", std::string("Arts")).ascendingBy("date"),
         {"early", "other town", "late", "lower case", "percent"}},
        {"nothing matches", RecordQuery("Event").equals("category", std::string("Healty")), {}},
        {"an unknown class is empty", RecordQuery("NoSuchClass"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titlesOf(find(*client, c.query)), c.titles) << c.name;
}

TEST_F(RecordStoreTest, ARemovedFieldIsGoneAfterTheNextSaveAndADeletedRecordIsNotFound)
{
    auto event = saveEvent("to change", "Arts", "Barcelona", day(21));
    // A field set to nullopt is removed by the next save. The record was first stored with a
    // location, so its absence below comes from this removal. The event keeps its objectId, so the
    // second save changes the stored record.
    event->setField("location", std::nullopt);
    event->setField("title", std::string("changed"));
    ASSERT_TRUE(save(*client, event));
    auto found = find(*client, RecordQuery("Event").equals("objectId", event->objectId()));
    ASSERT_TRUE(found && found->size() == 1u);
    EXPECT_EQ(found->front()->text("title"), "changed");
    EXPECT_FALSE(found->front()->field("location"));

    // Deletes through the copy that was read back, not the object that was saved; the objectId is
    // what ties both to the stored record.
    ASSERT_TRUE(remove(*client, found->front()));
    auto after = find(*client, RecordQuery("Event").equals("objectId", event->objectId()));
    // A query that matches nothing succeeds with an empty list, so the deletion shows as emptiness
    // and not as an error.
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->empty());
}

TEST_F(RecordStoreTest, ASavedFileLoadsBackByteForByte)
{
    store::StoredFile::Bytes bytes(300'000);
    // The values repeat every 251 bytes, which does not line up with power-of-two block sizes:
    // bytes 4096 apart differ, so a lost, repeated or swapped block of that size would show in the
    // comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7919) % 251);
    // The pattern would give 125 here (79190 % 251). A zero this early also catches code that
    // treats the content as a C string.
    bytes[10] = 0;
    auto event = client->newRecord("Event");
    auto file = store::makeStoredFile("image.jpg", bytes);
    event->setField("image", file);
    ASSERT_TRUE(save(*client, event));
    EXPECT_TRUE(file->isUploaded()) << "the app's StoredFile carries the reference after the save";

    auto found = find(*client, RecordQuery("Event").equals("objectId", event->objectId()));
    ASSERT_TRUE(found && found->size() == 1u);
    auto readFile = found->front()->file("image");
    ASSERT_TRUE(readFile);
    EXPECT_EQ(readFile->name(), "image.jpg");
    auto loaded = await<base::Result<store::StoredFile::Bytes>>(
        [&](auto done) { client->loadFileData(readFile, done); });
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_TRUE(*loaded == bytes);
}

TEST_F(RecordStoreTest, WithTheLocalCacheADownloadedFileLoadsAgainWhileTheStoreIsDown)
{
    auto event = client->newRecord("Event");
    event->setField("image", store::makeStoredFile("image.jpg", {1, 2, 3, 0, 5}));
    ASSERT_TRUE(save(*client, event));
    // Built from the reference alone, without the event's bytes, so a load has to get the content
    // from the store or from a kept copy.
    auto reference = std::make_shared<store::StoredFile>(*event->file("image")->reference());
    auto load = [&](store::RecordStore& on) {
        return await<base::Result<store::StoredFile::Bytes>>([&](auto done) { on.loadFileData(reference, done); });
    };
    // The cache is enabled first and the client then configured again with the same data folder,
    // before the load that fills it.
    client->enableLocalCache();
    client->configureStore(configurationFor(server, clientData.path()));
    ASSERT_TRUE(load(*client));
    // The second client has its own folder, so it cannot find the copy the first one kept. It also
    // loads once while the store is up, which shows that its later failure comes from the missing
    // cache and not from a bad reference.
    testsupport::TemporaryFolder uncachedData;
    auto uncached = clientFor(uncachedData.path());
    ASSERT_TRUE(load(*uncached));

    server.kill();
    auto kept = load(*client);
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(*kept, (store::StoredFile::Bytes{1, 2, 3, 0, 5}));
    EXPECT_FALSE(load(*uncached)) << "without the cache every load goes to the store";
    EXPECT_FALSE(find(*client, RecordQuery("Event"))) << "queries never read from the device";
}

TEST_F(RecordStoreTest, AKeptCopyLeftEmptyByACrashIsDownloadedAgain)
{
    auto event = client->newRecord("Event");
    event->setField("image", store::makeStoredFile("image.jpg", {9, 8, 7}));
    ASSERT_TRUE(save(*client, event));
    auto reference = std::make_shared<store::StoredFile>(*event->file("image")->reference());
    auto load = [&] {
        return await<base::Result<store::StoredFile::Bytes>>([&](auto done) { client->loadFileData(reference, done); });
    };
    client->enableLocalCache();
    client->configureStore(configurationFor(server, clientData.path()));
    ASSERT_TRUE(load());

    // Kept copies are not flushed to disk, so a power cut can leave one empty.
    auto kept = clientData.path() / "files" / reference->reference()->id;
    // Ties the test to the client's layout, files/<id> under the data folder. If that changes, the
    // test stops here instead of throwing in resize_file.
    ASSERT_TRUE(std::filesystem::exists(kept));
    std::filesystem::resize_file(kept, 0);

    // The store is still running, so a client that rejects the empty copy can download the content
    // again.
    auto loaded = load();
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(*loaded, (store::StoredFile::Bytes{9, 8, 7}));
}

TEST_F(RecordStoreTest, AFileThatCannotBeLoadedGivesAnError)
{
    auto missing = std::make_shared<store::StoredFile>(store::FileReference{"image.jpg", "doesNotExist0000"});
    auto loaded = await<base::Result<store::StoredFile::Bytes>>([&](auto done) { client->loadFileData(missing, done); });
    ASSERT_FALSE(loaded);
    EXPECT_FALSE(loaded.error().message.empty());
}

TEST_F(RecordStoreTest, TheServicesOwnMessageReachesTheError)
{
    // The client leaves key checks to the service, whose refusal is passed on as it is.
    auto query = RecordQuery("Event").equals("bad key'--", 1.0);
    // Runs the same query through the shared JSON code to get the refusal expected from the
    // service, so the test does not repeat its wording.
    auto expected = store::queryFromJson("Event", store::queryToJson(query.description()));
    ASSERT_FALSE(expected);
    auto found = find(*client, query);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), expected.error()) << "the service's error arrives whole: code, reason and message";
}

TEST_F(RecordStoreTest, AWrongClientKeyIsRefusedWithAMessage)
{
    auto configuration = configurationFor(server, clientData.path());
    configuration.clientKey = "wrongClientKey00000000000000000000000000";
    store::RecordStore wrong;
    wrong.configureStore(configuration);
    auto found = find(wrong, RecordQuery("Event"));
    ASSERT_FALSE(found);
    EXPECT_FALSE(found.error().message.empty());
    // rfind with position 0 looks only at the start, so this says the reason does not begin with
    // "store.".
    EXPECT_EQ(found.error().reason.rfind("store.", 0), std::string::npos) << found.error().reason;
    EXPECT_EQ(found.error().code, base::ErrorCode::unauthenticated);
}

TEST_F(RecordStoreTest, AStoppedServiceGivesAnErrorOnceForEveryOperation)
{
    // Saved while the store is up, so that the removal below is tried on a record that exists.
    auto event = saveEvent("kept", "Arts", "Barcelona", day(21));
    server.kill();
    auto found = find(*client, RecordQuery("Event"));
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().reason, "store_unreachable");
    EXPECT_EQ(found.error().message, "Zelvio could not reach the store. Check your connection and try again.");
    auto saved = save(*client, client->newRecord("Event"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().reason, "store_unreachable");
    EXPECT_FALSE(remove(*client, event));
}

TEST_F(RecordStoreTest, AHundredQueriesInFlightAllCompleteOnce)
{
    std::vector<RecordPtr> events;
    for (int i = 0; i < 5; ++i)
        events.push_back(saveEvent("event " + std::to_string(i), "Arts", "Barcelona", day(20 + i)));
    // Sized once and never grown, so no probe moves while its request is in flight.
    std::vector<CompletionProbe<base::Result<std::vector<RecordPtr>>>> probes(100);
    for (std::size_t i = 0; i < probes.size(); ++i)
        client->findRecords(RecordQuery("Event").equals("objectId", events[i % events.size()]->objectId()),
                            probes[i].completion());
    // Waits for at least one call, not exactly one, and leaves a repeated call for the check below
    // to catch.
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return std::all_of(probes.begin(), probes.end(), [](auto& p) { return p.calls() > 0; }); }, 60s));
    // Runs what is still queued, so a second completion would be counted before the probes are
    // checked.
    kit::RunLoop::main().runPending();
    for (std::size_t i = 0; i < probes.size(); ++i) {
        ASSERT_TRUE(probes[i].calledOnceOnMainThread()) << i;
        ASSERT_TRUE(probes[i].result()) << probes[i].result().error().message;
        ASSERT_EQ(probes[i].result()->size(), 1u);
        // Each event is asked for 20 times, and probe 7 must get event 2 (7 % 5). Answers handed
        // to the wrong request would fail here.
        EXPECT_EQ(probes[i].result()->front()->objectId(), events[i % events.size()]->objectId());
    }
}

TEST_F(RecordStoreTest, AClientDestroyedDuringASaveWithAFileStillCompletesItOnce)
{
    auto event = client->newRecord("Event");
    event->setField("image", store::makeStoredFile("image.jpg", store::StoredFile::Bytes(100'000, 7)));
    CompletionProbe<base::Result<void>> saved;
    client->saveRecord(event, saved.completion());
    // Destroyed before the test runs the main loop again, so the completion has to arrive without
    // the client. The event and the probe belong to the test and outlive it.
    client.reset();
    ASSERT_TRUE(saved.wait());
    EXPECT_TRUE(saved.calledOnceOnMainThread());
    ASSERT_FALSE(saved.result());
    EXPECT_EQ(saved.result().error().message, "The store client was shut down.");
    // A save that was cut short must not leave the record looking stored.
    EXPECT_TRUE(event->isNew());
}
