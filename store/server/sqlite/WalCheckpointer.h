#pragma once

// WalCheckpointer: copies the write-ahead log back into the database file on a thread of
// its own, with a connection of its own, so that no commit waits for it.
//
// SQLite's own automatic checkpoint runs inside the commit that finds the log past its
// limit: that commit, and with group commit every write of its group, waits for the
// pages to be copied and the database file to be synced. Here the writer's commits only
// report the log's length (sqlite3_wal_hook); past `framesBeforeCheckpoint` the
// checkpointer's thread wakes and runs a passive checkpoint, which never blocks the
// writer or the readers (it copies what no reader still needs, syncing the log before
// and the database file after, as synchronous=FULL asks). The writer starts the log over
// by itself once everything in it has been copied and no reader uses it.
//
//   auto checkpointer = WalCheckpointer::start(file);     // after the file is in WAL mode
//   if (!checkpointer) return checkpointer.error();
//   (*checkpointer)->watch(writerHandle);                // the writer's automatic one off
//
// The destructor stops the thread (the last connection to close checkpoints what is
// left); the watched connection must close before the checkpointer goes (SqliteDatabase keeps
// that order).

#include "store/server/sqlite/SqliteHandles.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Result.h"

namespace store::server {

class WalCheckpointer {
public:
    static constexpr int framesBeforeCheckpoint = 1000; // SQLite's own default limit

    static base::Result<std::unique_ptr<WalCheckpointer>> start(const std::filesystem::path& file);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Turns off `writer`'s own automatic checkpoints and has its commits wake this one.
    void watch(sqlite3* writer);

private:
    explicit WalCheckpointer(SqliteConnectionHandle connection);
    static int onCommit(void* self, sqlite3* writer, const char* database, int frames);
    void run();

    SqliteConnectionHandle m_connection;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}
