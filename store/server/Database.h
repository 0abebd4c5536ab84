#pragma once

// Database: the service's SQLite database file, opened in WAL mode with
// synchronous=FULL so that a write acknowledged to a caller survives a kill -9 or a
// power cut, foreign keys on and a busy timeout.
//
// One connection writes; run() hands it out under a lock, so writers on different
// worker threads never overlap. read() hands out one of a few more connections that only
// read (WAL lets them run beside each other and beside the writer, each seeing the last
// committed state). Keep slow work (password hashing, file I/O) outside both.
//
//   auto database = Database::open(dataFolder / "store.sqlite");
//   if (!database) return database.error();
//   (*database)->migrate(migrations);
//   auto count = (*database)->run([&](SqlConnection& sql) -> base::Result<int> { ... });

#include "store/server/Migration.h"
#include "store/server/SqliteHandles.h"
#include "store/server/SqlConnection.h"
#include "store/server/StatementCache.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Result.h"

struct sqlite3;

namespace store::server {

class Database {
public:
    static base::Result<std::unique_ptr<Database>> open(const std::filesystem::path& file);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Applies the steps not applied yet, in order.
    base::Result<void> migrate(const MigrationList& migrations);

    // Calls work(SqlConnection&) with the connection locked and returns what it returns.
    template<typename Work>
    auto run(Work&& work) -> std::invoke_result_t<Work, SqlConnection&>
    {
        return withConnection(*m_writer, std::forward<Work>(work));
    }

    // As run(), on a connection that refuses writes (PRAGMA query_only).
    template<typename Work>
    auto read(Work&& work) -> std::invoke_result_t<Work, SqlConnection&>
    {
        auto [connection, lock] = lockedReader();
        SqlConnection handle(connection->handle.get(), &connection->cache);
        return work(handle);
    }

private:
    // The cache is declared after the handle, so its statements are finalized before the
    // connection closes.
    struct Connection {
        explicit Connection(SqliteConnectionHandle opened) : handle(std::move(opened)), cache(handle.get()) {}
        SqliteConnectionHandle handle;
        StatementCache cache;
        std::mutex mutex;
    };

    Database() = default;
    static base::Result<SqliteConnectionHandle> openConnection(const std::filesystem::path& file);
    // A reader connection, already locked for the caller.
    std::pair<Connection*, std::unique_lock<std::mutex>> lockedReader();

    template<typename Work>
    static auto withConnection(Connection& connection, Work&& work) -> std::invoke_result_t<Work, SqlConnection&>
    {
        std::lock_guard lock(connection.mutex);
        SqlConnection handle(connection.handle.get(), &connection.cache);
        return work(handle);
    }

    std::unique_ptr<Connection> m_writer;
    std::vector<std::unique_ptr<Connection>> m_readers;
};

}
