#pragma once

// Database: the service's SQLite database file, opened in WAL mode with
// synchronous=FULL so that a write acknowledged to a caller survives a kill -9 or a
// power cut, foreign keys on and a busy timeout.
//
// One connection serves the process; run() hands it out under a lock, so callers on
// different worker threads never overlap. Keep slow work (password hashing, file I/O)
// outside run().
//
//   auto database = Database::open(dataFolder / "store.sqlite");
//   if (!database) return database.error();
//   (*database)->migrate(migrations);
//   auto count = (*database)->run([&](SqlConnection& sql) -> kit::Result<int> { ... });

#include "store/server/Migration.h"
#include "store/server/SqlConnection.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>

#include "kit/Result.h"

struct sqlite3;

namespace store::server {

class Database {
public:
    static kit::Result<std::unique_ptr<Database>> open(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Applies the steps not applied yet, in order.
    kit::Result<void> migrate(const MigrationList& migrations);

    // Calls work(SqlConnection&) with the connection locked and returns what it returns.
    template<typename Work>
    auto run(Work&& work) -> std::invoke_result_t<Work, SqlConnection&>
    {
        std::lock_guard lock(m_mutex);
        SqlConnection connection(m_handle);
        return work(connection);
    }

private:
    explicit Database(sqlite3* handle);

    sqlite3* m_handle;
    std::mutex m_mutex;
};

}
