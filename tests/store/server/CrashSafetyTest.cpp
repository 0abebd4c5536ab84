// An acknowledged write survives kill -9 of the service: a stream of creates and file
// uploads, the process killed in the middle, a restart on the same data folder, and
// every acknowledged record and file is there, whole.

#include "support/HttpClient.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>

using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// Shared by the writing thread and the test. The mutex guards both lists while the writer runs;
// once it has been joined, the test reads them without locking.
struct Acknowledged {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, int>> records; // objectId, sequence number
    std::vector<std::pair<std::string, std::string>> files; // id, bytes
};

// Alternates a record and a file until a request is not answered with 201, which is how the kill
// ends the loop. One request is open at a time, so at most one write can be stored without its
// answer having arrived.
void writeUntilRefused(const StoreServer& store, Acknowledged& acknowledged)
{
    StoreCaller writer(store);
    for (int sequence = 0;; ++sequence) {
        nlohmann::json fields = {{"sequence", sequence}, {"title", "event " + std::to_string(sequence)},
            {"isPrivate", false}, {"location", "Girona"}};
        auto created = writer.create("Event", fields, nlohmann::json{{"*", {{"read", true}}}});
        if (created.status != 201)
            return;
        std::string bytes = "photo " + std::to_string(sequence);
        auto uploaded = writer.http().post("/files/image.jpg", bytes, "image/jpeg");
        // Taken after both answers are in, so the test's thread is never held up by a request.
        std::lock_guard lock(acknowledged.mutex);
        // The record is noted even when the upload failed: its own 201 had already arrived, so it
        // has to survive.
        acknowledged.records.emplace_back(created.json()["objectId"], sequence);
        if (uploaded.status == 201)
            acknowledged.files.emplace_back(uploaded.json()["id"], bytes);
        acknowledged.changed.notify_all();
        if (uploaded.status != 201)
            return;
    }
}

}

class CrashSafetyTest : public testsupport::OnEveryEngine {};

TEST_P(CrashSafetyTest, EveryAcknowledgedWriteIsThereAfterKillAndRestart)
{
    StoreServer store(onThisEngine());
    Acknowledged acknowledged;
    std::thread writer([&] { writeUntilRefused(store, acknowledged); });
    {
        std::unique_lock lock(acknowledged.mutex);
        ASSERT_TRUE(acknowledged.changed.wait_for(lock, std::chrono::seconds(60),
            [&] { return acknowledged.records.size() >= 150; }));
    }
    // The order matters. The kill makes the writer's next request fail and lets the join return;
    // starting the service first could let the writer carry on and keep changing the lists.
    store.kill();
    writer.join();
    store.start();

    StoreCaller reader(store);
    for (const auto& [objectId, sequence] : acknowledged.records) {
        auto read = reader.read("Event", objectId);
        ASSERT_EQ(read.status, 200) << objectId;
        EXPECT_EQ(read.json()["fields"]["sequence"], sequence);
        EXPECT_EQ(read.json()["fields"]["title"], "event " + std::to_string(sequence));
        // Reading by id and querying are checked separately, and the query must find the record
        // exactly once.
        auto found = reader.query("Event", {testsupport::equals("objectId", objectId)});
        EXPECT_EQ(testsupport::objectIds(found).size(), 1u);
    }
    for (const auto& [id, bytes] : acknowledged.files) {
        auto download = reader.http().get("/files/" + id);
        ASSERT_EQ(download.status, 200) << id;
        EXPECT_EQ(download.body, bytes);
    }
    auto all = reader.query("Event", {}, {"sequence"}, 1000);
    auto stored = all.json()["results"];
    // With 150 acknowledged records, 150 or 151 may be stored: the extra one was committed while
    // its answer was lost in the kill.
    EXPECT_GE(stored.size(), acknowledged.records.size());
    EXPECT_LE(stored.size(), acknowledged.records.size() + 1); // at most the one in flight
    // Each record was sent with four fields, so one that was stored in part would show fewer.
    for (const auto& record : stored)
        EXPECT_EQ(record["fields"].size(), 4u) << record.dump();
}

TEST(CrashSafety, LeftoversOfACrashAreRemovedAtStartAndAcknowledgedFilesStay)
{
    StoreServer store;
    StoreCaller caller(store);
    auto uploaded = caller.http().post("/files/image.jpg", "kept bytes", "image/jpeg");
    ASSERT_EQ(uploaded.status, 201);
    std::string keptId = uploaded.json()["id"];
    store.kill();

    // What a crash can leave: a temporary file that was never renamed, and a file renamed
    // into place whose database row was never committed.
    auto files = store.dataFolder() / "data" / "files";
    std::string rowless = keptId;
    // Changes the last character only, giving an id of the same form that has no row: one ending
    // in A now ends in B, and one with any other ending now ends in A.
    rowless.back() = rowless.back() == 'A' ? 'B' : 'A';
    for (const auto& leftover : {"." + keptId + ".tmp", "." + rowless + ".tmp", rowless}) {
        std::ofstream(files / leftover) << "half written";
    }
    store.start();

    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(files))
        left.push_back(entry.path().filename().string());
    // Equality with a list of one proves both halves: the three leftovers are gone and the
    // acknowledged file is still there.
    EXPECT_EQ(left, std::vector<std::string>{keptId});
    auto download = StoreCaller(store).http().get("/files/" + keptId);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, "kept bytes");
}

ZELVIO_ON_EVERY_ENGINE(CrashSafetyTest);
