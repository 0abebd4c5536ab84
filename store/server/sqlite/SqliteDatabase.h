#pragma once

// SqliteDatabase: the service's SQLite database file, opened in WAL mode with
// synchronous=FULL so that a write acknowledged to a caller survives a kill -9 or a
// power cut, foreign keys on and a busy timeout.
//
// Checkpoints run on a thread of their own (WalCheckpointer), never inside a commit; it
// keeps the write-ahead log below `wal.limitBytes` (journal_size_limit cuts the file back
// to that once the log started over after a larger transaction).
//
// One connection writes, with group commit: run() queues its work; whichever waiting
// caller finds the writer free runs every queued work in one transaction (each work's
// own SqliteTransaction a savepoint in it) and commits, so one sync serves them all, then
// each run() returns, its write on disk. A work alone runs by itself, as it always did.
// The work the group's writes deferred (SqliteConnection::beforeCommit) runs after the last
// of them, just before the commit. If that or the group's commit fails, every work in it
// was undone, and a run() whose work returns a base::Result gets that error instead of
// its result. Works never overlap;
// a work must not call run() itself. read() hands out one of a few more connections that
// only read (WAL lets them run beside each other and beside the writer, each seeing the
// last committed state). Keep slow work (password hashing, file I/O) outside both.
//
//   auto database = SqliteDatabase::open(dataFolder / "store.sqlite");
//   if (!database) return database.error();
//   (*database)->migrate(migrations);
//   auto count = (*database)->run([&](SqliteConnection& sql) -> base::Result<int> { ... });

#include "store/server/database/Database.h"
#include "store/server/database/Migration.h"
#include "store/server/sqlite/SqliteConnection.h"
#include "store/server/sqlite/SqliteHandles.h"
#include "store/server/sqlite/WalCheckpointer.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Result.h"

struct sqlite3;

namespace store::server {

class SqliteDatabase : public Database {
public:
    static base::Result<std::unique_ptr<SqliteDatabase>> open(const std::filesystem::path& file, const WalSettings& wal = {});
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Applies the steps not applied yet, in order.
    base::Result<void> migrate(const MigrationList& migrations);

    // The commit groups' sizes, each write's wait for its group's commit, the write-ahead
    // log's size on disk, and the failed units.
    void collectMetrics(MetricFamilies& families) const override;

    // Calls work(SqliteConnection&) on the writing connection and returns what it returns,
    // once it is committed (see above).
    template<typename Work>
    auto run(Work&& work) -> std::invoke_result_t<Work, SqliteConnection&>
    {
        using Answer = std::invoke_result_t<Work, SqliteConnection&>;
        std::optional<Answer> answer;
        Write write;
        write.work = [&](SqliteConnection& sql) { answer.emplace(work(sql)); };
        write.undone = [&](const base::Error& error) {
            if constexpr (isResult<Answer>) {
                answer.reset();
                answer.emplace(error);
            }
        };
        runWrite(write);
        if (write.exception)
            std::rethrow_exception(write.exception);
        return std::move(*answer);
    }

    // What the checkpointer did so far, and the log's length.
    WalCheckpointer::Figures walFigures() const { return m_checkpointer->figures(); }

    // As run(), on a connection that refuses writes (PRAGMA query_only).
    template<typename Work>
    auto read(Work&& work) -> std::invoke_result_t<Work, SqliteConnection&>
    {
        auto [connection, lock] = lockedReader();
        SqliteConnection handle(connection->handle.get(), &connection->cache);
        return work(handle);
    }

protected:
    // The seam (Database.h): a write is a SqliteTransaction inside run(), so that it joins
    // the group commit as a savepoint; a read runs on a reader.
    base::Result<void> writeUnit(const std::function<base::Result<void>(SqlSession&)>& work) override;
    base::Result<void> readUnit(const std::function<void(SqlSession&)>& work) override;

private:
    // The cache is declared after the handle, so its statements are finalized before the
    // connection closes.
    struct Connection {
        explicit Connection(SqliteConnectionHandle opened) : handle(std::move(opened)), cache(statementsKept) {}
        static constexpr std::size_t statementsKept = 256;
        SqliteConnectionHandle handle;
        SqliteStatementCache cache;
        std::mutex mutex;
        std::vector<std::function<void()>> afterCommit; // the writer's, for the open group
        std::vector<SqliteConnection::Deferred> beforeCommit; // the writer's, for the open group
    };

    // One caller's work for the writer.
    struct Write {
        std::function<void(SqliteConnection&)> work;
        std::function<void(const base::Error&)> undone; // its changes were rolled back
        std::exception_ptr exception;
        bool done = false;
    };

    // Queues `write` and returns when it is committed, leading a group when the writer is free.
    void runWrite(Write& write);
    void runGroup(const std::vector<Write*>& group);
    // Runs `work` with the writer idle: after the group that runs now, before the next one
    // (which then takes every write that arrived meanwhile).
    void betweenGroups(const std::function<void()>& work);

    SqliteDatabase() = default;
    static base::Result<SqliteConnectionHandle> openConnection(const std::filesystem::path& file);
    // A reader connection, already locked for the caller.
    std::pair<Connection*, std::unique_lock<std::mutex>> lockedReader();

    std::filesystem::path m_file;
    prometheus::Family<prometheus::Histogram> m_groupSizeFamily{"zelvio_sqlite_commit_group_size",
        "Writes committed together in one group, one sync.", {}};
    prometheus::Histogram& m_groupSizes = m_groupSizeFamily.Add({}, sizeBuckets());
    prometheus::Family<prometheus::Histogram> m_waitFamily = waitFamily();
    prometheus::Histogram& m_writeWaits = m_waitFamily.Add({{"engine", "sqlite"}}, secondsBuckets());
    // The writer's turn: declared before the checkpointer, whose thread may take the turn
    // (betweenGroups) until the checkpointer stops.
    std::mutex m_writesMutex;
    std::condition_variable m_writesDone;
    std::vector<Write*> m_waitingWrites;
    bool m_leadingGroup = false;   // a group (or betweenGroups' work) has the writer
    int m_pausesWaiting = 0;       // betweenGroups calls waiting for it, which go first
    // Before the writer, so it goes after the writer whose commits wake it.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    std::unique_ptr<Connection> m_writer;
    std::vector<std::unique_ptr<Connection>> m_readers;
};

}
