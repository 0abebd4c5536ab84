// The write-ahead log stays below its limit while writes and reads never pause: reads
// that always overlap (as under steady load) starve passive checkpoints of the moment the
// log could start over, so the checkpointer starts it over itself, between two commit
// groups, without failing a write. A read that holds its snapshot for long holds the log
// back only while it lasts; once it ends, the log is started over and its file cut back.

#include "store/server/sqlite/SqliteDatabase.h"

#include "support/Polling.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/Log.h"

using namespace store::server;

namespace {

constexpr std::uint64_t limit = 1 << 20;
const std::string filler(2000, 'x');

std::unique_ptr<SqliteDatabase> openWithItems(const std::filesystem::path& file)
{
    WalSettings wal;
    wal.limitBytes = limit;
    wal.reportEvery = std::chrono::milliseconds(100);
    auto database = SqliteDatabase::open(file, wal);
    EXPECT_TRUE(database) << database.error().message;
    MigrationList migrations;
    migrations.add({"test-1", "CREATE TABLE item (id INTEGER PRIMARY KEY, label TEXT NOT NULL)"});
    EXPECT_TRUE((*database)->migrate(migrations));
    return std::move(*database);
}

base::Result<void> insertItem(SqliteDatabase& database, int number)
{
    return database.run([&](SqliteConnection& sql) {
        auto insert = sql.prepare("INSERT INTO item(label) VALUES (?1)");
        insert.bind(1, std::to_string(number) + filler);
        return insert.run();
    });
}

std::uintmax_t logFileSize(const std::filesystem::path& file)
{
    std::error_code error;
    auto size = std::filesystem::file_size(file.string() + "-wal", error);
    return error ? 0 : size;
}

std::int64_t itemCount(SqliteDatabase& database)
{
    return database.read([](SqliteConnection& sql) {
        auto select = sql.prepare("SELECT count(*) FROM item");
        EXPECT_TRUE(select.step());
        return select.integer(0);
    });
}

bool logged(const base::LogCapture& log, std::string_view part)
{
    auto lines = log.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// A read that keeps its snapshot (an unfinished statement) until release() is called.
class HeldRead {
public:
    explicit HeldRead(SqliteDatabase& database)
        : m_thread([this, &database] {
            database.read([this](SqliteConnection& sql) {
                auto select = sql.prepare("SELECT count(*) FROM item");
                EXPECT_TRUE(select.step());
                std::unique_lock lock(m_mutex);
                m_holding = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
                return 0;
            });
        })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding; });
    }
    ~HeldRead() { release(); }

    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_released = false;
    std::thread m_thread;
};

}

TEST(WalCheckpointerTest, UnderWritesAndReadsThatNeverPauseTheLogStaysBelowItsLimit)
{
    base::LogCapture log;
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "store.sqlite";
    auto database = openWithItems(file);
    constexpr int writers = 4;
    constexpr int readers = 3;
    constexpr int rows = 6000; // about 12 MiB written, 12 times the limit
    std::atomic<int> next{0};
    std::atomic<int> failedWrites{0};
    std::atomic<int> failedReads{0};
    std::atomic<std::uintmax_t> largest{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&] {
            for (int number = next++; number < rows; number = next++) {
                if (!insertItem(*database, number))
                    ++failedWrites;
                auto size = logFileSize(file);
                for (auto seen = largest.load(); seen < size && !largest.compare_exchange_weak(seen, size);) {
                }
            }
        });
    // Reads of the latest items, one after the other on each thread, so that some read is
    // always in progress, as under steady load.
    for (int r = 0; r < readers; ++r)
        threads.emplace_back([&] {
            while (writing) {
                auto read = database->read([](SqliteConnection& sql) -> base::Result<std::int64_t> {
                    auto select = sql.prepare("SELECT count(*), sum(length(label)) FROM item"
                                               " WHERE id > (SELECT max(id) FROM item) - 100");
                    auto row = select.step();
                    if (!row)
                        return row.error();
                    return select.integer(1);
                });
                if (!read)
                    ++failedReads;
            }
        });
    for (int w = 0; w < writers; ++w)
        threads[w].join();
    writing = false;
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();

    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(failedReads.load(), 0);
    EXPECT_LE(largest.load(), limit) << "the log file, after each write";
    EXPECT_EQ(itemCount(*database), rows);
    auto figures = database->walFigures();
    EXPECT_GT(figures.restarts, 10u);
    EXPECT_LE(figures.largestLogBytes, limit);
    EXPECT_TRUE(testsupport::pollUntil([&] { return logged(log, "the log started over"); }, std::chrono::seconds(10)))
        << "the checkpointer says what it did";
}

TEST(WalCheckpointerTest, AReadHoldingItsSnapshotFailsNoWriteAndTheLogIsCutBackOnceItEnds)
{
    base::LogCapture log;
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "store.sqlite";
    auto database = openWithItems(file);
    int number = 0;
    {
        HeldRead held(*database);
        // The held snapshot keeps every frame since it began: the log passes its limit,
        // and the checkpointer says why.
        auto saidWhy = [&] { return logged(log, "past its limit of 1.0 MiB: a read has held its snapshot"); };
        while ((logFileSize(file) <= limit || !saidWhy()) && number < 20000)
            ASSERT_TRUE(insertItem(*database, number++)) << "write " << number << " while a read holds the log";
        EXPECT_GT(logFileSize(file), limit);
        EXPECT_GT(database->walFigures().restartsGivenUp, 0u);
        EXPECT_TRUE(saidWhy());
    }
    int afterRelease = 0;
    while (logFileSize(file) > limit && afterRelease < 5000) {
        ASSERT_TRUE(insertItem(*database, number++));
        ++afterRelease;
    }
    EXPECT_LE(logFileSize(file), limit) << "the log started over and its file was cut back (journal_size_limit)";
    EXPECT_EQ(itemCount(*database), number);
}
