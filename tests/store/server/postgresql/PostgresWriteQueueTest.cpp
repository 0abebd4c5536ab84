// The writes of one shared lock on PostgreSQL commit together: those that queued while
// one ran go in one transaction, in the order they came, each undone alone when it fails;
// a commit that fails fails every one of them, and leaves nothing of any.

#include "store/server/postgresql/PostgresPool.h"

#include "support/PostgresServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>

using namespace store::server;
using namespace std::chrono_literals;

namespace {

// An insert of `label` into `table` that says in which transaction it ran.
base::Result<std::int64_t> insert(SqlSession& sql, const std::string& table, const std::string& label)
{
    auto inserted = firstRow(sql, "INSERT INTO " + table + "(label, tx) VALUES (?, txid_current()) RETURNING tx",
        {label}, [](const SqlRow& row) { return row.integer(0); });
    if (!inserted)
        return inserted.error();
    return **inserted;
}

struct Row {
    std::string label;
    std::int64_t tx;
    bool operator==(const Row&) const = default;
};

class PostgresWriteQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto opened = PostgresPool::open(testsupport::PostgresServer::shared().createDatabase(), 8);
        ASSERT_TRUE(opened) << opened.error().message;
        pool = std::move(*opened);
        auto made = pool->write([](SqlSession& sql) -> base::Result<void> {
            if (auto done = sql.execute("CREATE TABLE item (seq bigserial PRIMARY KEY, label text NOT NULL UNIQUE,"
                                        " tx bigint NOT NULL)");
                !done)
                return done;
            return sql.execute("CREATE TABLE checked_at_commit (seq bigserial PRIMARY KEY, label text NOT NULL"
                               " UNIQUE DEFERRABLE INITIALLY DEFERRED, tx bigint NOT NULL)");
        });
        ASSERT_TRUE(made) << made.error().message;
    }

    // A first write of the lock that holds it until every one of `labels` queued behind
    // it, then those, one after the other; the answers of the queued ones, in order.
    std::vector<base::Result<std::int64_t>> queueBehindOne(const std::string& table,
        const std::vector<std::string>& labels)
    {
        std::latch running(1);
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        std::thread first([&] {
            auto done = pool->write(lock, [&](SqlSession& sql) {
                running.count_down();
                std::unique_lock hold(mutex);
                released.wait(hold, [&] { return release; });
                return insert(sql, table, "first");
            });
            EXPECT_TRUE(done) << done.error().message;
        });
        running.wait();
        std::vector<base::Result<std::int64_t>> answers(labels.size(), base::Error{});
        std::vector<std::thread> queued;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            queued.emplace_back(
                [&, i] { answers[i] = pool->write(lock, [&](SqlSession& sql) { return insert(sql, table, labels[i]); }); });
            // The next one comes only once this one waits, so that they queue in this order.
            auto deadline = std::chrono::steady_clock::now() + 20s;
            while (pool->writesWaitingFor(lock) < i + 1 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            EXPECT_EQ(pool->writesWaitingFor(lock), i + 1);
        }
        {
            std::lock_guard hold(mutex);
            release = true;
        }
        released.notify_all();
        first.join();
        for (auto& thread : queued)
            thread.join();
        return answers;
    }

    std::vector<Row> rows(const std::string& table)
    {
        auto read = pool->read([&](SqlSession& sql) -> base::Result<std::vector<Row>> {
            std::vector<Row> found;
            auto ran = sql.run("SELECT label, tx FROM " + table + " ORDER BY seq", {},
                [&](const SqlRow& row) { found.push_back({row.text(0), row.integer(1)}); });
            if (!ran)
                return ran.error();
            return found;
        });
        EXPECT_TRUE(read);
        return read ? *read : std::vector<Row>{};
    }

    std::unique_ptr<PostgresPool> pool;
    SharedLock lock{"Event:abc"};
};

}

TEST_F(PostgresWriteQueueTest, WritesThatQueuedCommitInOneTransactionInTheirOrderAndAFailedOneIsUndoneAlone)
{
    auto answers = queueBehindOne("item", {"ana", "ben", "first", "cai", "dan"});
    ASSERT_EQ(answers.size(), 5u);
    for (std::size_t i : {0, 1, 3, 4})
        ASSERT_TRUE(answers[i]) << i << ": " << answers[i].error().message;
    ASSERT_FALSE(answers[2]) << "a label taken already";
    EXPECT_EQ(answers[2].error().code, base::ErrorCode::conflict);
    std::int64_t together = *answers[0];
    auto stored = rows("item");
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_NE(stored[0].tx, together) << "the first ran alone";
    EXPECT_EQ(stored[0].label, "first");
    std::vector<Row> queued(stored.begin() + 1, stored.end());
    EXPECT_EQ(queued, (std::vector<Row>{{"ana", together}, {"ben", together}, {"cai", together}, {"dan", together}}));

    // The queue is gone with its last write; the next write of the lock runs alone.
    EXPECT_EQ(pool->writesWaitingFor(lock), 0u);
    auto alone = pool->write(lock, [&](SqlSession& sql) { return insert(sql, "item", "eve"); });
    ASSERT_TRUE(alone) << alone.error().message;
    EXPECT_NE(*alone, together);
}

TEST_F(PostgresWriteQueueTest, ACommitThatFailsFailsEveryWriteOfItsGroupAndKeepsNoneOfThem)
{
    // Each write is sound by itself; two of them clash, and the table says so only at the commit.
    auto answers = queueBehindOne("checked_at_commit", {"ana", "ben", "ana"});
    for (const auto& answer : answers)
        EXPECT_FALSE(answer) << "the group's commit failed";
    auto stored = rows("checked_at_commit");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].label, "first");
    // The pool serves on.
    auto after = pool->write(lock, [&](SqlSession& sql) { return insert(sql, "checked_at_commit", "ben"); });
    EXPECT_TRUE(after) << after.error().message;
}
