// The one writer commits the writes waiting for it together: each write's own
// transaction stays whole (a failed one leaves nothing, the others all land), effects
// deferred to the commit run once it happened, work deferred to just before the commit
// lands with its write or not at all, and every run() returns its own answer. Commits
// never checkpoint: a thread of the database's own copies the log back.

#include "store/server/sqlite/SqliteDatabase.h"
#include "store/server/sqlite/SqliteTransaction.h"

#include "support/StoreCaller.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

using namespace store::server;

namespace {

std::unique_ptr<SqliteDatabase> openWithTable(const std::filesystem::path& file)
{
    auto database = SqliteDatabase::open(file);
    EXPECT_TRUE(database);
    MigrationList migrations;
    migrations.add({"test-1", "CREATE TABLE item (id INTEGER PRIMARY KEY, label TEXT NOT NULL UNIQUE)"});
    EXPECT_TRUE((*database)->migrate(migrations));
    return std::move(*database);
}

// Two inserts in one transaction; the second one fails for labels ending in "!" (NULL
// label), so such a write must leave neither row.
base::Result<std::string> insertPair(SqliteConnection& sql, const std::string& label)
{
    SqliteTransaction transaction(sql);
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

// A write of two items and, deferred to just before the commit, a note for them, all in
// one transaction: the items fail for labels ending in "!" (a NULL label), the deferred
// note for labels ending in "?" (a NULL note).
base::Result<std::string> insertWithDeferredNote(SqliteConnection& sql, const std::string& label)
{
    SqliteTransaction transaction(sql);
    auto deferred = sql.beforeCommit([label](SqliteConnection& connection) {
        auto note = connection.prepare("INSERT INTO note(label) VALUES (?1)");
        if (label.back() == '?')
            note.bindNull(1);
        else
            note.bind(1, label);
        return note.run();
    });
    if (!deferred)
        return deferred.error();
    for (const char* suffix : {"-a", "-b"}) {
        auto item = sql.prepare("INSERT INTO item(label) VALUES (?1)");
        if (label.back() == '!')
            item.bindNull(1);
        else
            item.bind(1, label + suffix);
        if (auto done = item.run(); !done)
            return done.error();
    }
    if (auto done = transaction.commit(); !done)
        return done.error();
    return label;
}

std::unique_ptr<SqliteDatabase> openWithNotes(const std::filesystem::path& file)
{
    auto database = openWithTable(file);
    MigrationList migrations;
    migrations.add({"test-2", "CREATE TABLE note (label TEXT NOT NULL)"});
    EXPECT_TRUE(database->migrate(migrations));
    return database;
}

std::set<std::string> labelsIn(SqliteDatabase& database, const char* select)
{
    return database.read([&](SqliteConnection& sql) {
        std::set<std::string> labels;
        auto rows = sql.prepare(select);
        for (auto row = rows.step(); row && *row; row = rows.step())
            labels.insert(rows.text(0));
        return labels;
    });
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
                auto answer = database->run([&](SqliteConnection& sql) {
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
    auto count = database->read([](SqliteConnection& sql) {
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
    auto changed = database->run([](SqliteConnection& sql) { return sql.execute("PRAGMA journal_mode=WAL"); });
    EXPECT_TRUE(changed);
    bool ranAtOnce = false;
    database->run([&](SqliteConnection& sql) {
        sql.afterCommit([&] { ranAtOnce = true; });
        EXPECT_TRUE(ranAtOnce) << "nothing to wait for without a transaction";
        return 0;
    });
}

// Each write's answer tells the truth about what it left: acknowledged, its rows and its
// deferred note are there; failed, none of them. A write whose own part fails leaves no
// deferred note behind; a deferred note that fails at the commit fails its whole group.
TEST(GroupCommitTest, WorkDeferredToTheCommitLandsWithItsWriteOrNotAtAll)
{
    testsupport::TemporaryFolder folder;
    auto database = openWithNotes(folder.path() / "store.sqlite");
    constexpr int writers = 16;
    constexpr int rounds = 20;
    std::vector<std::thread> threads;
    std::vector<std::map<std::string, bool>> acknowledged(writers);
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int r = 0; r < rounds; ++r) {
                // Writer 3's own part fails; writer 5's deferred note fails, every fourth time.
                std::string label = "w" + std::to_string(w) + "r" + std::to_string(r)
                    + (w == 3 ? "!" : (w == 5 && r % 4 == 0) ? "?" : "");
                auto answer = database->run([&](SqliteConnection& sql) { return insertWithDeferredNote(sql, label); });
                acknowledged[w][label] = answer.ok();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    auto items = labelsIn(*database, "SELECT label FROM item");
    auto notes = labelsIn(*database, "SELECT label FROM note");
    int landed = 0;
    for (int w = 0; w < writers; ++w) {
        for (const auto& [label, ok] : acknowledged[w]) {
            SCOPED_TRACE(label);
            EXPECT_EQ(items.count(label + "-a"), ok ? 1u : 0u);
            EXPECT_EQ(items.count(label + "-b"), ok ? 1u : 0u);
            EXPECT_EQ(notes.count(label), ok ? 1u : 0u);
            if (label.back() == '!' || label.back() == '?') {
                EXPECT_FALSE(ok);
            }
            landed += ok;
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(landed), notes.size()) << "each deferred note ran once";
    EXPECT_GT(landed, 0);
}

TEST(GroupCommitTest, AWriteAloneRunsItsDeferredWorkInItsOwnTransaction)
{
    testsupport::TemporaryFolder folder;
    auto database = openWithNotes(folder.path() / "store.sqlite");
    auto kept = database->run([](SqliteConnection& sql) { return insertWithDeferredNote(sql, "alone"); });
    ASSERT_TRUE(kept) << kept.error().message;
    auto refused = database->run([](SqliteConnection& sql) { return insertWithDeferredNote(sql, "refused?"); });
    EXPECT_FALSE(refused) << "the deferred note's failure is the write's";
    EXPECT_EQ(labelsIn(*database, "SELECT label FROM item"), (std::set<std::string>{"alone-a", "alone-b"}));
    EXPECT_EQ(labelsIn(*database, "SELECT label FROM note"), std::set<std::string>{"alone"});
    auto outside = database->run([](SqliteConnection& sql) {
        return sql.beforeCommit([](SqliteConnection& connection) { return connection.execute("INSERT INTO note VALUES ('now')"); });
    });
    EXPECT_TRUE(outside) << "outside a transaction the work runs at once";
    EXPECT_EQ(labelsIn(*database, "SELECT label FROM note"), (std::set<std::string>{"alone", "now"}));
}

// The writer's commits leave checkpoints to the database's own thread: with SQLite's
// automatic checkpoint off, a log past its limit still gets copied into the database
// file, and everything committed stays readable.
TEST(GroupCommitTest, TheLogIsCopiedIntoTheDatabaseFileWhileWritesGoOn)
{
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "store.sqlite";
    auto database = openWithTable(file);
    auto before = std::filesystem::file_size(file);
    const std::string filler(3000, 'x');
    constexpr int rows = 4000; // about 3,000 pages of the log, three times its limit
    for (int i = 0; i < rows; ++i) {
        auto written = database->run([&](SqliteConnection& sql) {
            auto insert = sql.prepare("INSERT INTO item(label) VALUES (?1)");
            insert.bind(1, std::to_string(i) + filler);
            return insert.run();
        });
        ASSERT_TRUE(written) << written.error().message;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::file_size(file) < before + 4 * 1024 * 1024 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(std::filesystem::file_size(file), before + 4 * 1024 * 1024) << "the log was copied back";
    auto count = database->read([](SqliteConnection& sql) {
        auto select = sql.prepare("SELECT count(*) FROM item");
        EXPECT_TRUE(select.step());
        return select.integer(0);
    });
    EXPECT_EQ(count, rows);
}

// Places written, changed and removed by many callers at once: the substring search of
// the place text finds exactly the records as they now are, although each group commit
// writes its writes' search entries together, after the last of them.
TEST(GroupCommitTest, TheSearchOfThePlaceTextFollowsConcurrentCreatesChangesAndDeletes)
{
    testsupport::StoreServer store;
    auto owner = testsupport::StoreCaller::signUp(store, "placer");
    constexpr int writers = 12;
    constexpr int rounds = 6;
    std::vector<std::thread> threads;
    std::vector<std::vector<std::string>> moved(writers), removed(writers), stayed(writers);
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            auto caller = testsupport::StoreCaller(store);
            caller.http().setHeader("X-Zelvio-Session", owner.sessionToken());
            for (int r = 0; r < rounds; ++r) {
                std::string place = "Plaça " + std::to_string(w) + "-" + std::to_string(r) + ", Oldtown";
                auto created = caller.create("Event", {{"title", "t"}, {"category", "Music"}, {"location", place}},
                    owner.defaultAcl());
                ASSERT_EQ(created.status, 201) << created.body;
                std::string id = created.json()["objectId"];
                if (r % 3 == 0) {
                    ASSERT_EQ(caller.update("Event", id, {{"location", "Carrer " + std::to_string(w) + ", Newtown"}}).status, 200);
                    moved[w].push_back(id);
                } else if (r % 3 == 1) {
                    ASSERT_EQ(caller.remove("Event", id).status, 200);
                    removed[w].push_back(id);
                } else {
                    stayed[w].push_back(id);
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::vector<std::string> inOldtown, inNewtown;
    for (int w = 0; w < writers; ++w) {
        inOldtown.insert(inOldtown.end(), stayed[w].begin(), stayed[w].end());
        inNewtown.insert(inNewtown.end(), moved[w].begin(), moved[w].end());
    }
    EXPECT_THAT(testsupport::objectIds(owner.query("Event", {testsupport::containsText("location", "Oldtown")}, {}, 1000)),
        testing::UnorderedElementsAreArray(inOldtown));
    EXPECT_THAT(testsupport::objectIds(owner.query("Event", {testsupport::containsText("location", "Newtown")}, {}, 1000)),
        testing::UnorderedElementsAreArray(inNewtown));
    EXPECT_THAT(testsupport::objectIds(owner.query("Event", {testsupport::containsText("location", "Carrer 7,")}, {}, 1000)),
        testing::UnorderedElementsAreArray(moved[7]));
}
