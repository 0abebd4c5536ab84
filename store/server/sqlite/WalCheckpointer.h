#pragma once

// WalCheckpointer: copies the write-ahead log back into the database file on a thread of
// its own, with a connection of its own, and starts the log over before it passes its
// limit (WalSettings), so that it stays bounded under any steady load.
//
// SQLite's own automatic checkpoint runs inside the commit that finds the log past its
// limit: that commit, and with group commit every write of its group, waits for the
// pages to be copied and the database file to be synced. Here the writer's commits only
// report the log's length (sqlite3_wal_hook) and wake this thread:
//
// - past `framesBeforeCopy` frames it runs a passive checkpoint, which never blocks the
//   writer or the readers: it copies what no reader still needs, syncing the log before
//   and the database file after, as synchronous=FULL asks;
// - past a quarter of the limit it starts the log over (the rest is the margin for a
//   restart that has to wait: for reads, or for a disk slow to sync). A passive
//   checkpoint alone never gets there under steady load: the writer may start the log
//   over only when, as it begins a write, the log is wholly copied and no reader reads
//   from it, and with reads and writes that never pause some reader always does, however
//   short each one is. So the thread first copies what it can without holding anyone,
//   then, with the writer held between two commit groups (`pause`), runs a restart
//   checkpoint: it copies the few frames committed since, and waits for the reads begun
//   before the copy ended (new reads then read the database file). Writes that arrive meanwhile wait for the
//   writer as for any commit group and go together once it is free; none fails. If a
//   read begun before holds its snapshot past `firstWait`, the restart gives up, the
//   writer goes on, and the thread tries again `retryAfter` later, or sooner once the
//   log has grown by an eighth of its limit, so that fast writes do not outrun the
//   retries. Each try given up in a row waits twice as long as the one before, up to
//   `longestWait`: on a machine so busy that reads take long, the log is still started
//   over, at the cost of a longer pause of the writes.
//
// What it did is kept in figures() (totals since the start, for the metrics) and said in
// one log line every WalSettings::reportEvery in which it worked.
//
//   auto checkpointer = WalCheckpointer::start(file, settings, pauseWrites);  // after the file is in WAL mode
//   if (!checkpointer) return checkpointer.error();
//   (*checkpointer)->watch(writerHandle);                // the writer's automatic one off
//
// The destructor stops the thread (the last connection to close checkpoints what is
// left); the watched connection must close before the checkpointer goes, and `pause`
// must work until then (SqliteDatabase keeps that order).

#include "store/server/sqlite/SqliteHandles.h"
#include "store/server/sqlite/WalSettings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Result.h"

namespace store::server {

class WalCheckpointer {
public:
    static constexpr int framesBeforeCopy = 1000; // SQLite's own default limit
    static constexpr std::chrono::milliseconds firstWait{50};
    static constexpr std::chrono::milliseconds longestWait{1000};
    static constexpr std::chrono::milliseconds retryAfter{250};

    // Runs its argument while no write runs and none begins (SqliteDatabase::betweenGroups).
    using PauseWrites = std::function<void(const std::function<void()>&)>;

    struct Figures {
        std::uint64_t logBytes = 0;        // the log's length after the last commit
        std::uint64_t largestLogBytes = 0; // its greatest length since the start
        std::uint64_t copies = 0;          // passive checkpoints
        std::uint64_t restarts = 0;        // times the log was started over
        std::uint64_t restartsGivenUp = 0; // for a read that held its snapshot too long
        std::chrono::microseconds longestPause{0}; // writes held for a restart, at most
    };

    static base::Result<std::unique_ptr<WalCheckpointer>> start(const std::filesystem::path& file,
        const WalSettings& settings, PauseWrites pause);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Turns off `writer`'s own automatic checkpoints and has its commits wake this one.
    void watch(sqlite3* writer);

    Figures figures() const;

private:
    enum class Due { nothing, copy, restart };
    using Clock = std::chrono::steady_clock;

    WalCheckpointer(SqliteConnectionHandle connection, std::filesystem::path file, const WalSettings& settings,
        std::uint64_t frameBytes, PauseWrites pause);
    static int onCommit(void* self, sqlite3* writer, const char* database, int frames);
    static int onBusy(void* self, int tries);
    void run();
    bool isDue(Clock::time_point now) const;
    void copy();
    void restart();
    void report();
    std::uint64_t logBytes(int frames) const { return frames > 0 ? 32 + frames * m_frameBytes : 0; }

    SqliteConnectionHandle m_connection;
    const std::filesystem::path m_file;
    const WalSettings m_settings;
    const std::uint64_t m_frameBytes;
    const PauseWrites m_pause;
    Clock::time_point m_waitUntil; // the restart checkpoint's, read by onBusy

    std::atomic<std::uint64_t> m_logBytes{0};
    std::atomic<std::uint64_t> m_largestSinceReport{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Due m_due = Due::nothing;
    Clock::time_point m_retryAt{};
    std::uint64_t m_retryAtBytes = 0;
    std::chrono::milliseconds m_wait = firstWait; // the next restart's (the thread's own)
    bool m_stopping = false;
    Figures m_figures;   // under m_mutex, but for the two atomics above
    Figures m_reported;  // the totals at the last report, to report the difference
    std::chrono::microseconds m_longestPauseSinceReport{0};
    bool m_saidPastLimit = false; // since the last report
    std::thread m_thread;
};

}
