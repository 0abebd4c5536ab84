// Three minutes of steady reads and writes through the service on a store whose
// write-ahead log may grow to 2 MiB (--wal-limit 2): the log file, sampled every 20 ms,
// never passes it, every request is answered, the service logs what its checkpointer did,
// and a kill -9 at the end loses nothing acknowledged. The load is paced (five new events
// and sixty queries a second) so that the test mostly waits: what it needs is time, and
// the log started over dozens of times, not a busy machine; the writes fill the three
// quarters of the limit left when a restart begins in several seconds, so that a loaded
// machine's restart (its sync of the copied pages) still has time. (Reads that never
// pause, which starve passive checkpoints, are WalCheckpointerTest's.) Registered on its
// own in tests/CMakeLists.txt, so that CTest starts it first.

#include "support/Polling.h"
#include "support/PostgresServer.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using testsupport::StoreCaller;
using testsupport::StoreServer;
using namespace std::chrono_literals;

namespace {

constexpr auto soakLength = 180s;
constexpr std::uintmax_t limit = 2 << 20;

// Calls `once` every `period` until `until`, counting the calls that failed.
void paced(std::chrono::milliseconds period, std::chrono::steady_clock::time_point until,
    const std::function<bool()>& once, std::atomic<int>& failed)
{
    for (auto next = std::chrono::steady_clock::now(); next < until; next += period) {
        std::this_thread::sleep_until(next);
        if (!once())
            ++failed;
    }
}

// What the service's checkpointer logged.
std::string checkpointerLines(const std::string& output)
{
    std::string lines;
    for (auto at = output.find("database: "); at != std::string::npos; at = output.find("database: ", at + 1))
        lines += output.substr(at, output.find('\n', at) - at + 1);
    return lines;
}

std::uintmax_t logFileSize(const StoreServer& store)
{
    std::error_code error;
    auto size = std::filesystem::file_size(store.dataFolder() / "data" / "store.sqlite-wal", error);
    return error ? 0 : size;
}

}

TEST(SqliteLogSoakTest, ThroughThreeMinutesOfSteadyReadsAndWritesTheLogNeverPassesItsLimit)
{
    if (testsupport::testStorageIsPostgres())
        GTEST_SKIP() << "SQLite's write-ahead log";
    StoreServer::Options options;
    options.arguments = {"--wal-limit", "2"};
    StoreServer store(options);
    const std::string description(1500, 'd');
    std::mutex mutex;
    std::vector<std::string> acknowledged;
    std::atomic<int> failed{0};
    std::atomic<std::size_t> running{0};
    std::vector<StoreCaller> writers, readers;
    for (int i = 0; i < 2; ++i)
        writers.push_back(StoreCaller::signUp(store, "writer" + std::to_string(i)));
    for (int i = 0; i < 3; ++i)
        readers.push_back(StoreCaller::signUp(store, "reader" + std::to_string(i)));
    running = writers.size() + readers.size();
    auto until = std::chrono::steady_clock::now() + soakLength;
    std::vector<std::thread> threads;
    for (auto& writer : writers)
        threads.emplace_back([&] {
            int sequence = 0;
            paced(400ms, until, [&] {
                auto created = writer.create("Event", {{"userId", writer.userId()}, {"title", "soak " + std::to_string(sequence++)},
                    {"description", description}, {"category", "Music"}, {"location", "Sala, Girona"}, {"isPrivate", false},
                    {"date", testsupport::dateValue("2027-06-01T18:30:00.000Z")}}, writer.defaultAcl());
                if (created.status != 201)
                    return false;
                std::lock_guard lock(mutex);
                acknowledged.push_back(created.json()["objectId"]);
                return true;
            }, failed);
            --running;
        });
    for (auto& reader : readers)
        threads.emplace_back([&] {
            paced(50ms, until, [&] {
                auto found = reader.query("Event", {testsupport::equals("category", "Music"),
                    testsupport::containsText("location", "Girona"),
                    testsupport::atLeast("date", testsupport::dateValue("2027-01-01T00:00:00.000Z"))}, {"date"});
                return found.status == 200;
            }, failed);
            --running;
        });
    std::uintmax_t largest = 0;
    std::size_t samples = 0;
    EXPECT_TRUE(testsupport::pollUntil([&] {
        largest = std::max(largest, logFileSize(store));
        ++samples;
        return std::chrono::steady_clock::now() >= until && running == 0u;
    }, soakLength + 60s));
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(failed.load(), 0);
    EXPECT_LE(largest, limit) << "the log file, in " << samples << " samples; the service said:\n"
                              << checkpointerLines(store.output());
    EXPECT_GT(acknowledged.size(), 800u);
    EXPECT_NE(store.output().find("the log started over"), std::string::npos) << store.output();
    store.kill();
    store.start();
    StoreCaller reader(store);
    for (const auto& objectId : acknowledged)
        ASSERT_EQ(reader.read("Event", objectId).status, 200) << objectId;
}
