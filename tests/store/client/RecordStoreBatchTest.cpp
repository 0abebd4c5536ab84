// Finds started in one turn of the main run loop travel together (the first at once, the
// rest as one batch request): each completion still comes once, on the main thread, with
// its own answer under the caller's rights; when the batch fails, each find fails once.

#include "support/StoreClientFixture.h"

#include <algorithm>

using namespace std::chrono_literals;
using store::RecordPtr;
using store::RecordQuery;

namespace {

using FindProbe = CompletionProbe<base::Result<std::vector<RecordPtr>>>;

// Waits for at least one call to each probe, so it cannot notice a second call. The tests
// therefore run the loop's pending work afterwards and then check calledOnceOnMainThread.
bool allCalled(std::vector<FindProbe>& probes)
{
    return kit::RunLoop::main().runUntil(
        [&] { return std::all_of(probes.begin(), probes.end(), [](auto& p) { return p.calls() > 0; }); }, 60s);
}

// Without rights the record keeps the client's defaults. The checks are EXPECT because the fatal
// ASSERT forms only work in functions returning void; a failed save is reported here and the
// record is still returned.
RecordPtr saved(store::RecordStore& client, const std::string& className, const std::string& title,
    std::optional<store::AccessRights> rights = std::nullopt)
{
    auto record = client.newRecord(className);
    record->setField("title", title);
    if (rights)
        client.setRecordAccess(*record, *rights);
    CompletionProbe<base::Result<void>> done;
    client.saveRecord(record, done.completion());
    EXPECT_TRUE(done.wait());
    EXPECT_TRUE(done.result());
    return record;
}

class RecordStoreBatchTest : public StoreClientFixture {};

}

TEST_F(RecordStoreBatchTest, AFindBurstAnswersEachFindWithItsOwnRecordsAndRights)
{
    store::AccessRights everyone;
    everyone.publicRead = true;
    auto open = saved(*client, "Event", "open", everyone);
    auto note = saved(*client, "Note", "note", everyone);
    auto hidden = saved(*client, "Event", "hidden", store::AccessRights{}); // nobody may read it

    struct Case {
        RecordQuery query;
        std::vector<std::string> titles;
    };
    std::vector<Case> cases;
    // Ten rounds of four give 40 finds. Neighbours differ in class or expected titles, so an
    // answer handed to the wrong find shows up. The hidden record and the unused class both have
    // to give a successful empty list, not an error.
    for (int round = 0; round < 10; ++round) {
        cases.push_back({RecordQuery("Event").equals("objectId", open->objectId()), {"open"}});
        cases.push_back({RecordQuery("Note").equals("objectId", note->objectId()), {"note"}});
        cases.push_back({RecordQuery("Event").equals("objectId", hidden->objectId()), {}});
        cases.push_back({RecordQuery("Empty"), {}});
    }
    // Sized in full before the finds start, so no probe is moved once its completion has been
    // handed out.
    std::vector<FindProbe> probes(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        client->findRecords(cases[i].query, probes[i].completion());
    ASSERT_TRUE(allCalled(probes));
    // Gives a wrongly repeated completion the chance to arrive before the calls are counted.
    kit::RunLoop::main().runPending();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(probes[i].calledOnceOnMainThread()) << i;
        ASSERT_TRUE(probes[i].result()) << i << ": " << probes[i].result().error().message;
        std::vector<std::string> titles;
        for (const auto& record : *probes[i].result())
            titles.push_back(record->text("title").value_or("?"));
        EXPECT_EQ(titles, cases[i].titles) << i;
    }
}

TEST_F(RecordStoreBatchTest, ABurstOfMoreFindsThanOneRequestHoldsGetsEachItsOwnAnswerOnce)
{
    // More than the service takes in one batch request, so the burst goes as several.
    constexpr int findCount = 230;
    store::AccessRights everyone;
    everyone.publicRead = true;
    std::vector<RecordPtr> records;
    for (int i = 0; i < 7; ++i)
        records.push_back(saved(*client, "Event", "event " + std::to_string(i), everyone));
    std::vector<FindProbe> probes(findCount);
    // Finds cycle through the seven records, so an answer shifted by one is noticed: find 8 asks
    // for record 8 % 7 = 1 and must get "event 1".
    for (int i = 0; i < findCount; ++i)
        client->findRecords(RecordQuery("Event").equals("objectId", records[std::size_t(i) % records.size()]->objectId()),
            probes[std::size_t(i)].completion());
    ASSERT_TRUE(allCalled(probes));
    kit::RunLoop::main().runPending();
    for (int i = 0; i < findCount; ++i) {
        auto& probe = probes[std::size_t(i)];
        ASSERT_TRUE(probe.calledOnceOnMainThread()) << i;
        ASSERT_TRUE(probe.result()) << i << ": " << probe.result().error().message;
        ASSERT_EQ(probe.result()->size(), 1u) << i;
        EXPECT_EQ((*probe.result())[0]->text("title"), "event " + std::to_string(i % 7)) << i;
    }
}

TEST_F(RecordStoreBatchTest, AFailedBatchFailsEachFindOnce)
{
    auto event = saved(*client, "Event", "any");
    // Stopped only after the save, which needs a working store.
    server.stop();
    // Enough to cover both ways of sending: the first find goes alone and the other 24 share a
    // batch, whose single failure must reach each of them.
    std::vector<FindProbe> probes(25);
    for (auto& probe : probes)
        client->findRecords(RecordQuery("Event").equals("objectId", event->objectId()), probe.completion());
    ASSERT_TRUE(allCalled(probes));
    kit::RunLoop::main().runPending();
    for (auto& probe : probes) {
        EXPECT_TRUE(probe.calledOnceOnMainThread());
        ASSERT_FALSE(probe.result());
        EXPECT_EQ(probe.result().error().code, base::ErrorCode::unavailable) << probe.result().error().message;
    }
}
