// The one writer commits the writes waiting for it together: each write's own
// transaction stays whole (a failed one leaves nothing, the others all land), effects
// deferred to the commit run once it happened, and every run() returns its own answer.

#include "store/server/Database.h"
#include "store/server/SqlTransaction.h"

#include "support/StoreCaller.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace store::server;

namespace {

std::unique_ptr<Database> openWithTable(const std::filesystem::path& file)
{
    auto database = Database::open(file);
    EXPECT_TRUE(database);
    MigrationList migrations;
    migrations.add({"test-1", "CREATE TABLE item (id INTEGER PRIMARY KEY, label TEXT NOT NULL UNIQUE)"});
    EXPECT_TRUE((*database)->migrate(migrations));
    return std::move(*database);
}

// Two inserts in one transaction; the second one fails for labels ending in "!" (NULL
// label), so such a write must leave neither row.
base::Result<std::string> insertPair(SqlConnection& sql, const std::string& label)
{
    SqlTransaction transaction(sql);
    auto first = sql.prepare("INSERT INTO item(label) VALUES (?1)");
    first.bind(1, label + "-a");
    if (auto done = first.run(); !done)
        return done.error();
    auto second = sql.prepare("INSERT INTO item(label) VALUES (?1)");
    if (label.back() == '!')
        second.bindNull(1);
    else
        second.bind(1, label + "-b");
    if (auto done = second.run(); !done)
        return done.error();
    if (auto done = transaction.commit(); !done)
        return done.error();
    return label;
}

}

TEST(GroupCommitTest, ConcurrentWritesLandWholeAndAFailedOneLeavesNothing)
{
    testsupport::TemporaryFolder folder;
    auto database = openWithTable(folder.path() / "store.sqlite");
    constexpr int writers = 16;
    constexpr int rounds = 20;
    std::atomic<int> deferredRuns{0};
    std::vector<std::thread> threads;
    std::vector<std::vector<std::string>> answers(writers);
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int r = 0; r < rounds; ++r) {
                std::string label = "w" + std::to_string(w) + "r" + std::to_string(r) + (w == 3 ? "!" : "");
                auto answer = database->run([&](SqlConnection& sql) {
                    auto inserted = insertPair(sql, label);
                    if (inserted)
                        sql.afterCommit([&] { ++deferredRuns; });
                    return inserted;
                });
                answers[w].push_back(answer ? *answer : "failed");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    for (int w = 0; w < writers; ++w) {
        for (int r = 0; r < rounds; ++r) {
            std::string label = "w" + std::to_string(w) + "r" + std::to_string(r);
            EXPECT_EQ(answers[w][r], w == 3 ? std::string("failed") : label) << "each run() gets its own answer";
        }
    }
    auto count = database->read([](SqlConnection& sql) {
        auto select = sql.prepare("SELECT count(*), sum(label LIKE 'w3r%') FROM item");
        EXPECT_TRUE(select.step());
        return std::make_pair(select.integer(0), select.integer(1));
    });
    EXPECT_EQ(count.first, 2 * (writers - 1) * rounds);
    EXPECT_EQ(count.second, 0) << "a failed write leaves no half";
    EXPECT_EQ(deferredRuns.load(), (writers - 1) * rounds);
}

TEST(GroupCommitTest, AWriteAloneRunsOutsideAnyTransaction)
{
    testsupport::TemporaryFolder folder;
    auto database = openWithTable(folder.path() / "store.sqlite");
    // Settings that SQLite only changes outside a transaction still work from run().
    auto changed = database->run([](SqlConnection& sql) { return sql.execute("PRAGMA journal_mode=WAL"); });
    EXPECT_TRUE(changed);
    bool ranAtOnce = false;
    database->run([&](SqlConnection& sql) {
        sql.afterCommit([&] { ranAtOnce = true; });
        EXPECT_TRUE(ranAtOnce) << "nothing to wait for without a transaction";
        return 0;
    });
}

// The first records of a new class, written at once, share commit groups: each adds the
// columns it needs, and a column another write of its group already added is no clash.
TEST(GroupCommitTest, ConcurrentFirstRecordsOfNewClassesAllLand)
{
    testsupport::StoreServer store;
    constexpr int classes = 8;
    constexpr int writers = 24;
    std::atomic<int> created{0};
    for (int round = 0; round < classes; ++round) {
        std::string className = "Fresh" + std::to_string(round);
        std::vector<std::thread> threads;
        for (int i = 0; i < writers; ++i)
            threads.emplace_back([&, i] {
                testsupport::StoreCaller caller(store);
                auto answer = caller.create(className,
                    {{"title", "record " + std::to_string(i)}, {"rank", i}, {"description", "d"}, {"open", true}},
                    nlohmann::json{{"*", {{"read", true}}}});
                if (answer.status == 201)
                    ++created;
                else
                    ADD_FAILURE() << className << ": " << answer.status << " " << answer.body;
            });
        for (auto& thread : threads)
            thread.join();
        testsupport::StoreCaller reader(store);
        EXPECT_EQ(testsupport::objectIds(reader.query(className, {}, {"rank"}, 100)).size(), std::size_t(writers));
    }
    EXPECT_EQ(created.load(), classes * writers);
}
